// The live-view grid through the page: the layout command, split modes and
// paging, selection and window order, full screen, drag-to-swap, PTZ by
// mouse, the commands on the panes and the display timers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/Input.h"
#include "platform/MenuTrack.h"
#include "platform/Mouse.h"
#include "testing/TestPlatform.h"
#include "video/PaneTestSupport.h"
#include "video/PlayBackDlg.h"
#include "video/PreViewDlg.h"

namespace {

using namespace panetest;

class GridPage : public PaneTest {
 protected:
  // The body runs after the members are built, so the platform's clock already exists when its
  // pointer is handed to the base fixture. The platform keeps ownership.
  GridPage() { stepped = platform.clock.get(); }
  CPreViewDlg& Grid() { return *page->Ctrl()->m_pPreview; }
  // A call that returns nothing shows up as "<null>", which no expected answer in these tests
  // matches, so it cannot be mistaken for an empty answer.
  std::string Send(const std::string& json) { return page->Send(json).value_or("<null>"); }
  // `data` is spliced in as raw JSON text and has to be valid JSON by itself. The main type is
  // fixed at 5; commands of other types go through Send.
  std::string Preview(int sub, const std::string& data = "{}") {
    return Send(R"({"MainType":5,"SubType":)" + std::to_string(sub) + R"(,"Data":)" + data + "}");
  }
  void Layout(const std::string& preview) {
    // A failed ASSERT here leaves this helper and not the calling test, which goes on with
    // whatever grid there is.
    ASSERT_EQ(Send(R"({"MainType":62,"SubType":69,"Data":{"Preview":)" + preview + "}}"), "0");
    ASSERT_TRUE(Grid().HasWindow());
  }
  // Positions of the panes on show, in slot order.
  std::vector<int> Visible() {
    // These are positions, not pane indexes. PaneAt takes a position and Pane takes an index; the
    // two agree until a drag swaps panes.
    std::vector<int> shown;
    for (int p = 0; p < Grid().PaneCount(); ++p)
      if (Grid().PaneAt(p)->IsWindowVisible()) shown.push_back(p);
    return shown;
  }
  // Converts the pane's screen rectangle to the control's client coordinates, the ones Mouse
  // expects, so a corner plus a small offset can be clicked directly.
  RECT PaneRect(int position) {
    RECT r{};
    Grid().PaneAt(position)->GetWindowRect(&r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(page->Ctrl()->m_hWnd, &tl);
    ScreenToClient(page->Ctrl()->m_hWnd, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
  }
  // Pumps after the injection so that the events it causes are on record before the caller looks.
  // A click takes two calls, down and then up.
  void Mouse(bool down, POINT at) {
    InjectMouseButton(page->Ctrl()->m_hWnd, MouseButton::Left, down, at);
    page->Pump();
  }
  std::vector<Json::Value> Events(int main, int sub) {
    std::vector<Json::Value> found;
    for (const FiredEvent& e : page->Events()) {
      Json::Value v = Parse(e.text);
      // The isObject test has to come first, since looking up a key in a plain number or text is
      // an error in the JSON library. Events that are no objects are passed over.
      if (v.isObject() && v["MainType"] == main && v["SubType"] == sub) found.push_back(v);
    }
    return found;
  }
  // Takes a pane index, not a position; a player handle other than 0 counts as playing.
  bool Playing(int index) { return Grid().Pane(index)->Stream().player != 0; }

  TestPlatform platform;
};

TEST_F(GridPage, LayoutDefaultsAndSecondLayout) {
  EXPECT_EQ(Preview(58, R"({"ShowMode":1})"), R"({"Code":2,"Data":"null"})"
                                              "\n")
      << "no window yet";
  EXPECT_EQ(Send(R"({"MainType":62,"SubType":70,"Data":{"Preview":{}}})"), "0");
  EXPECT_FALSE(Grid().HasWindow()) << "only SubType 69 lays out";
  Layout("null");
  EXPECT_EQ(Grid().PaneCount(), 8);
  EXPECT_EQ(Grid().WindowsPerPage(), 10);
  EXPECT_EQ(Grid().LayoutKind(), 0);
  EXPECT_EQ(Grid().Margin(), 3);
  EXPECT_EQ(Grid().Padding(), 10);
  EXPECT_EQ(Grid().BackgroundColor(), RGB(50, 50, 50));
  EXPECT_EQ(Grid().VideoColor(), 0xFF000000u);
  EXPECT_EQ(Grid().SelColor(), 0xFFFF0000u);
  EXPECT_EQ(Visible().size(), 8u) << "two of the ten slots stay empty";
  EXPECT_TRUE(Grid().Pane(0)->Look().selected);
  // Twenty panes are asked for, and the eight of the first layout must still be there.
  Layout(R"({"videoNums":20})");
  EXPECT_EQ(Grid().PaneCount(), 8) << "a second layout changes nothing";
}

TEST_F(GridPage, SplitModesCountsAndDecidedFallbacks) {
  struct Case {
    const char* layout;
    int panes, perPage, kind;
  } cases[] = {
      {R"({"videoNums":20,"showMode":4})", 20, 9, 0},
      {R"({"videoNums":0})", 8, 10, 0},    // refused: the default 8
      {R"({"videoNums":256})", 8, 10, 0},  // 0 in 8 bits: refused too
      {R"({"showMode":99})", 8, 10, 0},    // falls back to split mode 5
      {R"({"showMode":6,"videoNums":10})", 10, 10, 1},
      {R"({"showMode":14,"videoNums":40})", 40, 36, 0},
      {R"({"showMode":"x","videoNums":"y"})", 8, 10, 0},  // wrong kinds read as defaults
  };
  for (const Case& c : cases) {
    // Each case needs a new page, because a second layout on the same one is ignored and would
    // leave the first case's grid in place.
    page = std::make_unique<PageHarness>();
    Layout(c.layout);
    EXPECT_EQ(Grid().PaneCount(), c.panes) << c.layout;
    EXPECT_EQ(Grid().WindowsPerPage(), c.perPage) << c.layout;
    EXPECT_EQ(Grid().LayoutKind(), c.kind) << c.layout;
    // A split change fills whole pages.
    Preview(58, R"({"ShowMode":4})");
    // Rounds up to whole pages of nine: 20 panes become 28 / 9 * 9 = 27, 8 become 9, 10 become 18
    // and 40 become 45.
    EXPECT_EQ(Grid().PaneCount(), (c.panes + 8) / 9 * 9) << c.layout;
  }
}

TEST_F(GridPage, SixAsGridOnlyWithSixChannels) {
  for (int channels : {6, 8}) {
    page = std::make_unique<PageHarness>();
    // The split mode and the six panes are the same in both runs; "ChannelNum" alone decides
    // between the two arrangements.
    Layout(R"({"showMode":2,"videoNums":6,"ChannelNum":)" + std::to_string(channels) + "}");
    const RECT first = PaneRect(0), second = PaneRect(1);
    if (channels == 6) EXPECT_EQ(RectWidth(first), RectWidth(second)) << "2 x 3 equal panes";
    else EXPECT_GT(RectWidth(first), RectWidth(second) * 3 / 2) << "one large pane and five small";
  }
}

TEST_F(GridPage, PagingSelectionAndWindowOrder) {
  // Twenty panes at nine a page leave the third page with two panes, which the split command below
  // fills up even though the mode stays the same.
  Layout(R"({"videoNums":20,"showMode":4})");
  Preview(58, R"({"ShowMode":4})");
  EXPECT_EQ(Grid().PaneCount(), 27);
  EXPECT_EQ(Preview(70, R"({"PageIndex":2})"), R"({"Code":3,"Data":"null"})"
                                               "\n");
  // Page indexes start at 0, so page 2 begins at position 2 * 9 = 18 and shows nine panes, ending
  // with the last, 26.
  EXPECT_EQ(Visible(), (std::vector<int>{18, 19, 20, 21, 22, 23, 24, 25, 26}));
  Preview(70, R"({"PageIndex":3})");  // past the last page: ignored
  EXPECT_EQ(Grid().CurrentPage(), 2);
  EXPECT_EQ(Visible().front(), 18);
  Preview(70, R"({"PageIndex":0})");
  EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

  // Split modes keep whole pages: 16 a page makes 32 panes, 9 again 27.
  EXPECT_EQ(Preview(58, R"({"ShowMode":11})"), R"({"Code":0,"Data":"null"})"
                                               "\n");
  // Two pages of 16 are the fewest that hold the panes.
  EXPECT_EQ(Grid().PaneCount(), 32);
  EXPECT_EQ(Visible().size(), 16u);
  EXPECT_EQ(Preview(58, R"({"ShowMode":40})"), R"({"Code":0,"Data":"null"})"
                                               "\n");
  EXPECT_EQ(Grid().WindowsPerPage(), 16) << "a mode past the table keeps the current one";
  // A missing mode is refused with Code 1, unlike the mode 40 above, which answers 0 and changes
  // nothing.
  EXPECT_EQ(Preview(58, "{}"), R"({"Code":1,"Data":"null"})"
                               "\n");
  Preview(58, R"({"ShowMode":4})");
  // Rounding the present 32 up to nines would give 36, so the count does not simply grow from the
  // last one. Both 27 and 32 are what the layout's 20 rounds up to.
  EXPECT_EQ(Grid().PaneCount(), 27);

  // Selection moves the ring; a pane that does not exist is refused.
  EXPECT_EQ(Preview(50000, R"({"Channel":3})"), R"({"Code":3,"Data":"null"})"
                                                "\n");
  // Selecting pane 3 has to clear the mark on pane 0, which the layout selected, so that one pane
  // carries it.
  EXPECT_TRUE(Grid().Pane(3)->Look().selected);
  EXPECT_FALSE(Grid().Pane(0)->Look().selected);
  // 27 is one past the last pane. 259 is 256 + 3: cut to eight bits it would name pane 3, which
  // exists and is even the selected one, so only the refusal itself gives the error away.
  for (const char* bad : {R"({"Channel":27})", R"({"Channel":-1})", R"({"Channel":259})", R"({"Channel":"x"})"})
    EXPECT_EQ(Preview(50000, bad), "-1") << bad;
  EXPECT_EQ(Grid().SelectedPane(), 3);

  // The answer lists the pane index found at each position. Nothing has been dragged here, so
  // every position holds its own index.
  Json::Value order = Parse(Preview(74));
  ASSERT_EQ(order["Data"].size(), 27u);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(order["Data"][i].asInt(), i);
  EXPECT_EQ(Preview(12345), R"({"Code":3,"Data":"null"})"
                            "\n")
      << "an unlisted SubType";
}

// A pane's menu waits in a nested loop while the page's calls go on; a
// split change then may delete the pane the menu belongs to. That menu ends
// as if dismissed and nothing acts on the deleted pane; the menu of a pane
// the change keeps works as ever.
TEST_F(GridPage, ASplitChangeWhileAPanesMenuIsOpen) {
  // Mode 1 shows four panes and mode 2 six. Switching between them creates and deletes panes 4 and
  // 5, which is what the cases rely on.
  Layout(R"({"videoNums":4,"showMode":1})");
  struct Case {
    int pane;
    bool kept;
  } cases[] = {{5, false}, {1, true}};
  for (const Case& c : cases) {
    // The chooser of the case before left four panes, so each round first brings back six;
    // otherwise pane 5 would not be there to open a menu on.
    Preview(58, R"({"ShowMode":2})");
    ASSERT_EQ(Grid().PaneCount(), 6);
    bool openAfter = false, picked = false;
    // The chooser runs while the 50005 command below is still waiting for its menu, so the Preview
    // call inside it re-enters the page in the middle of that command.
    SetMenuChooser([&](MenuTracking& menu) {
      Preview(58, R"({"ShowMode":1})");  // four a page: panes 4 and 5 go
      // Read after the split change: the menu of pane 5 must be closed by then, and the one of
      // pane 1 still open.
      openAfter = menu.IsOpen();
      // On a menu that has ended the choice must fail, which is how the test sees that nothing is
      // carried out for the deleted pane.
      picked = menu.ChooseText(u"All SubStream");
    });
    EXPECT_EQ(Preview(50005, R"({"Channel":)" + std::to_string(c.pane) + "}"), R"({"Code":3,"Data":"null"})"
                                                                               "\n");
    // The chooser refers to openAfter and picked, which end with this round, so it has to be
    // removed before they do.
    SetMenuChooser(nullptr);
    EXPECT_EQ(Grid().PaneCount(), 4);
    EXPECT_EQ(openAfter, c.kept) << c.pane;
    EXPECT_EQ(picked, c.kept) << c.pane;
  }
  // The kept pane's event comes after any the deleted pane might have sent.
  ASSERT_TRUE(PumpUntil([&] { return !PaneEvents(8).empty(); }, std::chrono::seconds(5)));
  const std::vector<Json::Value> events = PaneEvents(8);
  // Both rounds tried to choose an entry, so a second event would have to come from the deleted
  // pane 5.
  ASSERT_EQ(events.size(), 1u) << "only the kept pane's choice";
  EXPECT_EQ(events[0]["Data"]["Channel"].asInt(), 1);
  EXPECT_EQ(events[0]["Data"]["All"].asInt(), 1);
  EXPECT_EQ(events[0]["Data"]["stream"].asInt(), 1);
}

TEST_F(GridPage, FullScreenByCommandDoubleClickAndEscape) {
  Layout(R"({"videoNums":4,"showMode":1})");
  HWND ctrl = page->Ctrl()->m_hWnd;
  Preview(71, R"({"FullScreen":true})");
  // The change is looked at after the page's messages have run.
  page->Pump();
  EXPECT_TRUE(Grid().IsFullScreen());
  // In full screen the grid is a window of its own and no longer a child of the control; leaving
  // puts it back under the control, as checked further down.
  EXPECT_EQ(GetParent(Grid().m_hWnd), nullptr);
  EXPECT_TRUE(IsWindowTopmost(Grid().m_hWnd)) << "over every other window, the first the mouse reaches";
  RECT r{};
  Grid().GetClientRect(&r);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_TRUE(Grid().Pane(0)->Look().fullScreen);
  // A click on the screen's bottom right, outside the control, reaches the
  // last pane there.
  page->Events().clear();
  // Forty pixels in from the corner lies well inside the lower right pane of the two by two grid,
  // which is pane 3.
  const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) - 40};
  Mouse(true, corner);
  Mouse(false, corner);
  ASSERT_EQ(Events(1, 50000).size(), 1u);
  EXPECT_EQ(Events(1, 50000)[0]["Data"]["Channel"], 3);
  Preview(71, R"({"FullScreen":false})");
  page->Pump();
  EXPECT_FALSE(Grid().IsFullScreen());
  EXPECT_EQ(GetParent(Grid().m_hWnd), ctrl);
  Grid().GetClientRect(&r);
  // 800 is the width of the control's client area, which the grid fills again.
  EXPECT_EQ(r.right, 800);
  Preview(71, R"({"FullScreen":false})");  // not in full screen: stays where it is
  Grid().GetClientRect(&r);
  EXPECT_EQ(r.right, 800);

  // A double click toggles only when the page allowed it.
  const RECT pane = PaneRect(1);
  const POINT inside{pane.left + 20, pane.top + 20};
  // Two full clicks with no clock step between them, so they count as a double click. `root` is
  // the window that the point is relative to.
  auto doubleClick = [&](HWND root, POINT at) {
    for (int i = 0; i < 2; ++i) {
      InjectMouseButton(root, MouseButton::Left, true, at);
      InjectMouseButton(root, MouseButton::Left, false, at);
    }
    page->Pump();
  };
  // The page has not yet sent command 102, so this double click must leave the grid in the
  // control.
  doubleClick(ctrl, inside);
  EXPECT_FALSE(Grid().IsFullScreen());
  Preview(102, R"({"bFullscreen":true})");
  // Without this step the clicks of the refused attempt would still be recent and could pair up
  // with the new ones.
  platform.clock->Advance(std::chrono::seconds(1));
  doubleClick(ctrl, inside);
  EXPECT_TRUE(Grid().IsFullScreen());

  // Escape leaves it and tells the page.
  page->Events().clear();
  // The flag false is a key press and true a release. An ordinary layout leaves full screen on the
  // press already; the netview test below shows the other behaviour.
  InjectKey(VK_ESCAPE, false);
  page->Pump();
  EXPECT_FALSE(Grid().IsFullScreen());
  EXPECT_EQ(Events(15, 50003).size(), 1u);
}

// The view switch shows one view over the other, and the mouse reaches the
// panes of the one shown: 2 the playback manager, 1 the grid, 7 neither.
TEST_F(GridPage, TheViewSwitchShowsOneViewAndTheMouseGoesToIt) {
  // Sent directly and not through Layout, because both views have to be laid out by the one
  // command.
  ASSERT_EQ(Send(R"({"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":4,"showMode":1},)"
                 R"("Playback":{"videoNums":4,"showMode":1}}})"),
            "0");
  CPlayBackDlg& playback = *page->Ctrl()->m_pPlayBackDlg;
  // Three quarters across and down the 800 x 600 control, the middle of the lower right pane. Both
  // views are two by two, so the same click hits pane 3 in whichever is shown.
  const POINT inPane3{600, 450};
  struct Case {
    const char* command;
    bool grid, manager;
    int mainType;  // of the click's event; 0: none
  } cases[] = {
      {R"({"MainType":32,"SubType":2})", false, true, 2},
      {R"({"MainType":32,"SubType":1})", true, false, 1},
      {R"({"MainType":32,"SubType":2,"Data":{"ID":1}})", false, true, 2},
      {R"({"MainType":32,"SubType":7})", false, false, 0},
      {R"({"MainType":32,"SubType":1,"Data":{"ID":1}})", true, false, 1},
  };
  // The cases run in order on one page, so each is also a change from the view before it,
  // including the way back from 7, where both are hidden. The "Data" some of them carry makes no
  // difference.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Send(c.command), "0");
    EXPECT_EQ(Grid().IsWindowVisible(), c.grid);
    EXPECT_EQ(playback.IsWindowVisible(), c.manager);
    page->Events().clear();
    platform.clock->Advance(std::chrono::seconds(1));  // no double click with the last case's
    Mouse(true, inPane3);
    Mouse(false, inPane3);
    // Both counts are taken for every click, so a hidden view that still reacts is caught as well
    // as a shown one that does not.
    const size_t live = Events(1, 50000).size(), played = Events(2, 50000).size();
    EXPECT_EQ(live, c.mainType == 1 ? 1u : 0u);
    EXPECT_EQ(played, c.mainType == 2 ? 1u : 0u);
    // With no view shown there is no event, and the first element of an empty list must not be
    // touched.
    if (c.mainType) { EXPECT_EQ(Events(c.mainType, 50000)[0]["Data"]["Channel"], 3); }
  }
}

TEST_F(GridPage, NetviewKeepsFullScreenUntilTheRelease) {
  Layout(R"({"videoNums":4,"showMode":1,"bNetview":true})");
  Preview(71, R"({"FullScreen":true})");
  page->Events().clear();
  InjectKey(VK_ESCAPE, false);
  page->Pump();
  // The press alone neither leaves full screen nor tells the page; both happen together on the
  // release below.
  EXPECT_TRUE(Grid().IsFullScreen());
  EXPECT_TRUE(Events(15, 50003).empty());
  InjectKey(VK_ESCAPE, true);
  page->Pump();
  EXPECT_FALSE(Grid().IsFullScreen());
  EXPECT_EQ(Events(15, 50003).size(), 1u);
}

TEST_F(GridPage, DragSwapsTwoPanesAndADropOutsideDoesNothing) {
  Layout(R"({"videoNums":4,"showMode":1,"bDragable":true})");
  // Taken before the drag, since PaneRect goes by position and the comparison afterwards needs the
  // old place.
  const RECT a = PaneRect(0), b = PaneRect(3);
  Mouse(true, POINT{a.left + 30, a.top + 30});
  // 300 ms of stepped time gets past the 200 ms that a press must last before it shows as a drag.
  platform.clock->Advance(std::chrono::milliseconds(300));
  InjectMouseMove(page->Ctrl()->m_hWnd, POINT{b.left + 30, b.top + 30});
  page->Pump();
  EXPECT_EQ(CursorId(GetCursor()), IDC_SIZEALL) << "the drag picture after 200 ms";
  Mouse(false, POINT{b.left + 30, b.top + 30});
  page->Pump();
  // The list reads by position: position 0 now holds pane 3 and position 3 holds pane 0, while 1
  // and 2 are untouched.
  EXPECT_EQ(Parse(Preview(74))["Data"], Parse("[3,1,2,0]"));
  EXPECT_EQ(Grid().PaneAt(0)->Look().channel, 3);
  EXPECT_EQ(PaneRect(0).left, a.left) << "position 0 shows pane 3 where pane 0 was";
  // The pane's own record of its position has to follow the swap, or it would disagree with the
  // order list.
  EXPECT_EQ(Grid().Pane(0)->Look().position, 3);

  // Same pane, and a release outside the grid: nothing changes.
  platform.clock->Advance(std::chrono::seconds(1));
  Mouse(true, POINT{a.left + 30, a.top + 30});
  // Released ten pixels away but still inside position 0, so source and target are the same pane.
  Mouse(false, POINT{a.left + 40, a.top + 40});
  // Keeps the next press from joining the last click as a double click.
  platform.clock->Advance(std::chrono::seconds(1));
  Mouse(true, POINT{a.left + 30, a.top + 30});
  // x = 900 is beyond the 800 wide control, so there is no target pane.
  Mouse(false, POINT{900, 700});
  // The drag picture must go away even when the drop had no target.
  EXPECT_EQ(CursorId(GetCursor()), IDC_ARROW);
  EXPECT_EQ(Parse(Preview(74))["Data"], Parse("[3,1,2,0]"));
  // Command 73 puts the panes back in their original order, undoing the swap.
  EXPECT_EQ(Preview(73), R"({"Code":3,"Data":"null"})"
                         "\n");
  EXPECT_EQ(Parse(Preview(74))["Data"], Parse("[0,1,2,3]"));
}

TEST_F(GridPage, MousePtzDirectionFromThePanesThirds) {
  // 25 small panes: pane 0 is 153 x 113 at (10, 10); thirds at 51, 102 and
  // 37, 75 of the pane.
  Layout(R"({"videoNums":25,"showMode":13})");
  // The points below are worked out from this size, so a change in the layout stops the test here
  // and not with puzzling directions.
  ASSERT_EQ(RectWidth(PaneRect(0)), 153);
  // Without "Index" the command is refused and the mouse control stays off.
  EXPECT_EQ(Preview(135, R"({"Flag":1})"), R"({"Code":1,"Data":"null"})"
                                           "\n");
  EXPECT_EQ(Preview(135, R"({"Index":0,"Flag":1})"), R"({"Code":0,"Data":"null"})"
                                                     "\n");
  struct Case {
    POINT at;  // in the pane
    int type;  // 0: nothing sent
  } cases[] = {
      {{20, 20}, 5},  {{70, 20}, 1},  {{130, 20}, 6}, {{20, 55}, 3},   {{70, 55}, 0},
      {{130, 55}, 4}, {{20, 100}, 7}, {{70, 100}, 2}, {{130, 100}, 8},
  };
  // Columns split at 51 and 102, rows at 37 and 75. The point (130, 20) is right of 102 and above
  // 37, the upper right field, so type 6; (70, 55) falls in the middle field, which has no
  // direction.
  for (const Case& c : cases) {
    page->Events().clear();
    // The pane starts at (10, 10) in the control, so its offset is added to the point inside it.
    Mouse(true, POINT{10 + c.at.x, 10 + c.at.y});
    Mouse(false, POINT{10 + c.at.x, 10 + c.at.y});
    platform.clock->Advance(std::chrono::seconds(1));  // no double clicks
    std::vector<Json::Value> sent = Events(1, 135);
    if (c.type == 0) {
      EXPECT_TRUE(sent.empty()) << c.at.x << "," << c.at.y;
      continue;
    }
    // One message for the press, with "Flag" 0, and one for the release, with "Flag" 1. Both must
    // name the same direction, so that the movement started is the one that is stopped.
    ASSERT_EQ(sent.size(), 2u) << c.at.x << "," << c.at.y;
    EXPECT_EQ(sent[0]["Type"].asInt(), c.type);
    EXPECT_EQ(sent[0]["Flag"].asInt(), 0);
    EXPECT_EQ(sent[1]["Type"].asInt(), c.type);
    EXPECT_EQ(sent[1]["Flag"].asInt(), 1);
  }
  // A press in the padding, beside every pane, sends nothing.
  page->Events().clear();
  // The padding is 10 wide, so (4, 4) lies before the first pane in both directions.
  Mouse(true, POINT{4, 4});
  Mouse(false, POINT{4, 4});
  EXPECT_TRUE(Events(1, 135).empty());
  // The wheel: away 11, towards 12.
  InjectMouseWheel(page->Ctrl()->m_hWnd, POINT{50, 50}, 120);
  InjectMouseWheel(page->Ctrl()->m_hWnd, POINT{50, 50}, -120);
  page->Pump();
  std::vector<Json::Value> wheel = Events(1, 135);
  // The events were cleared before the padding click and that sent none, so these two belong to
  // the two wheel steps.
  ASSERT_EQ(wheel.size(), 2u);
  EXPECT_EQ(wheel[0]["Type"].asInt(), 11);
  EXPECT_EQ(wheel[1]["Type"].asInt(), 12);
  // The last argument is what comes back for a point in no field. Neither point could give 6 by
  // itself: (0, 10) is at the upper left, type 5, and the next one, (10, 90), at the lower left,
  // type 7.
  EXPECT_EQ(MousePtzDirectionAt(POINT{0, 10}, 90, 90, 6), 6) << "x = 0 is in no column";
  EXPECT_EQ(MousePtzDirectionAt(POINT{10, 90}, 90, 90, 6), 6) << "y = height is in no row";
}

TEST_F(GridPage, LiveCommandsAnswerAndActOnPanes) {
  Layout(R"({"videoNums":4,"showMode":1})");
  const std::string id = std::to_string(deviceId);
  // No "ID" refuses the whole command, so pane 0 is not opened by it.
  EXPECT_EQ(Preview(6, R"({"chnArr":[0]})"), R"({"Code":1,"Data":"null"})"
                                             "\n");
  // Every element gets its own result, repeated as the page sent it. The bad ones fail with Code 3
  // and do not stop panes 0 and 2 from opening.
  Json::Value open = Parse(Preview(6, R"({"ID":)" + id + R"(,"chnArr":[0,2,9,-1,"x"]})"));
  EXPECT_EQ(open, Parse(R"({"Code":0,"Data":[{"Channel":0,"Code":0},{"Channel":2,"Code":0},
                            {"Channel":9,"Code":3},{"Channel":-1,"Code":3},{"Channel":"x","Code":3}]})"));
  EXPECT_TRUE(Playing(0));
  EXPECT_TRUE(Playing(2));
  EXPECT_FALSE(Playing(1));
  ASSERT_TRUE(Shown(*Grid().Pane(0)));

  struct Case {
    int sub;
    const char* data;
    const char* answer;
  } cases[] = {
      {8, R"({"chnArr":[0],"StreamTypeArr":[0]})", "-1"},
      {8, R"({"ID":1})", "0"},
      {8, R"({"ID":1,"chnArr":[0,7],"StreamTypeArr":[0,0]})", "-1"},  // refused whole
      {11, R"({"ID":1})", R"({"Code":1,"Data":"null"})"},
      {11, R"({"ID":1,"RatioType":1})", R"({"Code":0,"Data":"null"})"},
      {17, R"({"bOpen":true})", R"({"Code":0,"Data":"null"})"},
      {29, "{}", R"({"Code":0,"Data":"null"})"},
      {29, "{}", R"({"Code":0,"Data":"null"})"},
      {98, R"({"Volume":40})", R"({"Code":3,"Data":"null"})"},
      {110, R"({"Channel":9})", "-1"},
      {111, R"({"Channel":1,"Mode":2})", R"({"Code":3,"Data":"null"})"},
      {111, R"({"Channel":2,"Mode":2})", R"({"Code":0,"Data":"null"})"},
      {111, R"({"Channel":4,"Mode":2})", "-1"},
      {113, R"({"Channel":99})", "-1"},
      {114, R"({"devType":4,"DelayTime":80})", R"({"Code":3,"Data":"null"})"},
      {115, "{}", R"({"Code":3,"Data":"null"})"},
      {117, "{}", R"({"Code":3,"Data":"null"})"},
      {117, "{}", R"({"Code":3,"Data":"null"})"},
      {131, "{}", R"({"Code":1,"Data":"null"})"},
      {131, R"({"arrAutoConn":[0,0,0,0,0,0,0,0,0,0,0,0]})", R"({"Code":0,"Data":"null"})"},
      {146, R"({"chnArr":[1,8],"showArr":[true,true]})", "-1"},
      {146, R"({"chnArr":[1],"showArr":[true]})", R"({"Code":0,"Data":"null"})"},
      {336, R"({"ID":1,"ReqType":2,"PreviewMode":3,"EncodeCh":4})", R"({"Code":3,"Data":"null"})"},
      {762, R"({"curCovert":[8]})", R"({"Code":1,"Data":"null"})"},
      {762, R"({"curCovert":[8],"curPreRight":[15]})", R"({"Code":0,"Data":"null"})"},
      {50005, R"({"Channel":300})", "-1"},
      {9, "{}", R"({"Code":1,"Data":"null"})"},
      {10, R"({"chArr":[0]})", R"({"Code":1,"Data":"null"})"},
  };
  // The rows run in order on one grid, with panes 0 and 2 playing and 1 and 3 idle, and their
  // effects add up. The checks after the loop look at what the whole sequence leaves, so moving or
  // adding a row can change them.
  for (const Case& c : cases) {
    std::string data = c.data;
    // The six characters of "ID":1 are replaced by the id of the test's device, which is known
    // only when the test runs. Rows without that text are sent as written.
    if (const size_t at = data.find(R"("ID":1)"); at != std::string::npos) data.replace(at, 6, R"("ID":)" + id);
    std::string answer = c.answer;
    // JSON answers end in a newline and bare codes such as -1 do not; the table leaves it out and
    // it is added here.
    if (answer.front() == '{') answer += "\n";
    EXPECT_EQ(Preview(c.sub, data), answer) << c.sub << " " << c.data;
  }
  CBasicVideoDlg& pane0 = *Grid().Pane(0);
  EXPECT_EQ(pane0.Stream().actualProportion, 1);
  // Command 17 asks for sound on the grid, but only the selected pane opens it. Pane 2 plays too
  // and just keeps the wish, as the next two lines check.
  EXPECT_EQ(pane0.Sound().open, 1) << "the selected pane is heard";
  EXPECT_EQ(Grid().Pane(2)->Sound().open, 0);
  EXPECT_EQ(Grid().Pane(2)->Sound().wanted, 1);
  // The volume reaches idle panes as well, so it is in place when they start.
  EXPECT_EQ(Grid().Pane(3)->Sound().volume, 40);
  // Commands 29 and 117 were each sent twice, and the grid must end with both of its modes off.
  EXPECT_FALSE(Grid().ZoomAll());
  EXPECT_FALSE(Grid().RegionDrawAll());
  EXPECT_EQ(Grid().Pane(1)->Stream().fisheyeMode, 0) << "an idle pane keeps its mode";
  EXPECT_EQ(Grid().Pane(2)->Stream().fisheyeMode, 2);
  // 80 is the "DelayTime" sent by command 114; pane 1 below still has 200, which that command did
  // not touch.
  EXPECT_EQ(pane0.Stream().cushionDepth, 80);
  EXPECT_EQ(Grid().Pane(1)->Stream().cushionDepth, 200) << "devType 4: pane 0 only";
  // The list of zeros turned automatic reconnecting off, on this idle pane too. The empty command
  // before it was refused.
  EXPECT_EQ(Grid().Pane(3)->Stream().autoConnect, 0);
  // From the second 146 row. The first one was refused as a whole because it also named pane 8,
  // which does not exist.
  EXPECT_EQ(Grid().Pane(1)->Loading().wanted.load(), 1);
  // 8 is 1 << 3: the bit number is the pane index.
  EXPECT_EQ(Grid().Pane(3)->Stream().masked, 1) << "bit 3 of curCovert masks pane 3";
  EXPECT_EQ(Grid().Pane(1)->Stream().masked, 0);
  std::vector<KxNetTestCall> modes;
  for (const KxNetTestCall& call : CallsSince("KxNetSimpleCmd"))
    if (call.arg1 == 336) modes.push_back(call);
  // The one row with command 336 must lead to exactly one call with that number into the net
  // library, not to one for each pane.
  EXPECT_EQ(modes.size(), 1u);

  // Switching the stream restarts only the panes that play.
  Preview(8, R"({"ID":)" + id + R"(,"chnArr":[0,1],"StreamTypeArr":[0,0]})");
  EXPECT_EQ(pane0.Stream().streamType, 0);
  EXPECT_TRUE(Playing(0));
  // Pane 1 was named in the switch but was idle, and changing its stream must not start it.
  EXPECT_FALSE(Playing(1));

  // Snapshots and recordings answer per pane, a bad index as its failure.
  Json::Value shot = Parse(Preview(9, R"({"chArr":[0,12]})"));
  // The command as a whole succeeds although pane 12 does not exist; that failure shows in the
  // second entry alone.
  EXPECT_EQ(shot["Code"], 0);
  EXPECT_EQ(shot["Data"].size(), 2u);
  EXPECT_EQ(shot["Data"][1]["Code"], 3);
  EXPECT_TRUE(shot.isMember("Path"));
  Json::Value start = Parse(Preview(10, R"({"Record":true,"chArr":[0]})"));
  EXPECT_EQ(start["Code"], 0);
  // The start of a recording answers without a path; the stop below is where the page gets it.
  EXPECT_FALSE(start.isMember("Path"));
  EXPECT_TRUE(Grid().TimerRunning(TIMER_RECORD_ROTATE));
  Json::Value stop = Parse(Preview(10, R"({"Record":false,"chArr":[0]})"));
  EXPECT_TRUE(stop.isMember("Path"));
  // The rotation timer runs while a recording does and has to stop with the last one, here pane 0.
  EXPECT_FALSE(Grid().TimerRunning(TIMER_RECORD_ROTATE));

  Json::Value closed = Parse(Preview(7, R"({"chnArr":[0,2,5]})"));
  EXPECT_EQ(closed, Parse(R"({"Code":0,"Data":[{"Channel":0,"Code":0},{"Channel":2,"Code":0},
                              {"Channel":5,"Code":3}]})"));
  EXPECT_FALSE(Playing(0));
  // No list closes nothing, and the answer still carries an empty list and not "null".
  EXPECT_EQ(Preview(7, "{}"), R"({"Code":0,"Data":[]})"
                              "\n");
}

// A user of a shared install cannot write the settings file beside the
// control: the page's folders still hold for the session, and a snapshot
// lands in the page's capture folder.
TEST_F(GridPage, ASnapshotLandsInThePagesFolderWhenTheSettingsFileIsReadOnly) {
  // The file starts with a switch time of 7 while the page will send 20, so a write that got
  // through would show in the text.
  const std::string cfg = platform.SettingsFile(), content = "[SWITCHTIME]\nSwitchTime=7\n";
  std::ofstream(cfg, std::ios::binary) << content;
  ASSERT_EQ(::chmod(cfg.c_str(), 0444), 0);
  // Code 4 reports the failed save, but the folders and the picture type sent with it must still
  // take effect, which the rest of the test checks.
  EXPECT_EQ(Send(R"({"MainType":1,"Data":{"ClientIndex":0,"Path":{"Floder":"KxVideo","Record":"Record",)"
                 R"("Capture":"Capture","Download":"Download","RecFileType":4,"SwitchTime":20,"CapFileType":1}}})"),
            R"({"Code":4,"Data":"null"})"
            "\n");
  Layout(R"({"videoNums":4,"showMode":1})");
  Preview(6, R"({"ID":)" + std::to_string(deviceId) + R"(,"chnArr":[0]})");
  // The snapshot needs a picture, so the test stops here if pane 0 has not shown one.
  ASSERT_TRUE(Shown(*Grid().Pane(0)));

  Json::Value shot = Parse(Preview(9, R"({"chArr":[0]})"));
  // rfind with start 0 matches at the very beginning or not at all, so this asks whether the path
  // starts with the folder.
  EXPECT_EQ(shot["Path"].asString().rfind("C:\\KxVideo\\Capture\\Preview\\", 0), 0u) << shot;
  ASSERT_EQ(shot["Data"][0]["Code"], 0) << shot;
  const std::string url = shot["Data"][0]["Url"].asString();
  EXPECT_EQ(url.rfind("C:\\KxVideo\\Capture\\", 0), 0u) << url;
  EXPECT_EQ(url.substr(url.size() - 4), ".png") << "the page's picture type";
  // Drops the three characters "C:\" and turns the separators round, since the test's drive takes
  // paths relative to its root with forward slashes.
  std::string relative = url.substr(3);
  for (char& c : relative)
    if (c == '\\') c = '/';
  EXPECT_TRUE(platform.drive.Exists(relative)) << relative;
  std::ifstream in(cfg, std::ios::binary);
  // Compared byte for byte: the session's settings must not have reached the file in part either.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << "the file is left as it was";
}

TEST_F(GridPage, ChannelOverlayAndDisplayTimers) {
  Layout(R"({"videoNums":4,"showMode":1})");
  const std::string id = std::to_string(deviceId);
  // All four panes play, so a missing overlay further down cannot be blamed on an idle pane.
  Preview(6, R"({"ID":)" + id + R"(,"chnArr":[0,1,2,3]})");
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Shown(*Grid().Pane(i))) << i;

  struct Overlay {
    const char* command;
    const char* answer;
  } overlays[] = {
      {R"({"MainType":610,"SubType":213,"Data":{"Channel":1,"bshow":true,"r":255,"g":0,"b":0}})",
       R"({"Code":0,"Data":"null"})"
       "\n"},
      {R"({"MainType":610,"SubType":213,"Data":{"Channel":1,"bshow":true,"r":255}})", R"({"Code":3,"Data":"null"})"
                                                                                      "\n"},
      {R"({"MainType":610,"SubType":213,"Data":{"Channel":8,"bshow":true,"r":1,"g":1,"b":1}})", "-1"},
  };
  // The second command lacks "g" and "b" and is answered with Code 3; the third is complete but
  // names pane 8 of a grid of four, which gives -1.
  for (const Overlay& o : overlays) EXPECT_EQ(Send(o.command), o.answer) << o.command;

  // Bit rate and frame rate on; the overlays appear at the next ticks.
  EXPECT_EQ(Send(R"({"MainType":44,"Data":{"Flag":1,"Interval":0,"chnArr":[1,2]}})"), "-1");
  // No "chnArr" here, so the display goes to pane 0. The answer -1 says nothing about success:
  // these commands give it when they take effect too, so the checks below go by the grid's state.
  EXPECT_EQ(Send(R"({"MainType":133,"SubType":134,"Data":{"Flag":true,"Interval":50}})"), "-1");
  EXPECT_EQ(Send(R"({"MainType":123,"Data":{"Flag":1,"Interval":50,"chnArr":[3]}})"), "-1");
  EXPECT_EQ(Send(R"({"MainType":44,"Data":{"Flag":1,"Interval":50,"chnArr":[9]}})"), "-1");
  // The two are panes 1 and 2 from the first command; pane 9 was not added.
  EXPECT_EQ(Grid().Displays().bitRate.size(), 2u) << "a pane that does not exist is refused";
  EXPECT_TRUE(Grid().TimerRunning(TIMER_BITRATE));
  // The overlays are looked up by their code, because the slot a code is kept in is up to PaneOsd.
  const int bitRateSlot = PaneOsd::SlotOfCode(208), rateSlot = PaneOsd::SlotOfCode(180704),
            sizeSlot = PaneOsd::SlotOfCode(171218);
  ASSERT_TRUE(PumpUntil(
      [&] {
        // The timers follow the stepped clock, so time has to be moved in every round of the wait;
        // 100 ms is more than the 50 ms interval set above.
        platform.AdvanceTime(std::chrono::milliseconds(100));
        return Grid().Pane(2)->Osd().m_slots[bitRateSlot].shown && Grid().Pane(0)->Osd().m_slots[rateSlot].shown &&
               Grid().Pane(3)->Osd().m_slots[sizeSlot].shown;
      },
      std::chrono::seconds(10)));
  // The bit rate was asked for on panes 1 and 2, so pane 0 must not show it, although its frame
  // rate is on.
  EXPECT_FALSE(Grid().Pane(0)->Osd().m_slots[bitRateSlot].shown);
  EXPECT_GT(Grid().Pane(2)->Stream().bitRate, 0u);

  // A split change while the timers run drops the panes it removed.
  Preview(58, R"({"ShowMode":2})");
  EXPECT_EQ(Grid().PaneCount(), 6);
  // Pane 5 exists only in the six-pane split, which makes it the one that the next change deletes
  // while it is still listed.
  Send(R"({"MainType":44,"Data":{"Flag":1,"Interval":50,"chnArr":[3,5]}})");
  EXPECT_EQ(Grid().Displays().bitRate.count(5), 1u);
  Preview(58, R"({"ShowMode":1})");
  EXPECT_EQ(Grid().PaneCount(), 4);
  // Removal from the set is looked for after a few timer rounds: 200 ms at an interval of 50.
  // Those rounds must also get past the deleted pane's index without using it.
  platform.AdvanceTime(std::chrono::milliseconds(200));
  page->Pump();
  EXPECT_EQ(Grid().Displays().bitRate.count(5), 0u);
  // Panes 1, 2 and 3 are still listed, so the timer must go on.
  EXPECT_TRUE(Grid().TimerRunning(TIMER_BITRATE));

  // Off: the bit rate goes at once, the frame rate of the selected pane
  // when its set empties; the timers stop.
  Send(R"({"MainType":44,"Data":{"Flag":0,"Interval":50,"chnArr":[1,2,3]}})");
  EXPECT_FALSE(Grid().Pane(2)->Osd().m_slots[bitRateSlot].shown);
  // Switching off also resets the measured value, so an old rate is not left behind.
  EXPECT_EQ(Grid().Pane(2)->Stream().bitRate, 0u);
  EXPECT_FALSE(Grid().TimerRunning(TIMER_BITRATE));
  Send(R"({"MainType":133,"SubType":134,"Data":{"Flag":false,"Interval":50}})");
  // Pane 0 was the only one with a frame rate display, so turning it off empties the set and ends
  // the timer.
  EXPECT_FALSE(Grid().TimerRunning(TIMER_FRAMERATE));
  EXPECT_FALSE(Grid().Pane(0)->Osd().m_slots[rateSlot].shown);
  Send(R"({"MainType":123,"Data":{"Flag":0,"Interval":50,"chnArr":[3]}})");
  // The same for the picture size, whose only pane was 3; each of the three displays has its own
  // timer.
  EXPECT_FALSE(Grid().TimerRunning(TIMER_PICSIZE));
}

}  // namespace
