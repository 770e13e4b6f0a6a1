// The default handling of messages a window procedure leaves alone:
//   WM_PAINT        validates the area (BeginPaint/EndPaint);
//   WM_ERASEBKGND   fills with the window's background (SetWindowBackground), 1; 0 without one;
//   WM_SETCURSOR    the parent's answer first; then the window's own cursor for its client area;
//   WM_RBUTTONUP    sends WM_CONTEXTMENU with the cursor's screen position;
//   WM_CONTEXTMENU, WM_MOUSEWHEEL   go on to the parent;
//   WM_MEASUREITEM, WM_DRAWITEM     of a menu item go to the menu's object (platform/MenuClass.h).
#pragma once
#include "platform/WinTypes.h"

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
