// Mouse input: which window gets it, capture, double clicks, leaving, the
// cursor a window chooses, and the cursor clip.
#include <gtest/gtest.h>

#include "platform/Window.h"

namespace {

using namespace std::chrono_literals;

// A window that records the mouse messages it gets. The handler captures `this`, so an instance
// must stay where it was built, and the log must outlive it.
struct Logged {
  HWND hwnd = nullptr;
  std::vector<std::pair<UINT, POINT>>* log;
  HCURSOR cursor = nullptr;  // set in WM_SETCURSOR when not null

  Logged(HWND parent, RECT r, std::vector<std::pair<UINT, POINT>>* l, bool visible = true) : log(l) {
    WindowParams p;
    p.parent = parent;
    p.rect = r;
    p.visible = visible;
    hwnd = CreatePlatformWindow(p, [this](HWND h, UINT msg, WPARAM w, LPARAM lp) -> LRESULT {
      if (msg == WM_SETCURSOR && cursor) {
        SetCursor(cursor);
        return TRUE;
      }
      // The wheel is kept out of this range because its lParam holds screen coordinates; the next
      // branch logs its signed delta in x instead.
      if (msg >= WM_MOUSEMOVE && msg <= WM_MOUSELEAVE && msg != WM_MOUSEWHEEL)
        log->push_back({msg, PointFromLParam(lp)});
      if (msg == WM_MOUSEWHEEL) log->push_back({msg, POINT{static_cast<short>(HighWord(w)), 0}});
      // Logged messages still reach the default handling, which the tests rely on for passing the
      // wheel and WM_SETCURSOR up to the parent.
      return DefWindowProcW(h, msg, w, lp);
    });
  }
  ~Logged() { DestroyWindow(hwnd); }
};

// Three nested windows, with the logs declared first so that they outlive the windows writing to
// them. In root client coordinates the root covers 200 x 200, the pane runs from (10,10) to
// (110,110) and inner from (30,30) to (70,70). Members are destroyed in reverse order, so children
// go before their parents.
struct MouseTest : ::testing::Test {
  std::shared_ptr<TestClock> clockPtr = std::make_shared<TestClock>();
  TestClock& clock = *clockPtr;
  std::vector<std::pair<UINT, POINT>> rootLog, paneLog, innerLog;
  Logged root{nullptr, {100, 50, 300, 250}, &rootLog};
  Logged pane{root.hwnd, {10, 10, 110, 110}, &paneLog};
  Logged inner{pane.hwnd, {20, 20, 60, 60}, &innerLog};
  void SetUp() override { SetClock(clockPtr); }
  // The clock, capture and cursor clip live outside the fixture and would leak into the next test.
  // This runs before the windows are destroyed, so WM_CAPTURECHANGED still finds its window.
  void TearDown() override {
    SetClock(nullptr);
    ReleaseCapture();
    ClipCursor(nullptr);
  }
  void Click(POINT p, MouseButton b = MouseButton::Left) {
    InjectMouseButton(root.hwnd, b, true, p);
    InjectMouseButton(root.hwnd, b, false, p);
  }
};

TEST_F(MouseTest, TheDeepestVisibleWindowGetsTheClickInItsCoordinates) {
  Click({35, 35});
  ASSERT_EQ(innerLog.size(), 2u);
  EXPECT_EQ(innerLog[0].first, WM_LBUTTONDOWN);
  // 35 less the pane's offset of 10 and inner's 20 leaves 5; with inner hidden, the pane gets 25.
  EXPECT_EQ(innerLog[0].second, (POINT{5, 5}));
  EXPECT_TRUE(paneLog.empty());
  ShowWindow(inner.hwnd, SW_HIDE);
  clock.Advance(1s);
  Click({35, 35}, MouseButton::Right);
  ASSERT_EQ(paneLog.size(), 2u);
  EXPECT_EQ(paneLog[0].first, WM_RBUTTONDOWN);
  EXPECT_EQ(paneLog[0].second, (POINT{25, 25}));
  Click({150, 150});
  EXPECT_EQ(rootLog.size(), 2u);
  EXPECT_EQ(WindowFromPointIn(root.hwnd, POINT{5000, 5000}), nullptr);
}

TEST_F(MouseTest, CaptureKeepsTheDrag) {
  // No capture is set yet, so this press reaches the pane by hit test; with the move and the
  // release it makes the three entries expected below.
  InjectMouseButton(root.hwnd, MouseButton::Left, true, {15, 15});
  SetCapture(pane.hwnd);
  InjectMouseMove(root.hwnd, {180, 190});  // far outside the pane
  InjectMouseButton(root.hwnd, MouseButton::Left, false, {180, 190});
  ASSERT_EQ(paneLog.size(), 3u);
  EXPECT_EQ(paneLog[1].first, WM_MOUSEMOVE);
  // Still in pane coordinates, although outside its 100 x 100 area: 180 - 10 and 190 - 10.
  EXPECT_EQ(paneLog[1].second, (POINT{170, 180}));
  EXPECT_EQ(paneLog[2].first, WM_LBUTTONUP);
  EXPECT_TRUE(rootLog.empty());
  ReleaseCapture();
  InjectMouseMove(root.hwnd, {180, 190});
  EXPECT_EQ(rootLog.size(), 1u);
}

TEST_F(MouseTest, DoubleClickOnlyInsideTimeAndDistance) {
  struct Case {
    const char* name;
    std::chrono::milliseconds gap;
    POINT second;
    bool dbl;
  } cases[] = {
      {"quick, same place", 100ms, {35, 35}, true}, {"at the time limit", 500ms, {35, 35}, true},
      {"too slow", 501ms, {35, 35}, false},         {"two pixels off", 100ms, {37, 33}, true},
      {"three pixels off", 100ms, {38, 35}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Longer than the double-click time, so the last press of one case can't pair with the first
    // of the next.
    clock.Advance(2s);
    innerLog.clear();
    Click({35, 35});
    clock.Advance(c.gap);
    Click(c.second);
    ASSERT_EQ(innerLog.size(), 4u);
    // Entries are press, release, press, release, so index 2 is the second press. The box of 4
    // allows 2 pixels each way: (37,33) is off by 2 and -2 and pairs, (38,35) is off by 3 and
    // doesn't.
    EXPECT_EQ(innerLog[2].first, c.dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
  }
  // The input's own stamps judge when the host gives them: a press handled
  // late is still the second of a double click, and one handled at once
  // but pressed too late is not (stamps wrap around).
  struct Stamped {
    const char* name;
    std::uint32_t first, second;
    bool dbl;
  } stamped[] = {
      {"handled late, pressed quickly", 1000, 1100, true},
      {"pressed too late", 1000, 1501, false},
      {"across the wrap", 0xFFFFFF00u, 0x00000064u, true},
  };
  for (const auto& c : stamped) {
    SCOPED_TRACE(c.name);
    clock.Advance(2s);
    innerLog.clear();
    InjectMouseButton(root.hwnd, MouseButton::Left, true, {35, 35}, c.first);
    InjectMouseButton(root.hwnd, MouseButton::Left, false, {35, 35}, c.first + 10);
    // The process clock is set to suggest the opposite answer, so a case passes only if the stamps
    // decide. Across the wrap, 0x64 - 0xFFFFFF00 is 0x164 in 32 bits, or 356 ms, which is within
    // 500.
    clock.Advance(c.dbl ? 2s : 0ms);
    InjectMouseButton(root.hwnd, MouseButton::Left, true, {35, 35}, c.second);
    InjectMouseButton(root.hwnd, MouseButton::Left, false, {35, 35}, c.second + 10);
    ASSERT_EQ(innerLog.size(), 4u);
    EXPECT_EQ(innerLog[2].first, c.dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
  }
  // A third quick press starts a new pair.
  clock.Advance(2s);
  innerLog.clear();
  Click({30, 30});
  Click({30, 30});
  Click({30, 30});
  EXPECT_EQ(innerLog[4].first, WM_LBUTTONDOWN);
}

TEST_F(MouseTest, TheCursorComesFromSetCursorOrTheWindowDefault) {
  inner.cursor = LoadCursorW(nullptr, IDC_HAND);
  InjectMouseMove(root.hwnd, {35, 35});
  EXPECT_EQ(CursorId(GetCursor()), IDC_HAND);
  InjectMouseMove(root.hwnd, {15, 15});  // the pane leaves it to the default
  EXPECT_EQ(CursorId(GetCursor()), IDC_ARROW);
  SetWindowCursor(pane.hwnd, LoadCursorW(nullptr, IDC_CROSS));
  InjectMouseMove(root.hwnd, {16, 16});
  EXPECT_EQ(CursorId(GetCursor()), IDC_CROSS);
  // A parent that answers TRUE decides for children that leave it to the default.
  inner.cursor = nullptr;
  // The pane still has its cross cursor, yet the root's answer wins: the parents are asked before
  // a window default applies.
  root.cursor = LoadCursorW(nullptr, IDC_WAIT);
  InjectMouseMove(root.hwnd, {35, 35});
  EXPECT_EQ(CursorId(GetCursor()), IDC_WAIT);
  EXPECT_EQ(LoadCursorW(nullptr, 12345), nullptr);
}

TEST_F(MouseTest, LeaveIsPostedOnceWhenTheMouseGoes) {
  InjectMouseMove(root.hwnd, {35, 35});
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = inner.hwnd;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  InjectMouseMove(root.hwnd, {36, 36});
  // Leaving inner posts the message and ends the tracking, so the second visit, made without a new
  // TrackMouseEvent, adds none.
  InjectMouseMove(root.hwnd, {150, 150});
  InjectMouseMove(root.hwnd, {35, 35});
  InjectMouseMove(root.hwnd, {150, 150});
  // WM_MOUSELEAVE is posted, not sent, so it isn't in the log until the queue is pumped.
  PumpMessages();
  int leaves = 0;
  for (auto& [msg, p] : innerLog) leaves += msg == WM_MOUSELEAVE;
  EXPECT_EQ(leaves, 1);
}

TEST_F(MouseTest, WheelGoesUpToAParentAndTheClipHoldsTheCursor) {
  InjectMouseWheel(root.hwnd, {35, 35}, -240);
  ASSERT_EQ(innerLog.size(), 1u);
  EXPECT_EQ(static_cast<short>(innerLog[0].second.x), -240);
  EXPECT_EQ(rootLog.size(), 1u);  // passed up by the default handling
  RECT clip{100, 50, 150, 100};   // the root's top-left 50 x 50 on the screen
  ClipCursor(&clip);
  InjectMouseMove(root.hwnd, {120, 120});
  POINT pos;
  GetCursorPos(&pos);
  // Client (120,120) is screen (220,170); the clip's right and bottom edges are exclusive, so the
  // cursor stops at 149 and 99.
  EXPECT_EQ(pos, (POINT{149, 99}));
  POINT client = pos;
  ScreenToClient(root.hwnd, &client);
  EXPECT_EQ(client, (POINT{49, 49}));
  ClientToScreen(root.hwnd, &client);
  EXPECT_EQ(client, pos);
}

}  // namespace
