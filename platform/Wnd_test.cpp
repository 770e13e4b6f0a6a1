// Message maps: each message reaches its handler with its parameters
// unpacked, derived tables fall back to their base's, and everything else
// reaches DefWindowProc; an object deleted inside its own message is not
// touched again, nor is one whose handler threw.
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_PANE_PING = WM_USER + 4;

class CPane : public CWnd {
 public:
  std::vector<std::string> calls;

 protected:
  const MessageMap& GetMessageMap() const override { return kMessages; }
  LRESULT DefWindowProc(UINT msg, WPARAM, LPARAM) override {
    if (msg >= WM_USER || msg == WM_TIMER || msg == WM_KEYUP) calls.push_back("default " + std::to_string(msg));
    return 0;
  }
  void Log(const std::string& text) { calls.push_back(text); }

  static const MessageMap kMessages;
  void OnTimer(UINT_PTR id) {
    Log("timer " + std::to_string(id));
    Default();  // ends with the default handling
  }
  void OnSize(UINT type, int cx, int cy) {
    Log("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
  }
  void OnLButtonDown(UINT flags, POINT p) { Log("ldown " + std::to_string(flags) + " " + Point(p)); }
  void OnLButtonUp(UINT, POINT p) { Log("lup " + Point(p)); }
  void OnLButtonDblClk(UINT, POINT p) { Log("ldbl " + Point(p)); }
  void OnRButtonDown(UINT, POINT p) { Log("rdown " + Point(p)); }
  void OnMouseMove(UINT, POINT p) { Log("move " + Point(p)); }
  BOOL OnMouseWheel(UINT flags, short delta, POINT p) {
    Log("wheel " + std::to_string(flags) + " " + std::to_string(delta) + " " + Point(p));
    return TRUE;
  }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) {
    Log("key " + std::to_string(key) + " " + std::to_string(repeat) + " " + std::to_string(flags));
  }
  LRESULT OnPing(WPARAM w, LPARAM l) {
    Log("ping " + std::to_string(w) + " " + std::to_string(l));
    return 99;
  }
  void OnDestroy() { Log("destroy"); }

 private:
  static std::string Point(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

const MessageMap CPane::kMessages{&CWnd::kMessages,
                                  {
                                      on::Timer(&CPane::OnTimer),
                                      on::Size(&CPane::OnSize),
                                      on::LButtonDown(&CPane::OnLButtonDown),
                                      on::LButtonUp(&CPane::OnLButtonUp),
                                      on::LButtonDblClk(&CPane::OnLButtonDblClk),
                                      on::RButtonDown(&CPane::OnRButtonDown),
                                      on::MouseMove(&CPane::OnMouseMove),
                                      on::MouseWheel(&CPane::OnMouseWheel),
                                      on::KeyDown(&CPane::OnKeyDown),
                                      on::Message(WM_PANE_PING, &CPane::OnPing),
                                      on::Destroy(&CPane::OnDestroy),
                                  }};

// A pane that answers pings itself and keeps the rest of its base's table.
class CQuietPane : public CPane {
 protected:
  const MessageMap& GetMessageMap() const override { return kMessages; }
  static const MessageMap kMessages;
  LRESULT OnQuietPing(WPARAM, LPARAM) {
    calls.push_back("quiet ping");
    return 1;
  }
};

const MessageMap CQuietPane::kMessages{&CPane::kMessages, {on::Message(WM_PANE_PING, &CQuietPane::OnQuietPing)}};

LPARAM Words(int low, int high) { return static_cast<LPARAM>((high & 0xFFFF) << 16 | (low & 0xFFFF)); }

TEST(MessageMap, EachMessageReachesItsHandlerUnpacked) {
  const struct {
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT result;
    std::vector<std::string> calls;
  } cases[] = {
      {WM_TIMER, 120, 0, 0, {"timer 120", "default 275"}},
      {WM_SIZE, 0, Words(640, 480), 0, {"size 0 640x480"}},
      {WM_LBUTTONDOWN, 1, Words(-5, 7), 0, {"ldown 1 -5,7"}},  // coordinates are signed
      {WM_LBUTTONUP, 0, Words(3, -2), 0, {"lup 3,-2"}},
      {WM_LBUTTONDBLCLK, 1, Words(10, 20), 0, {"ldbl 10,20"}},
      {WM_RBUTTONDOWN, 2, Words(1, 2), 0, {"rdown 1,2"}},
      {WM_MOUSEMOVE, 0, Words(300, 200), 0, {"move 300,200"}},
      {WM_MOUSEWHEEL, static_cast<WPARAM>(Words(8, -120)), Words(50, 60), 1, {"wheel 8 -120 50,60"}},
      {WM_KEYDOWN, VK_ESCAPE, Words(1, 0x0001), 0, {"key 27 1 1"}},
      {WM_PANE_PING, 4, -1, 99, {"ping 4 -1"}},
      {WM_USER + 50, 0, 0, 0, {"default 1074"}},  // not in the table
      {WM_KEYUP, VK_ESCAPE, 0, 0, {"default 257"}},
  };
  CPane pane;
  ASSERT_TRUE(pane.CreatePlatform(WindowParams{}));
  for (const auto& c : cases) {
    pane.calls.clear();
    EXPECT_EQ(pane.SendMessage(c.msg, c.w, c.l), c.result) << c.msg;
    EXPECT_EQ(pane.calls, c.calls) << c.msg;
  }
  pane.calls.clear();
  pane.DestroyWindow();
  EXPECT_EQ(pane.calls, (std::vector<std::string>{"destroy"}));
  EXPECT_EQ(pane.GetSafeHwnd(), nullptr);
}

TEST(MessageMap, DerivedTablesComeFirstThenTheBase) {
  CQuietPane pane;
  ASSERT_TRUE(pane.CreatePlatform(WindowParams{}));
  EXPECT_EQ(pane.SendMessage(WM_PANE_PING, 4, 0), 1);
  pane.PostMessage(WM_TIMER, 3);
  PumpMessages();
  EXPECT_EQ(pane.calls, (std::vector<std::string>{"quiet ping", "timer 3", "default 275"}));
}

// A class that keeps its own WindowProc, as older windows do, still reaches
// its table through the base.
class CSwitchPane : public CPane {
 public:
  int early = 0;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_PANE_PING) ++early;
    return CPane::WindowProc(msg, w, l);
  }
};

TEST(MessageMap, WindowProcOverridesStillWork) {
  CSwitchPane pane;
  ASSERT_TRUE(pane.CreatePlatform(WindowParams{}));
  EXPECT_EQ(pane.SendMessage(WM_PANE_PING, 1, 2), 99);
  EXPECT_EQ(pane.early, 1);
  EXPECT_EQ(pane.calls, (std::vector<std::string>{"ping 1 2"}));
}

// A handler may run a loop (a menu, a dialog) in which the page deletes the
// window's object. Here the loop runs inside a message the window sent itself
// from another of its messages: neither message touches the object on its
// way out (the sanitizer builds see any access), and a window that outlives
// the nested message still hands its own message on with Default().
constexpr UINT WM_OUTER = WM_USER + 10;
constexpr UINT WM_INNER = WM_USER + 11;

class CLoopPane : public CWnd {
 public:
  const std::function<void()>* loop = nullptr;  // outlives the pane
  std::vector<UINT>* defaults = nullptr;

 protected:
  const MessageMap& GetMessageMap() const override { return kMessages; }
  LRESULT DefWindowProc(UINT msg, WPARAM, LPARAM) override {
    defaults->push_back(msg);
    return 7;
  }
  static const MessageMap kMessages;
  LRESULT OnOuter(WPARAM, LPARAM) {
    const HWND self = m_hWnd;
    ::SendMessageW(self, WM_INNER, 0, 0);
    if (!IsWindow(self)) return 1;  // gone with its object
    return Default();
  }
  LRESULT OnInner(WPARAM, LPARAM) {
    (*loop)();
    return 0;
  }
};

const MessageMap CLoopPane::kMessages{
    &CWnd::kMessages, {on::Message(WM_OUTER, &CLoopPane::OnOuter), on::Message(WM_INNER, &CLoopPane::OnInner)}};

TEST(WindowProcedure, AnObjectDeletedInsideItsOwnMessageIsNotTouchedAgain) {
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted inside" : "kept");
    std::vector<UINT> defaults;
    auto* pane = new CLoopPane;
    const std::function<void()> loop = [&] {
      if (deleted) delete pane;
    };
    pane->loop = &loop;
    pane->defaults = &defaults;
    ASSERT_TRUE(pane->CreatePlatform(WindowParams{}));
    const HWND window = pane->GetSafeHwnd();
    defaults.clear();
    EXPECT_EQ(::SendMessageW(window, WM_OUTER, 0, 0), deleted ? 1 : 7);
    EXPECT_EQ(IsWindow(window) != 0, !deleted);
    if (deleted) continue;
    EXPECT_EQ(defaults, (std::vector<UINT>{WM_OUTER})) << "the outer message, not the nested one";
    delete pane;
  }
}

// A handler that throws, caught by whoever sent the message, leaves no frame
// of its own behind: the window takes its next message and is deleted
// without reaching into a stack that is gone, and an object deleted before
// the throw is not touched on the way out (the sanitizer builds see either).
TEST(WindowProcedure, AHandlerThatThrowsLeavesNoFrameBehind) {
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted, then thrown" : "thrown");
    std::vector<UINT> defaults;
    auto* pane = new CLoopPane;
    bool fail = true;
    const std::function<void()> loop = [&] {
      if (!fail) return;
      if (deleted) delete pane;
      throw std::runtime_error("the handler failed");
    };
    pane->loop = &loop;
    pane->defaults = &defaults;
    ASSERT_TRUE(pane->CreatePlatform(WindowParams{}));
    const HWND window = pane->GetSafeHwnd();
    EXPECT_THROW(::SendMessageW(window, WM_OUTER, 0, 0), std::runtime_error);
    EXPECT_EQ(IsWindow(window) != 0, !deleted);
    if (deleted) continue;
    fail = false;
    defaults.clear();
    EXPECT_EQ(::SendMessageW(window, WM_OUTER, 0, 0), 7);
    EXPECT_EQ(defaults, (std::vector<UINT>{WM_OUTER}));
    delete pane;
  }
}

}  // namespace
