// The editor base on a window of its own: configuration, panes, rights,
// the lock around the region operations, and the drawing context.
#include "region/ParamVideo.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Mouse.h"
#include "platform/OleControl.h"
#include "region/EditorTestSupport.h"
#include "region/RegionDraw.h"
#include "region/RegionRead.h"
#include "video/BasicVideoDlg.h"

namespace {

using editortest::EditorTest;

class ParamVideoTest : public EditorTest {
 protected:
  // The rights a page's "Data" of 762 gives.
  static std::optional<PreviewRights> Rights(const char* data) {
    const Json::Value d = ParseJson(data);
    return ReadPreviewRights(JsonMember(d, "curCovert"), JsonMember(d, "curPreRight"));
  }
};

TEST_F(ParamVideoTest, ConfigDecidesPanesAndColour) {
  struct Case {
    const char* config;
    int panes;
    std::uint32_t color;
  } cases[] = {
      {"null", 8, 0xFF000000},
      {R"({"videoNums":null,"videoColor":null})", 8, 0xFF000000},
      {R"({"videoNums":0})", 0, 0xFF000000},
      {R"({"videoNums":300})", 44, 0xFF000000},  // cut to 8 bits
      {R"({"videoNums":2,"videoColor":{"r":255,"g":0,"b":0,"a":128}})", 2, 0x80FF0000},
      {R"({"videoNums":1,"videoColor":{"r":257,"g":"x","b":-1}})", 1, 0x000100FF},
  };
  for (const Case& c : cases) {
    CParamVideo& editor = Make(c.config);
    EXPECT_EQ(c.panes, editor.PaneCount()) << c.config;
    EXPECT_EQ(c.color, editor.m_clrVideo) << c.config;
    EXPECT_EQ(kPlainEditorPageType, editor.m_nPageType);
    for (int i = 0; i < editor.PaneCount(); ++i) {
      EXPECT_EQ(PANE_KIND_REGION, editor.Pane(i)->Look().kind);
      EXPECT_EQ(editor.m_hWnd, GetParent(editor.Pane(i)->m_hWnd));
    }
  }
}

TEST_F(ParamVideoTest, CreateEditorTwiceAnswersOne) {
  CParamVideo& editor = Make();
  CString again;
  editor.CreateEditor(again, hosts.back(), Json::Value());
  EXPECT_EQ(u"1", again.str());
  EXPECT_EQ(1, editor.PaneCount());
}

TEST_F(ParamVideoTest, PanesCoverTheEditorAndFollowItsSize) {
  CParamVideo& editor = Make(R"({"videoNums":3})", 300, 200);
  RECT r{};
  GetClientRect(editor.m_hWnd, &r);
  EXPECT_EQ((RECT{0, 0, 300, 200}), r);
  editor.MoveWindow(RECT{0, 0, 160, 90});
  for (int i = 0; i < editor.PaneCount(); ++i) {
    GetClientRect(editor.Pane(i)->m_hWnd, &r);
    EXPECT_EQ((RECT{0, 0, 160, 90}), r);
  }
}

TEST_F(ParamVideoTest, ShowChannelShowsOnePane) {
  CParamVideo& editor = Make(R"({"videoNums":3})");
  editor.ShowChannel(2);
  EXPECT_EQ(2, editor.m_nCurChannel);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(i == 2, IsWindowVisible(editor.Pane(i)->m_hWnd) != 0) << i;
  editor.ShowChannel(3);  // no such pane: all hidden, the current one kept
  EXPECT_EQ(2, editor.m_nCurChannel);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(IsWindowVisible(editor.Pane(i)->m_hWnd)) << i;
}

TEST_F(ParamVideoTest, PreviewRightsMaskPanesByCovertAndRightWords) {
  struct Case {
    const char* data;
    const char* answer;
    std::vector<int> masked;  // the panes masked afterwards, of 0..39
  } cases[] = {
      {R"({"curCovert":[4],"curPreRight":[4294967295,4294967295]})", R"({"Code":0,"Data":"null"})", {2}},
      {R"({"curCovert":[0],"curPreRight":[0,255]})",
       R"({"Code":0,"Data":"null"})",
       {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
      // Pane 32 on: word 1.
      {R"({"curCovert":[0,1],"curPreRight":[4294967295,4294967295]})", R"({"Code":0,"Data":"null"})", {32}},
      {R"({"curCovert":[0]})", R"({"Code":1,"Data":"null"})", {}},
      {R"({"curCovert":null,"curPreRight":[1]})", R"({"Code":1,"Data":"null"})", {}},
      // Words: a negative 32-bit integer by its bits, a real cut, anything
      // else and a mask that is no list 0.
      {R"({"curCovert":[0,"x"],"curPreRight":[-1,1.9]})", R"({"Code":0,"Data":"null"})", {33, 34, 35, 36, 37, 38, 39}},
      {R"({"curCovert":{},"curPreRight":[4294967295,"x"]})",
       R"({"Code":0,"Data":"null"})",
       {32, 33, 34, 35, 36, 37, 38, 39}},
  };
  for (const Case& c : cases) {
    CParamVideo& editor = Make(R"({"videoNums":40})");
    EXPECT_EQ(Utf8ToWide(c.answer) + u"\n", editor.SetPreviewRights(Rights(c.data)).str()) << c.data;
    std::vector<int> masked;
    for (int i = 0; i < editor.PaneCount(); ++i)
      if (editor.Pane(i)->Stream().masked) masked.push_back(i);
    EXPECT_EQ(c.masked, masked) << c.data;
  }
  CParamVideo& none = Make(R"({"videoNums":0})");
  EXPECT_EQ(u"{\"Code\":2,\"Data\":\"null\"}\n",
            none.SetPreviewRights(Rights(R"({"curCovert":[0],"curPreRight":[0]})")).str());
}

TEST_F(ParamVideoTest, ChannelOutsideThePanesFailsBeforeAnyChange) {
  CParamVideo& editor = Make(R"({"videoNums":2})");
  // None: the page gave no unsigned number.
  for (PaneChoice channel : {PaneChoice(2), PaneChoice(UINT32_MAX), PaneChoice()}) {
    EXPECT_THROW(editor.StartVideo(channel, 1, 1), CInvalidArgException) << channel.value_or(0);
    EXPECT_THROW(editor.StopVideo(channel), CInvalidArgException) << channel.value_or(0);
  }
  EXPECT_EQ(0, editor.Pane(0)->Stream().streamType);
  EXPECT_EQ(0, editor.Pane(1)->Stream().streamType);
  // Without panes nothing is read at all.
  CParamVideo& none = Make(R"({"videoNums":0})");
  none.StartVideo(5u, 1, 1);
  none.StopVideo(PaneChoice());
  none.ShowChannel(5);
  none.StopAllVideo();
}

// An editor whose pane creation stopped early.
class ShortEditor : public CParamVideo {
 public:
  void DropLastPane() { Host().RemoveLast(); }
};

TEST_F(ParamVideoTest, CommandsWorkOnThePanesThatExist) {
  // As if pane creation had stopped at the third: "videoNums" still says 4.
  auto& editor = Make<ShortEditor>(R"({"videoNums":4})");
  editor.DropLastPane();
  editor.DropLastPane();
  EXPECT_EQ(4, editor.m_nVideoNums);
  editor.ShowChannel(3);
  editor.ShowChannel(1);
  EXPECT_EQ(1, editor.m_nCurChannel);
  EXPECT_EQ(u"{\"Code\":0,\"Data\":\"null\"}\n",
            editor.SetPreviewRights(Rights(R"({"curCovert":[0],"curPreRight":[0]})")).str());
  editor.MoveWindow(RECT{0, 0, 100, 80});
  editor.StopAllVideo();
  EXPECT_THROW(editor.StopVideo(2u), CInvalidArgException);
}

TEST_F(ParamVideoTest, FullScreenIsTopmostTakesTheMouseAndADoubleClickReturns) {
  // Two presses make a double click by the process clock: one that stands
  // still, however slowly the machine goes.
  const std::shared_ptr<Clock> previous = SetClock(std::make_shared<TestClock>());
  CParamVideo& editor = Make(R"({"videoNums":2})", 300, 200);
  HWND owner = hosts.back();
  editor.m_bSupportFull = TRUE;
  editor.ShowChannel(1);
  editor.Pane(1)->ChangeStream(1);
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  auto doubleClick = [&](POINT at) {
    for (int i = 0; i < 2; ++i) {
      InjectMouseButton(owner, MouseButton::Left, true, at);
      InjectMouseButton(owner, MouseButton::Left, false, at);
    }
  };
  auto paneSize = [&] {
    RECT r{};
    GetClientRect(editor.Pane(1)->m_hWnd, &r);
    return SIZE{r.right, r.bottom};
  };

  doubleClick(POINT{150, 100});
  EXPECT_TRUE(PumpUntil([&] { return paneSize().cx == cx && paneSize().cy == cy; }, std::chrono::seconds(10)));
  EXPECT_TRUE(editor.FullScreen());
  EXPECT_EQ(nullptr, GetParent(editor.m_hWnd));
  EXPECT_TRUE(IsWindowTopmost(editor.m_hWnd));
  EXPECT_EQ(0, editor.Pane(1)->Stream().streamType) << "the whole screen shows the main stream";
  // Far outside the control the screen is the editor's: a double click
  // there brings it back.
  const POINT corner{cx - 10, cy - 10};
  doubleClick(corner);
  EXPECT_TRUE(PumpUntil([&] { return paneSize().cx == 300 && paneSize().cy == 200; }, std::chrono::seconds(10)));
  EXPECT_FALSE(editor.FullScreen());
  EXPECT_EQ(owner, GetParent(editor.m_hWnd));
  EXPECT_FALSE(IsWindowTopmost(editor.m_hWnd));
  EXPECT_EQ(1, editor.Pane(1)->Stream().streamType);
  // Asked for the state it is in, nothing moves.
  editor.SetFullScreen(false);
  EXPECT_EQ(owner, GetParent(editor.m_hWnd));
  SetClock(previous);
}

// An editor that records what the hooks see.
class ProbeEditor : public CParamVideo {
 public:
  ProbeEditor() { m_nPageType = 99; }
  std::vector<std::string> calls;
  COLORREF text = 0, background = 0;
  int bkMode = 0;

 protected:
  void Note(const std::string& what) { calls.push_back(what); }
  void LoadRegions(const Json::Value& data) override { Note("load " + data["x"].asString()); }
  CString GetRegionsJson() override {
    Note("read");
    return CString(u"{\"x\":1}");
  }
  void DrawRegions(HDC dc, int width, int height, int, int) override {
    Note("draw " + std::to_string(width) + "x" + std::to_string(height));
    text = GetTextColor(dc), background = GetBkColor(dc), bkMode = GetBkMode(dc);
    // The default pen and brush: a black outline round a white fill.
    Rectangle(dc, 0, 0, 10, 10);
  }
  void OnMouseMove(UINT flags, POINT p) override { Note("move " + std::to_string(flags) + " " + std::to_string(p.x)); }
  void OnLButtonDown(UINT, POINT p) override { Note("down " + std::to_string(p.x)); }
  void OnLButtonUp(UINT, POINT p) override { Note("up " + std::to_string(p.x)); }
  BOOL OnSetCursor(HWND, UINT, UINT message) override {
    Note("cursor " + std::to_string(message));
    SetCursor(LoadCursorW(nullptr, IDC_CROSS));
    return TRUE;
  }
};

TEST_F(ParamVideoTest, RegionOperationsAndMouseReachTheHooks) {
  auto& editor = Make<ProbeEditor>();
  Load(editor, R"({"x":"a"})");
  EXPECT_EQ(1, Regions(editor)["x"].asInt());
  Mouse(editor, WM_MOUSEMOVE, POINT{5, 6}, MK_LBUTTON | MK_SHIFT);
  Press(editor, POINT{7, 7});
  Release(editor, POINT{8, 8});
  editortest::DrawShot shot = Draw(editor, 20, 16);
  // A picture's drawing is recorded over black and over white: two draws.
  const std::vector<std::string> expected = {"load a", "read",       "cursor 512", "move 5 5",   "cursor 513",
                                             "down 7", "cursor 514", "up 8",       "draw 20x16", "draw 20x16"};
  EXPECT_EQ(expected, editor.calls);
  EXPECT_EQ(IDC_CROSS, CursorId(GetCursor()));
  // The context the drawing starts with.
  EXPECT_EQ(RGB(0, 0, 0), editor.text);
  EXPECT_EQ(RGB(255, 255, 255), editor.background);
  EXPECT_EQ(OPAQUE, editor.bkMode);
  EXPECT_EQ(RGB(0, 0, 0), shot.Pixel(0, 5));
  EXPECT_EQ(RGB(255, 255, 255), shot.Pixel(5, 5));
  EXPECT_EQ(editortest::kTestCardGrey, shot.Pixel(15, 5));
}

}  // namespace
