// The playback manager's window through the page: the layout command's
// "Playback" value, the panes, paging, selection, full screen and the view
// switch.
#include <gtest/gtest.h>

#include <climits>

#include "common/Json.h"
#include "platform/Mouse.h"
#include "platform/Window.h"
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneLayout.h"
#include "video/PlayBackDlg.h"

namespace {

// Drives the real control with the page's JSON commands and then looks at the window and its panes
// directly. Each test gets a fresh 800 x 600 control, which it needs because a second layout has
// no effect.
class PlaybackWindow : public ::testing::Test {
 protected:
  CPlayBackDlg& Dlg() { return *page.Ctrl()->m_pPlayBackDlg; }
  std::string Send(const std::string& json) {
    // Answers end with the writer's line feed.
    std::string answer = page.Send(json).value_or("<null>");
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }
  std::string Layout(const std::string& playback) {
    const std::string answer = Send(R"({"MainType":62,"SubType":69,"Data":{"Playback":)" + playback + "}}");
    Send(R"({"MainType":32,"SubType":2})");  // shown, so its panes count as visible
    return answer;
  }
  // The panes shown now, by index.
  std::vector<int> Shown() {
    // A window counts as visible only when its parents are too, so this list is empty until the
    // view switch has shown the playback window.
    std::vector<int> shown;
    for (int i = 0; i < Dlg().PaneCount(); ++i)
      if (::IsWindowVisible(Dlg().Pane(i)->m_hWnd)) shown.push_back(i);
    return shown;
  }
  // Pane position relative to the playback window's own corner, which makes it comparable with the
  // cells of CalcSplitLayout.
  RECT PaneRect(int i) {
    RECT r{}, parent{};
    ::GetWindowRect(Dlg().Pane(i)->m_hWnd, &r);
    ::GetWindowRect(Dlg().m_hWnd, &parent);
    return RECT{r.left - parent.left, r.top - parent.top, r.right - parent.left, r.bottom - parent.top};
  }

  // Declared before the page so that it is built first and outlives the page's windows.
  TestPlatform platform;
  PageHarness page{RECT{0, 0, 800, 600}};
};

// Both ends are included: Range(4, 7) is 4, 5, 6, 7.
std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

TEST_F(PlaybackWindow, LayoutDefaultsAndValues) {
  EXPECT_FALSE(Dlg().HasWindow());
  // Commands that need panes find none yet.
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":76,"Data":{"ID":1,"chnArr":[0]}})"), R"({"Code":2,"Data":"null"})");
  // Before the layout, commands are turned down in their own form of answer: these two with code
  // 2, the selection below with -1.
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":78,"Data":{"ShowMode":1}})"), R"({"Code":2,"Data":"null"})");
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":50000,"Data":{"Channel":0}})"), "-1");

  EXPECT_EQ(Send(R"({"MainType":62,"SubType":69,"Data":{}})"), "0");
  ASSERT_TRUE(Dlg().HasWindow());
  // Creation and showing are separate steps, so a made window has to stay hidden here.
  EXPECT_FALSE(::IsWindowVisible(Dlg().m_hWnd)) << "hidden until the view switch";
  EXPECT_EQ(Dlg().PaneCount(), 1);
  EXPECT_EQ(Dlg().WindowsPerPage(), 1);
  EXPECT_EQ(Dlg().Padding(), 10);
  EXPECT_EQ(Dlg().Margin(), 3);
  // Red comes from reading the layout: the member itself starts out black, so this also shows that
  // an empty layout is really read.
  EXPECT_EQ(Dlg().SelColor(), 0xFFFF0000u);
  EXPECT_EQ(Dlg().VideoColor(), 0xFF000000u);
  EXPECT_EQ(Dlg().BackgroundColor(), RGB(0x32, 0x32, 0x32));
  EXPECT_EQ(Dlg().ChannelCount(), 8);
  // Without a list of flags there is one zero for each of the 8 default channels.
  EXPECT_EQ(Dlg().Wireless(), std::vector<std::uint32_t>(8, 0));
  EXPECT_TRUE(Dlg().Pane(0)->Look().selected);
  EXPECT_EQ(Dlg().Pane(0)->Look().kind, PANE_KIND_PLAYBACK);
  RECT r{};
  ::GetClientRect(Dlg().m_hWnd, &r);
  // The window fills the client area of the control, which the fixture made 800 x 600.
  EXPECT_EQ(RectWidth(r), 800);
  EXPECT_EQ(RectHeight(r), 600);

  // The view switch shows it, any other view hides it.
  Send(R"({"MainType":32,"SubType":2,"Data":{}})");
  EXPECT_TRUE(::IsWindowVisible(Dlg().m_hWnd));
  Send(R"({"MainType":32,"SubType":1,"Data":{}})");
  EXPECT_FALSE(::IsWindowVisible(Dlg().m_hWnd));

  // A second layout changes nothing.
  Layout(R"({"videoNums":4})");
  // The window exists already, so the request for four panes is never read.
  EXPECT_EQ(Dlg().PaneCount(), 1);
}

// The values are chosen so that each key shows up in a getter or in a pane's look, with two of
// them past 8 bits.
TEST_F(PlaybackWindow, LayoutReadsEveryKey) {
  Layout(R"({"padding":266,"margin":5,"wndBgColor":{"r":1,"g":2,"b":259},
             "videoColor":{"r":16,"g":32,"b":48,"a":255},"selColor":{"r":255,"g":0,"b":0,"a":128},
             "videoNums":4,"ChannelNum":3,"arrBWirelessCh":[0,1],"showMode":1,"RatioType":1,
             "title":{"visible":true,"height":18,"titleColor":{"r":0,"g":0,"b":255,"a":255},
                      "titlename":{"CH":"Kanal ","novideo":"Kein Video"}},"newPlaybackSearch":true})");
  // 266 is 256 + 10, so 10 is left.
  EXPECT_EQ(Dlg().Padding(), 10) << "low 8 bits";
  EXPECT_EQ(Dlg().Margin(), 5);
  // The blue value of 259 is 256 + 3, so 3 is left.
  EXPECT_EQ(Dlg().BackgroundColor(), RGB(1, 2, 3));
  EXPECT_EQ(Dlg().VideoColor(), 0xFF102030u);
  // Alpha comes first: 128 is 0x80 and red 255 is 0xFF.
  EXPECT_EQ(Dlg().SelColor(), 0x80FF0000u);
  EXPECT_EQ(Dlg().PaneCount(), 4);
  EXPECT_EQ(Dlg().WindowsPerPage(), 4);
  EXPECT_EQ(Dlg().ChannelCount(), 3);
  // The list has two flags although ChannelNum is 3; its own length wins.
  EXPECT_EQ(Dlg().Wireless(), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(Dlg().RatioType(), 1);
  EXPECT_TRUE(page.Ctrl()->m_playbackState.bNewSearch);
  EXPECT_EQ(page.Ctrl()->m_playbackState.nPaneCount, 4);
  // The last pane is looked at because the title, colours and border have to reach every pane, not
  // just the first.
  const CBasicVideoDlg& pane = *Dlg().Pane(3);
  EXPECT_TRUE(pane.Look().titleShown);
  EXPECT_EQ(pane.Look().titleHeight, 18);
  EXPECT_EQ(pane.Look().titleColor, 0xFF0000FFu);
  EXPECT_EQ(pane.Look().titleText, u"Kanal ");
  EXPECT_EQ(pane.Look().idleText, u"Kein Video");
  EXPECT_EQ(pane.Look().channel, 3);
  EXPECT_EQ(pane.Look().borderWidth, 1);
  EXPECT_EQ(pane.Look().selectedColor, 0x80FF0000u);
  EXPECT_FALSE(pane.Look().selected);
  // Page 0 of four panes in four cells, inside the padding.
  EXPECT_EQ(Shown(), Range(0, 3));
  RECT cells[64];
  // The area is the 800 x 600 window less the padding of 10 on each side, split into 4 cells with
  // the margin of 5 between them.
  CalcSplitLayout(cells, 0, RECT{10, 10, 790, 590}, 4, 5, 0);
  for (int i = 0; i < 4; ++i) {
    const RECT r = PaneRect(i);
    EXPECT_EQ(r.left, cells[i].left) << i;
    EXPECT_EQ(r.top, cells[i].top) << i;
    EXPECT_EQ(r.right, cells[i].right) << i;
    EXPECT_EQ(r.bottom, cells[i].bottom) << i;
  }
}

// Tells apart the ways a show mode can be wrong: too high or not a number keeps the mode and
// answers 0, while a missing key answers 1.
TEST_F(PlaybackWindow, ShowModeAboveTheTableKeepsTheMode) {
  Layout(R"({"videoNums":16,"showMode":15})");
  Send(R"({"MainType":32,"SubType":2})");
  EXPECT_EQ(Dlg().WindowsPerPage(), 1) << "the constructor's mode stays";
  // Mode 4 has nine windows, which differs from the first mode, so the checks below can tell
  // "kept" from "reset".
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":78,"Data":{"ShowMode":4}})"), R"({"Code":0,"Data":"null"})");
  EXPECT_EQ(Dlg().WindowsPerPage(), 9);
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":78,"Data":{"ShowMode":99}})"), R"({"Code":0,"Data":"null"})");
  EXPECT_EQ(Dlg().WindowsPerPage(), 9);
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":78,"Data":{"ShowMode":"x"}})"), R"({"Code":0,"Data":"null"})");
  EXPECT_EQ(Dlg().WindowsPerPage(), 9);
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":78,"Data":{}})"), R"({"Code":1,"Data":"null"})");
  // Nine of the 16 panes are shown, starting from the first page.
  EXPECT_EQ(Shown(), Range(0, 8));
}

TEST_F(PlaybackWindow, PagingTable) {
  // With 16 panes in mode 1, four to a page, pages 0 to 3 hold panes; page 5 shows the same panes
  // as page 1, while 9 and the negative pages show none. In mode 4, nine to a page, page 1 has
  // only panes 9 to 15 left.
  struct Case {
    int panes, showMode, page;
    std::vector<int> shown;
  } cases[] = {
      {16, 1, 1, Range(4, 7)},
      {16, 1, 5, Range(4, 7)},
      {16, 1, 9, {}},
      {16, 1, 0, Range(0, 3)},
      {16, 4, 1, Range(9, 15)},
      {4, 11, 0, Range(0, 3)},
      {4, 11, 1, Range(0, 3)},
      {16, 1, -3, {}},
      {16, 1, 3, Range(12, 15)},
      // The ends of int: an empty page, computed within int.
      {16, 1, INT_MIN, {}},
      {16, 1, INT_MAX, {}},
      {4, 11, INT_MIN, Range(0, 3)},
  };
  for (const Case& c : cases) {
    // Each case needs a control of its own, since the pane count is fixed by the first layout.
    PageHarness local{RECT{0, 0, 640, 480}};
    CPlayBackDlg& dlg = *local.Ctrl()->m_pPlayBackDlg;
    local.Send(R"({"MainType":62,"SubType":69,"Data":{"Playback":{"videoNums":)" + std::to_string(c.panes) +
               R"(,"showMode":)" + std::to_string(c.showMode) + "}}}");
    local.Send(R"({"MainType":32,"SubType":2})");
    local.Pump();
    EXPECT_EQ(local.Send(R"({"MainType":75,"SubType":82,"Data":{"PageIndex":)" + std::to_string(c.page) + "}}"), "0");
    local.Pump();  // and laid out again from the page kept
    std::vector<int> shown;
    for (int i = 0; i < dlg.PaneCount(); ++i)
      if (::IsWindowVisible(dlg.Pane(i)->m_hWnd)) shown.push_back(i);
    // Four panes of a 16-window mode stay on page 0 whatever page is asked.
    EXPECT_EQ(shown, c.shown) << c.panes << " panes, mode " << c.showMode << ", page " << c.page;
  }
}

// A title height past the grid's bound of 4096 pixels is cut to it, and a
// pane channel of the largest int is titled with its 1-based number: the
// panes paint and lay out within int (the sanitizer build stops on an
// overflow).
TEST_F(PlaybackWindow, TitleHeightAndPaneChannelAtTheEnds) {
  // Heights are written as text because they go straight into the JSON. The cases lie at and
  // beyond both ends of the bound, with two small values that have to pass unchanged.
  struct Case {
    const char* height;
    int kept;
  } cases[] = {{"2147483647", 4096}, {"-2147483648", -4096}, {"4097", 4096}, {"24", 24}, {"-3", -3}};
  for (const Case& c : cases) {
    PageHarness local{RECT{0, 0, 640, 480}};
    local.Send(R"({"MainType":62,"SubType":69,"Data":{"Playback":{"videoNums":4,"showMode":1,)"
               R"("title":{"visible":true,"height":)" +
               std::string(c.height) + "}}}}");
    local.Send(R"({"MainType":32,"SubType":2})");
    CPlayBackDlg& dlg = *local.Ctrl()->m_pPlayBackDlg;
    ASSERT_EQ(dlg.PaneCount(), 4);
    EXPECT_EQ(dlg.Pane(0)->Look().titleHeight, c.kept) << c.height;
    // The list also holds numbers too large for an int; the command has to take them and still
    // answer 0.
    EXPECT_EQ(local.Send(R"({"MainType":75,"SubType":118,"Data":{"chnArr":[2147483647,4294967295,2147483648,0]}})"),
              "0");
    // Forces each pane to paint at once, so that the title is really drawn with these channels and
    // heights.
    for (int i = 0; i < 4; ++i) ::UpdateWindow(dlg.Pane(i)->m_hWnd);
    ::MoveWindow(dlg.m_hWnd, 0, 0, 600, 400, TRUE);
    local.Pump();
  }
}

// Selects by both routes, the page's command and the window message, and checks that a refused
// index leaves the selection where it was.
TEST_F(PlaybackWindow, SelectionByCommandAndMessage) {
  Layout(R"({"videoNums":4,"showMode":1})");
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":50000,"Data":{"Channel":2}})"), "0");
  EXPECT_EQ(Dlg().SelectedIndex(), 2);
  EXPECT_FALSE(Dlg().Pane(0)->Look().selected);
  EXPECT_TRUE(Dlg().Pane(2)->Look().selected);
  // Low 8 bits: 257 is pane 1.
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":50000,"Data":{"Channel":257}})"), "0");
  EXPECT_EQ(Dlg().SelectedIndex(), 1);
  // With four panes, 4 is the first index past the end.
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":50000,"Data":{"Channel":4}})"), "-1");
  EXPECT_EQ(Dlg().SelectedIndex(), 1);
  ::SendMessageW(Dlg().m_hWnd, WM_SELECT_WINDOW, 3, 0);
  EXPECT_EQ(Dlg().SelectedIndex(), 3);
  ::SendMessageW(Dlg().m_hWnd, WM_SELECT_WINDOW, 9, 0);
  // The message has no answer to check, so the unchanged selection is the sign that index 9 was
  // dropped.
  EXPECT_EQ(Dlg().SelectedIndex(), 3);
  // Exactly one pane may be marked as selected after all the changes.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Dlg().Pane(i)->Look().selected, i == 3) << i;
}

TEST_F(PlaybackWindow, FullScreenByCommandDoubleClickAndEscape) {
  Layout(R"({"videoNums":4,"showMode":1})");
  Send(R"({"MainType":32,"SubType":2,"Data":{}})");
  const HWND control = page.Ctrl()->m_hWnd;
  // A double click does nothing until the page allows it.
  ::SendMessageW(Dlg().m_hWnd, WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_FALSE(Dlg().FullScreen());
  // This only permits the double click; the window stays in place until the next one arrives.
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":102,"Data":{"bFullscreen":true}})"), "0");
  ::SendMessageW(Dlg().m_hWnd, WM_LBUTTONDBLCLK, 0, 0);
  page.Pump();
  EXPECT_TRUE(Dlg().FullScreen());
  // In full screen the window has left the control and has no parent, which is why the control's
  // resize below does not reach it.
  EXPECT_EQ(::GetParent(Dlg().m_hWnd), nullptr);
  RECT r{};
  ::GetClientRect(Dlg().m_hWnd, &r);
  EXPECT_EQ(RectWidth(r), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(RectHeight(r), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(Shown(), Range(0, 3));
  // A resize of the control leaves the full-screen window where it is.
  ::MoveWindow(control, 0, 0, 700, 500, TRUE);
  page.Pump();
  ::GetClientRect(Dlg().m_hWnd, &r);
  EXPECT_EQ(RectWidth(r), GetSystemMetrics(SM_CXSCREEN));

  // Escape leaves full screen.
  page.Ctrl()->ExitFullScreen(0, 0);
  page.Pump();
  EXPECT_FALSE(Dlg().FullScreen());
  // Leaving full screen puts the window back under the same control, not just back to its old
  // size.
  EXPECT_EQ(::GetParent(Dlg().m_hWnd), control);
  // Back over the control, at the size it has now.
  ::GetClientRect(Dlg().m_hWnd, &r);
  // 700 is the width the control was given during full screen, so the window must not return to
  // the 800 it had before.
  EXPECT_EQ(RectWidth(r), 700);

  EXPECT_EQ(Send(R"({"MainType":75,"SubType":71,"Data":{"FullScreen":true}})"), "0");
  EXPECT_TRUE(Dlg().FullScreen());
  ::SendMessageW(Dlg().m_hWnd, WM_LBUTTONDBLCLK, 0, 0);
  // Full screen entered by command can be left by a double click, as both work on the same state.
  EXPECT_FALSE(Dlg().FullScreen());
  // Asking to leave when already out is accepted and changes nothing.
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":71,"Data":{"FullScreen":false}})"), "0");
  EXPECT_FALSE(Dlg().FullScreen());
}

}  // namespace
