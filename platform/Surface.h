// Window surfaces: every window has a pixel surface of its client size,
// 32-bit xRGB (cairo RGB24), made on first use and remade blank when the
// window's size changes.
//
// Threads. The window's thread paints it through device contexts
// (BeginPaint, GetDC), each drawing call taking the surface lock for its own
// duration, and composes it (platform/Compose.h) holding the lock while it
// copies the pixels. Another thread (a player) never draws under the lock:
// it makes each picture whole, with what goes over it (recorded data,
// platform/Overlay.h), in pixels of its own (WindowPicture) and swaps them
// in under the lock, a pointer's worth of work; a composed image holds the
// picture before or the picture after, never a torn one. WindowPixels holds
// the lock for as long as it lives: for tests and benchmarks that read or
// write a window's pixels in place. The surface lock is a leaf
// (platform/WindowTree.h): while holding it, call nothing that takes a
// window's surface lock (GetDC drawing) or sends a message.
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

// A picture for a window, made whole by another thread in pixels of its own
// and handed over in one swap: the drawing holds no lock the window's thread
// needs, and the hand-over waits for nothing but a copy the composition may
// be making of that window. Two sets of pixels go round: the window shows
// one while the next picture is drawn into the other. One thread at a time.
class WindowPicture {
 public:
  WindowPicture() = default;
  ~WindowPicture();
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  // Pixels of the size to draw the next picture into: the same ones from one
  // picture to the next while the size stays (nothing is allocated). False
  // when none can be made. Their contents are what was there before.
  bool Ensure(int width, int height);
  int Width() const;
  int Height() const;
  int Stride() const;    // bytes per row
  std::uint8_t* Data();  // rows of 0x00RRGGBB words, native order

  // Hands the picture to the window and marks the window changed, when the
  // window is still of the picture's size; the pixels the window showed
  // come back for the next picture. False, and the window keeps what it
  // shows, when the handle names no window or its size changed meanwhile.
  bool Present(HWND hwnd);

 private:
  cairo_surface_t* m_surface = nullptr;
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
