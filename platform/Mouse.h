// Mouse input: injected by hosts and tests as the system would deliver it.
// A mouse event at a point of a root window's client area goes to the
// window holding the mouse capture, or else to the deepest visible window
// under the point (later siblings first), in that window's client
// coordinates, after WM_SETCURSOR lets it choose the cursor. A press that
// follows a press of the same button on the same window within the
// double-click time (500 ms) and distance (4 x 4 pixels around the first)
// becomes a double click. The time is the input's own when the host gives
// it (`inputMs`, e.g. the window system's stamp of the press), as the system
// judges it from the message time: a busy thread that handles the second
// press late must not split a double click. Without it, or when only one
// press has it, the process clock at delivery counts. The wheel's message
// carries screen coordinates. While a popup menu is open on the thread, the
// mouse goes to the menu (platform/MenuTrack.h).
#pragma once
#include <cstdint>
#include <optional>

#include "platform/WinTypes.h"

enum class MouseButton { Left, Right, Middle };

void InjectMouseMove(HWND root, POINT client);
void InjectMouseButton(HWND root, MouseButton button, bool down, POINT client,
                       std::optional<std::uint32_t> inputMs = std::nullopt);
void InjectMouseWheel(HWND root, POINT client, short delta);

// The deepest visible window of the tree under `root` holding the screen
// point; null when the point is outside root.
HWND WindowFromPointIn(HWND root, POINT screen);

HWND SetCapture(HWND hwnd);  // returns the previous capture
BOOL ReleaseCapture();       // WM_CAPTURECHANGED to the window that had it
HWND GetCapture();

constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};
// TME_LEAVE: WM_MOUSELEAVE is posted to the window once the mouse goes
// to another window or outside; then tracking ends.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

UINT GetDoubleClickTime();
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
int GetSystemMetrics(int index);
