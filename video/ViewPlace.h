// Where a view (the live-view grid, the playback manager) lies among the
// control's windows: shown over the other views or hidden, and in full
// screen a topmost window of its own over the whole screen. The mouse goes
// to the topmost window under it first, then to the deepest visible window
// of the control (platform/Mouse.h), so a view placed here takes the input.
#pragma once
#include "platform/Wnd.h"

// Shows the view over its sibling views, or hides it.
void ShowView(CWnd& view, bool show);

// Full screen: the view leaves `owner` (the control, which keeps the
// keyboard focus) and becomes a topmost window at (0, 0) with the screen's
// size; `saved` keeps its client rectangle for the way back.
void EnterFullScreen(CWnd& view, HWND owner, RECT& saved);
// Back into `owner` at the saved rectangle, no longer topmost, shown.
void LeaveFullScreen(CWnd& view, HWND owner, const RECT& saved);
