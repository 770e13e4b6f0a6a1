// Painting: the area of a window waiting to be painted, WM_PAINT and the
// paint DC. Invalidating (any thread) adds to the window's update
// rectangle; its thread's queue then makes one WM_PAINT when no posted
// message waits (before timers), as Windows does. BeginPaint validates the
// area, sends WM_ERASEBKGND when an erase was asked for and gives a DC
// clipped to the area; EndPaint lets it go and marks the pixels changed.
#pragma once
#include "platform/Gdi.h"

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // null rect: all of it
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The waiting area (client coordinates); FALSE when none.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_PAINT now when something waits.
BOOL UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
