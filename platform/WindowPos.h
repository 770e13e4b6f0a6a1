// Placement of windows among the top-level ones: the z-order with its
// topmost band, SetWindowPos, the foreground window and the focus.
// Top-level windows stack bottom first in creation order unless raised;
// topmost ones lie above all others. The mouse hit-tests them in that
// order (platform/Mouse.h).
#pragma once
#include <vector>

#include "platform/WinTypes.h"
#include "platform/WindowTree.h"

inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Moves, sizes, restacks and shows or hides in one call. For a child,
// HWND_TOPMOST counts as HWND_TOP among its siblings.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL IsWindowTopmost(HWND hwnd);
// Top-level windows, bottom of the z-order first.
void GetTopLevelWindows(std::vector<HWND>* windows);

BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// The window taking the keys; the previous one. WM_KILLFOCUS and
// WM_SETFOCUS are sent as the focus moves.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
