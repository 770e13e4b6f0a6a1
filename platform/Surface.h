// Window surfaces: every window has a pixel surface of its client size,
// 32-bit xRGB (cairo RGB24), made on first use and remade blank when the
// window's size changes.
//
// Threads. The window's thread paints it through device contexts
// (BeginPaint, GetDC), each drawing call taking the surface lock for its own
// duration. Another thread (a player drawing video frames) holds the lock
// for a whole frame through WindowPixels, so a composed image holds either
// the frame before or the frame after, never a torn one. A player puts
// what goes over its frames in the same hold, as recorded data
// (platform/Overlay.h), so no composition sees a frame without its
// overlay; drawing that needs a DC goes into a bitmap of its own
// (CreateBitmap32, CreateSurfaceDC), copied in one hold. The surface lock
// is a leaf (platform/WindowTree.h): while holding WindowPixels, call
// nothing that takes a window's lock (GetClientRect, GetDC drawing,
// MoveWindow) or sends a message.
#pragma once
#include <cstdint>

#include "platform/Gdi.h"
#include "platform/WindowTree.h"

typedef struct _cairo_surface cairo_surface_t;

// A window's pixels, held under its surface lock for this object's life.
// Writes through Data() are plain memory writes; the pixels count as changed
// (MarkWindowChanged) when the object goes, unless nothing was asked for.
class WindowPixels {
 public:
  explicit WindowPixels(HWND hwnd);
  ~WindowPixels();
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  // False when the handle names no window or its client area is empty.
  explicit operator bool() const { return m_surface != nullptr; }
  int Width() const;
  int Height() const;
  int Stride() const;          // bytes per row
  std::uint8_t* Data();        // rows of 0x00RRGGBB words, native order
  cairo_surface_t* Surface();  // the same pixels for cairo (or CreateSurfaceDC)
  void KeepUnchanged() { m_changed = false; }

 private:
  HWND m_hwnd;
  WindowSurfaceLock m_lock;
  cairo_surface_t* m_surface = nullptr;
  bool m_changed = true;
};

// Marks a window's pixels changed, from any thread: composition and
// `kxhost --show` redraw what changed. Painting through a DC marks by itself.
void MarkWindowChanged(HWND hwnd);
// The window's change count; 0 for no window.
std::uint64_t WindowChangeCount(HWND hwnd);
// The count of all changes of all windows (the display's cue to redraw).
std::uint64_t DisplayChangeCount();

// The colour WM_ERASEBKGND's default handling fills the window with
// (the class brush of a Windows window); CLR_INVALID: none, nothing erased.
void SetWindowBackground(HWND hwnd, COLORREF color);

// Copies a bitmap into the window's surface, scaled to the whole client
// area, in one hold of the lock, and marks the window changed. Any thread.
BOOL CopyToWindow(HWND hwnd, HBITMAP bitmap);
