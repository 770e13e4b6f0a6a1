#include "platform/Mouse.h"

#include <utility>
#include <cstdlib>
#include <mutex>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/CursorImage.h"
#include "platform/Dc.h"
#include "platform/MenuTrack.h"
#include "platform/MessageQueue.h"
#include "platform/WindowPos.h"
#include "platform/WindowTree.h"

namespace {

constexpr UINT kDoubleClickMs = 500;
constexpr int kDoubleClickBox = 4;

struct Press {
  HWND hwnd = nullptr;
  MouseButton button = MouseButton::Left;
  POINT screen{};
  ClockTime when{};
  std::optional<std::uint32_t> inputMs;  // the host's stamp, when it gave one
  bool valid = false;
};

std::mutex g_mouseMu;
HWND g_capture = nullptr;
HWND g_tracked = nullptr;  // TrackMouseEvent's window
WPARAM g_buttons = 0;      // MK_* of the buttons held
WPARAM g_keys = 0;         // MK_SHIFT and MK_CONTROL while held
Press g_lastPress;

WPARAM ButtonFlag(MouseButton b) {
  return b == MouseButton::Left ? MK_LBUTTON : b == MouseButton::Right ? MK_RBUTTON : MK_MBUTTON;
}

UINT ButtonMessage(MouseButton b, bool down, bool dbl) {
  const UINT base = b == MouseButton::Left ? WM_LBUTTONDOWN : b == MouseButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  return dbl ? base + 2 : down ? base : base + 1;
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The window the event goes to: the capture, else the one under the point
// (see platform/Mouse.h, and the topmost windows of platform/WindowPos.h):
// in a topmost top-level window first (newest raised on top), then in root.
HWND Target(HWND root, POINT screen) {
  HWND capture = GetCapture();
  if (capture && IsWindow(capture)) return capture;
  std::vector<HWND> tops;
  GetTopLevelWindows(&tops);
  for (auto it = tops.rbegin(); it != tops.rend() && IsWindowTopmost(*it); ++it)
    if (HWND hit = WindowFromPointIn(*it, screen)) return hit;
  return WindowFromPointIn(root, screen);
}

void LeaveTracked(HWND now) {
  HWND left = nullptr;
  {
    std::lock_guard lock(g_mouseMu);
    if (g_tracked && g_tracked != now) left = std::exchange(g_tracked, nullptr);
  }
  if (left) PostMessageW(left, WM_MOUSELEAVE, 0, 0);
}

POINT ToScreen(HWND root, POINT client) {
  ClientToScreen(root, &client);
  SetCursorPos(client.x, client.y);  // kept inside ClipCursor's rectangle
  GetCursorPos(&client);
  return client;
}

void Deliver(HWND root, UINT msg, POINT screen, WPARAM extra = 0) {
  if (RouteMouseToMenu(msg, screen)) return;
  HWND target = Target(root, screen);
  LeaveTracked(target);
  if (!target) return;
  if (!GetCapture()) SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MakeLParam(HTCLIENT, msg));
  WPARAM keys;
  {
    std::lock_guard lock(g_mouseMu);
    keys = g_buttons | g_keys;
  }
  if (msg == WM_MOUSEWHEEL) {
    SendMessageW(target, msg, keys | extra << 16, MakeLParam(screen.x, screen.y));
    return;
  }
  POINT client = screen;
  ScreenToClient(target, &client);
  SendMessageW(target, msg, keys, MakeLParam(client.x, client.y));
}

// The time between two presses: by the input's stamps when both have one
// (milliseconds that wrap around), else by the process clock.
bool QuickEnough(const Press& last, ClockTime now, std::optional<std::uint32_t> inputMs) {
  if (last.inputMs && inputMs) return static_cast<std::uint32_t>(*inputMs - *last.inputMs) <= kDoubleClickMs;
  return now - last.when <= std::chrono::milliseconds(kDoubleClickMs);
}

}  // namespace

HWND WindowFromPointIn(HWND root, POINT screen) {
  RECT r;
  if (!IsWindowVisible(root) || !GetWindowRect(root, &r) || !Contains(r, screen)) return nullptr;
  // A static control lets the mouse through to what lies under it, as the
  // system's does: a video pane gets the mouse over its picture.
  if (GetWindowClassName(root) == "Static") return nullptr;
  std::vector<HWND> children;
  GetChildWindows(root, &children);
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (HWND hit = WindowFromPointIn(*it, screen)) return hit;
  // A static control is transparent to the mouse: its parent gets the
  // input, as Windows' hit test (HTTRANSPARENT) does.
  if (GetWindowClassName(root) == "Static" && GetParent(root)) return nullptr;
  return root;
}

void InjectMouseMove(HWND root, POINT client) { Deliver(root, WM_MOUSEMOVE, ToScreen(root, client)); }

void InjectMouseButton(HWND root, MouseButton button, bool down, POINT client, std::optional<std::uint32_t> inputMs) {
  const POINT screen = ToScreen(root, client);
  bool dbl = false;
  if (down) {
    HWND target = OpenMenuWindows().empty() ? Target(root, screen) : nullptr;
    std::lock_guard lock(g_mouseMu);
    const Press& last = g_lastPress;
    dbl = last.valid && target && last.hwnd == target && last.button == button && QuickEnough(last, Now(), inputMs) &&
          std::abs(screen.x - last.screen.x) <= kDoubleClickBox / 2 &&
          std::abs(screen.y - last.screen.y) <= kDoubleClickBox / 2;
    // A double click ends the pair: a third press starts a new one.
    g_lastPress = dbl ? Press{} : Press{target, button, screen, Now(), inputMs, target != nullptr};
    g_buttons |= ButtonFlag(button);
  } else {
    std::lock_guard lock(g_mouseMu);
    g_buttons &= ~ButtonFlag(button);
  }
  Deliver(root, ButtonMessage(button, down, dbl), screen);
}

void InjectMouseWheel(HWND root, POINT client, short delta) {
  Deliver(root, WM_MOUSEWHEEL, ToScreen(root, client), static_cast<WPARAM>(static_cast<std::uint16_t>(delta)));
}

void SetMouseKeys(WPARAM keys) {
  std::lock_guard lock(g_mouseMu);
  g_keys = keys & (MK_SHIFT | MK_CONTROL);
}

HWND SetCapture(HWND hwnd) {
  std::lock_guard lock(g_mouseMu);
  return std::exchange(g_capture, IsWindow(hwnd) ? hwnd : nullptr);
}

BOOL ReleaseCapture() {
  HWND old;
  {
    std::lock_guard lock(g_mouseMu);
    old = std::exchange(g_capture, nullptr);
  }
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard lock(g_mouseMu);
  return g_capture;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track) return FALSE;
  std::lock_guard lock(g_mouseMu);
  if (track->dwFlags & TME_CANCEL) {
    if (g_tracked == track->hwndTrack) g_tracked = nullptr;
    return TRUE;
  }
  if (!(track->dwFlags & TME_LEAVE) || !IsWindow(track->hwndTrack)) return FALSE;
  g_tracked = track->hwndTrack;
  return TRUE;
}

UINT GetDoubleClickTime() { return kDoubleClickMs; }

int GetSystemMetrics(int index) {
  HDC screen = GetDC(nullptr);
  int result = 0;
  switch (index) {
    case SM_CXSCREEN:
      result = GetDeviceCaps(screen, HORZRES);
      break;
    case SM_CYSCREEN:
      result = GetDeviceCaps(screen, VERTRES);
      break;
    case SM_CXBORDER:
    case SM_CYBORDER:
      result = 1;
      break;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      result = kDoubleClickBox;
      break;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      result = 13;  // the system's check mark at 96 pixels an inch
      break;
    default:
      break;
  }
  ReleaseDC(nullptr, screen);
  return result;
}
