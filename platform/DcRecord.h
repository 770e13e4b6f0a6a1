// Inside the drawing module only: the record behind an HDC and the way a
// drawing call reaches the pixels of its target.
#pragma once
#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/GdiObjects.h"
#include "platform/WindowRecord.h"

namespace gdi_detail {

struct DcState {
  HGDIOBJ penHandle, brushHandle, fontHandle, bitmapHandle = nullptr;
  Pen pen;
  Brush brush;
  LOGFONTW font;
  std::shared_ptr<Bitmap> bitmap;  // a memory DC's selected bitmap
  COLORREF textColor = 0;
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int stretchMode = COLORONCOLOR;
  POINT pos{};
  std::optional<RECT> clip;  // in the target's coordinates
  int dashPhase = 0;         // where a styled line's pattern goes on
};

enum class TargetKind { Screen, Window, Surface, Memory };

struct Dc {
  TargetKind kind = TargetKind::Screen;
  std::shared_ptr<window_detail::WindowRec> window;  // TargetKind::Window
  cairo_surface_t* surface = nullptr;                // TargetKind::Surface (referenced)
  DcState state;
  std::vector<DcState> saved;
  ~Dc();
};

// The DC behind a handle; null when none. Only the thread using a DC
// draws with it, as on Windows.
Dc* FindDc(HDC dc);

// Runs `draw` on the DC's pixels with a cairo context clipped to the DC's
// clip, the surface flushed before and marked dirty after; a window target
// is held under its surface lock meanwhile. False when there is nothing to
// draw on (screen DC, memory DC without a bitmap, window gone or empty).
bool Draw(Dc& dc, const std::function<void(cairo_t*)>& draw);
// As Draw, with the raw pixels for exact pixel work: the surface, and the
// clip box intersected with the surface.
bool DrawPixels(Dc& dc, const std::function<void(cairo_surface_t*, RECT clip)>& draw);

inline void SetSourceColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

}  // namespace gdi_detail
