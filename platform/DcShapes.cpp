/*
 * Draws lines, outlines and filled shapes with the pen and brush of a device context. One-pixel
 * lines are written straight into the surface by ThinLine, wider ones are stroked by cairo, and
 * fills go through FillPath. Shapes that have both are filled first, so that the outline lies on
 * top. A styled line's pattern position is kept in the DC: LineTo carries it on, while MoveToEx
 * and each thin polyline start it afresh. A successful result tells that the handle and arguments
 * were accepted, not that pixels changed.
 */
#include "platform/DcShapes.h"

#include <cstdlib>
#include <vector>

#include "platform/DcRecord.h"

using gdi_detail::Dc;

namespace {

// Run lengths in pixels, drawn and gap in turn, beginning with a drawn one; empty means solid.
std::vector<int> DashPattern(int style) {
  switch (style) {
    case PS_DASH:
      return {18, 6};
    case PS_DOT:
      return {3, 3};
    case PS_DASHDOT:
      return {9, 6, 3, 6};
    default:
      return {};
  }
}

std::uint32_t Word(COLORREF c) { return 0xFF000000u | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

// A 1-pixel line from (x0, y0) to (x1, y1) without its last point, styled
// by the pen, its pattern going on from the DC's phase.
void ThinLine(Dc& dc, int x0, int y0, int x1, int y1) {
  const auto& st = dc.state;
  const std::vector<int> pattern = DashPattern(st.pen.style);
  int period = 0;
  for (int p : pattern) period += p;
  gdi_detail::DrawPixels(dc, [&](cairo_surface_t* s, RECT clip) {
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Bresenham's line: err decides whether x, y or both step next. From (0, 0) to (3, 1) it
    // paints (0, 0), (1, 0) and (2, 1), then stops at the end point; equal ends paint nothing.
    int err = dx + dy, x = x0, y = y0;
    int phase = dc.state.dashPhase;
    while (x != x1 || y != y1) {
      bool on = true;
      if (period) {
        // Finds the run holding this pixel: with PS_DASH, phase 20 is past the 18 drawn pixels,
        // leaving 2 in run 1, a gap. The phase also advances over clipped pixels, so clipping does
        // not shift the pattern.
        int at = phase % period, i = 0;
        while (at >= pattern[i]) at -= pattern[i++];
        on = i % 2 == 0;
        ++phase;
      }
      // Gaps are painted in the background colour when the mode is OPAQUE and otherwise left
      // alone.
      if ((on || st.bkMode == OPAQUE) && x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
        reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = Word(on ? st.pen.color : st.bkColor);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
    dc.state.dashPhase = period ? phase % period : 0;
  });
}

// A polyline with the pen: open, or closed back to its first point.
void Stroke(Dc& dc, const POINT* pts, int count, bool closed) {
  if (dc.state.pen.style == PS_NULL || count < 2) return;
  if (dc.state.pen.width <= 1) {
    dc.state.dashPhase = 0;
    // Each segment omits its end point, which the next one draws, so joints are not painted twice;
    // the last point of an open line stays unpainted.
    for (int i = 1; i < count; ++i) ThinLine(dc, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
    if (closed) ThinLine(dc, pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y);
    return;
  }
  gdi_detail::Draw(dc, [&](cairo_t* cr) {
    // The half moves the line to pixel centres. The first cairo_line_to has no current point and
    // so only starts the path. Dash styles have no effect at these widths.
    for (int i = 0; i < count; ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
    if (closed) cairo_close_path(cr);
    cairo_set_line_width(cr, dc.state.pen.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    gdi_detail::SetSourceColor(cr, dc.state.pen.color);
    cairo_stroke(cr);
  });
}

bool HasBrush(const Dc& dc) { return dc.state.brush.style == BS_SOLID; }

void FillPath(Dc& dc, COLORREF color, const std::function<void(cairo_t*)>& path) {
  gdi_detail::Draw(dc, [&](cairo_t* cr) {
    path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    gdi_detail::SetSourceColor(cr, color);
    cairo_fill(cr);
  });
}

// True with CLR_INVALID means a brush that paints nothing, for which FillRect and FrameRect return
// 1; false means the handle is no brush, and they return 0.
bool BrushColor(HBRUSH brush, COLORREF* color) {
  gdi_detail::Object o;
  if (!gdi_detail::Get(brush, &o)) return false;
  auto* b = std::get_if<gdi_detail::Brush>(&o);
  if (!b) return false;
  *color = b->style == BS_SOLID ? b->color : CLR_INVALID;
  return true;
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.pos;
  d->state.pos = POINT{x, y};
  d->state.dashPhase = 0;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return FALSE;
  POINT from = d->state.pos;
  if (d->state.pen.style != PS_NULL) {
    if (d->state.pen.width <= 1) {
      // Called directly because Stroke would reset the dash phase, which must run on from one
      // LineTo to the next.
      ThinLine(*d, from.x, from.y, x, y);
    } else {
      POINT pts[] = {from, POINT{x, y}};
      Stroke(*d, pts, 2, false);
    }
  }
  d->state.pos = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d || !points || count < 2) return FALSE;
  Stroke(*d, points, count, false);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d || !points || count < 2) return FALSE;
  if (HasBrush(*d))
    FillPath(*d, d->state.brush.color, [&](cairo_t* cr) {
      for (int i = 0; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
      cairo_close_path(cr);
    });
  Stroke(*d, points, count, true);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const bool pen = d->state.pen.style != PS_NULL;
  if (HasBrush(*d)) {
    // Right and bottom are exclusive. For 0 to 10 the outline covers 0 and 9 and the fill 1 to 8;
    // without a pen the fill covers 0 to 8, one pixel short of where the outline would end.
    RECT inner = pen ? RECT{left + 1, top + 1, right - 1, bottom - 1} : RECT{left, top, right - 1, bottom - 1};
    FillPath(*d, d->state.brush.color, [&](cairo_t* cr) {
      if (inner.right > inner.left && inner.bottom > inner.top)
        cairo_rectangle(cr, inner.left, inner.top, RectWidth(inner), RectHeight(inner));
    });
  }
  if (pen && right - left >= 1 && bottom - top >= 1) {
    POINT pts[] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
    if (right - left == 1 || bottom - top == 1) {
      // A line's worth of rectangle: the outline is the whole of it.
      FillPath(*d, d->state.pen.color,
               [&](cairo_t* cr) { cairo_rectangle(cr, left, top, right - left, bottom - top); });
    } else {
      Stroke(*d, pts, 4, true);
    }
  }
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return FALSE;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  // For 0 to 11 the centre is 5.5 and the radius 5, so the curve passes through the middle of
  // pixels 0 and 10. A radius of 0 would make the scale below singular, so such boxes draw
  // nothing.
  const double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
  if (rx <= 0 || ry <= 0) return TRUE;
  auto path = [&](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979);
    // The path keeps its shape after the restore, while the pen width set later is not stretched
    // by the scale.
    cairo_restore(cr);
  };
  if (HasBrush(*d)) FillPath(*d, d->state.brush.color, path);
  if (d->state.pen.style != PS_NULL)
    gdi_detail::Draw(*d, [&](cairo_t* cr) {
      path(cr);
      cairo_set_line_width(cr, d->state.pen.width);
      gdi_detail::SetSourceColor(cr, d->state.pen.color);
      cairo_stroke(cr);
    });
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Dc* d = gdi_detail::FindDc(dc);
  COLORREF color;
  if (!d || !rect || !BrushColor(brush, &color)) return 0;
  if (color == CLR_INVALID || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  FillPath(*d, color,
           [&](cairo_t* cr) { cairo_rectangle(cr, rect->left, rect->top, RectWidth(*rect), RectHeight(*rect)); });
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Dc* d = gdi_detail::FindDc(dc);
  COLORREF color;
  if (!d || !rect || !BrushColor(brush, &color)) return 0;
  if (color == CLR_INVALID || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  FillPath(*d, color, [&](cairo_t* cr) {
    // Outer and inner rectangles: the even-odd rule leaves the one-pixel ring.
    cairo_rectangle(cr, rect->left, rect->top, RectWidth(*rect), RectHeight(*rect));
    // Up to two pixels wide or high there is no inside to cut out, so the rectangle is filled
    // whole; a 5 x 5 one loses 3 x 3 and keeps 16 pixels.
    if (RectWidth(*rect) > 2 && RectHeight(*rect) > 2)
      cairo_rectangle(cr, rect->left + 1, rect->top + 1, RectWidth(*rect) - 2, RectHeight(*rect) - 2);
  });
  return 1;
}

BOOL FillRectAlpha(HDC dc, const RECT* rect, COLORREF color, BYTE alpha) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d || !rect) return FALSE;
  gdi_detail::Draw(*d, [&](cairo_t* cr) {
    cairo_rectangle(cr, rect->left, rect->top, RectWidth(*rect), RectHeight(*rect));
    // Blends over the target: alpha 128 is about 0.5, so black over white gives a middle grey.
    cairo_set_source_rgba(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0,
                          alpha / 255.0);
    cairo_fill(cr);
  });
  return TRUE;
}
