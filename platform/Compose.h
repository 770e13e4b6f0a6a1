// Composition: a window tree laid onto one image, as the screen shows it.
// Each visible window's surface goes where the window is, children over
// their parent, later siblings over earlier ones (the z-order), every
// window clipped to its parent; hidden windows and all under them are left
// out. The menus open on the calling thread go on top. Each window's
// surface lock is taken in turn while its pixels are copied, never two at
// once, so a picture a player hands over meanwhile is copied whole or not
// at all; sizes are read without it. Players never draw under the lock
// (platform/Surface.h), so composing waits for no picture being made.
#pragma once
#include <string>

#include "platform/WinTypes.h"

typedef struct _cairo_surface cairo_surface_t;

// A new xRGB image of the window's client size; null for no window or an
// empty one. The caller destroys it (cairo_surface_destroy).
cairo_surface_t* ComposeWindow(HWND root);
// Composes into an image of the caller's (an xRGB or ARGB image surface),
// at its top left: for a display or a benchmark that reuses one image.
BOOL ComposeWindowInto(HWND root, cairo_surface_t* target);
// The same for one part of it only (`part` in the root's client
// coordinates, which are the image's too): a display that redraws only
// where windows changed. The rest of the image is left as it was.
BOOL ComposeWindowPartInto(HWND root, cairo_surface_t* target, const RECT& part);
// ComposeWindow saved as a PNG file.
BOOL SaveWindowPng(HWND root, const std::string& path);
