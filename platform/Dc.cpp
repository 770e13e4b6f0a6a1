/*
 * Owns the device contexts and carries out their state changes, clipping, pixel access and screen
 * metrics. Handles are numbers that g_dcs maps to Dc records; state and drawing calls look the
 * record up with FindDc, then work on it without the table's lock. Drawing goes through
 * DrawPixels, which finds the target's surface, works out the clip and runs a callback; Draw wraps
 * that in a cairo context. A record lives from AddDc to DeleteDC, so a pointer from FindDc must
 * not be used after that.
 */
#include "platform/Dc.h"

#include <utility>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/DcRecord.h"
#include "platform/Surface.h"

using gdi_detail::Dc;
using gdi_detail::TargetKind;

namespace {

std::mutex g_dcMu;
std::unordered_map<HDC, std::unique_ptr<Dc>> g_dcs;
std::atomic<std::uintptr_t> g_nextDc{0x100};
std::atomic<int> g_screenW{1920}, g_screenH{1080}, g_dpi{96};

// Gives a new DC its stock objects and enters it in the table, which owns it from then on. The
// font's data is copied too, since text settings are kept by value beside the handle.
HDC AddDc(std::unique_ptr<Dc> dc) {
  gdi_detail::Object o;
  auto& s = dc->state;
  s.penHandle = GetStockObject(BLACK_PEN);
  s.brushHandle = GetStockObject(WHITE_BRUSH);
  s.fontHandle = GetStockObject(DEFAULT_GUI_FONT);
  gdi_detail::Get(s.fontHandle, &o);
  s.font = std::get<gdi_detail::Font>(o).log;
  HDC h = reinterpret_cast<HDC>(g_nextDc.fetch_add(1));
  std::lock_guard lock(g_dcMu);
  g_dcs.emplace(h, std::move(dc));
  return h;
}

// Disjoint or inverted input comes out empty rather than negative: 0 to 10 with 20 to 30 gives 20
// to 20. The clip setters rely on this when they intersect a rectangle with itself to normalise
// it.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The surface a DC draws on, with the window's lock taken into `lock`.
cairo_surface_t* TargetSurface(Dc& dc, std::unique_lock<std::mutex>& lock) {
  switch (dc.kind) {
    case TargetKind::Window:
      if (!dc.window || dc.window->destroyed) return nullptr;
      // The caller's lock object keeps the surface held after this returns, until the drawing is
      // done.
      lock = std::unique_lock(dc.window->surfaceMu);
      return window_detail::EnsureSurface(*dc.window);
    case TargetKind::Surface:
      return dc.surface;
    case TargetKind::Memory:
      return dc.state.bitmap ? dc.state.bitmap->surface : nullptr;
    case TargetKind::Screen:
      return nullptr;
  }
  return nullptr;
}

int RegionKind(const RECT& r) { return r.right > r.left && r.bottom > r.top ? SIMPLEREGION : NULLREGION; }

}  // namespace

Dc::~Dc() {
  if (surface) cairo_surface_destroy(surface);
}

Dc* gdi_detail::FindDc(HDC dc) {
  std::lock_guard lock(g_dcMu);
  auto it = g_dcs.find(dc);
  return it == g_dcs.end() ? nullptr : it->second.get();
}

// The callback must not draw on the same window again: surfaceMu is a plain mutex and is held
// while it runs. A pixel inside the clip it receives is also inside the surface, so raw writes
// there stay in bounds.
bool gdi_detail::DrawPixels(Dc& dc, const std::function<void(cairo_surface_t*, RECT)>& draw) {
  std::unique_lock<std::mutex> lock;
  cairo_surface_t* s = TargetSurface(dc, lock);
  if (!s) return false;
  RECT clip{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
  if (dc.state.clip) clip = Intersect(clip, *dc.state.clip);
  // Cairo needs its pending drawing written out before the pixels are touched directly, and the
  // mark afterwards so that it rereads them.
  cairo_surface_flush(s);
  draw(s, clip);
  cairo_surface_mark_dirty(s);
  if (dc.kind == TargetKind::Window) ++dc.window->changes;
  return true;
}

bool gdi_detail::Draw(Dc& dc, const std::function<void(cairo_t*)>& draw) {
  return DrawPixels(dc, [&](cairo_surface_t* s, RECT clip) {
    cairo_t* cr = cairo_create(s);
    cairo_rectangle(cr, clip.left, clip.top, RectWidth(clip), RectHeight(clip));
    // Clipping also empties the path, so the callback starts on a fresh one.
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    draw(cr);
    cairo_destroy(cr);
  });
}

HDC GetDC(HWND hwnd) {
  auto dc = std::make_unique<Dc>();
  if (hwnd) {
    dc->window = window_detail::Find(hwnd);
    if (!dc->window) return nullptr;
    dc->kind = TargetKind::Window;
  }
  return AddDc(std::move(dc));
}

int ReleaseDC(HWND hwnd, HDC dc) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d || d->kind == TargetKind::Memory || d->kind == TargetKind::Surface) return 0;
  if (hwnd) MarkWindowChanged(hwnd);
  return DeleteDC(dc);
}

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<Dc>();
  dc->kind = TargetKind::Memory;
  return AddDc(std::move(dc));
}

HDC CreateSurfaceDC(cairo_surface_t* surface) {
  // DrawPixels asks for the size through the image surface calls, so other surface types are
  // refused.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  auto dc = std::make_unique<Dc>();
  dc->kind = TargetKind::Surface;
  dc->surface = cairo_surface_reference(surface);
  return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC dc) {
  // Declared before the lock so that it is destroyed after it: ~Dc then runs with the table
  // already unlocked.
  std::unique_ptr<Dc> dying;
  std::lock_guard lock(g_dcMu);
  auto it = g_dcs.find(dc);
  if (it == g_dcs.end()) return FALSE;
  dying = std::move(it->second);
  g_dcs.erase(it);
  return TRUE;
}

// Each kind replaces both the handle, which is returned, and the copied data that drawing reads.
// Null also comes back for a bitmap on a DC that is not a memory DC.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Dc* d = gdi_detail::FindDc(dc);
  gdi_detail::Object o;
  if (!d || !gdi_detail::Get(object, &o)) return nullptr;
  auto& s = d->state;
  HGDIOBJ old = nullptr;
  if (auto* pen = std::get_if<gdi_detail::Pen>(&o)) {
    old = std::exchange(s.penHandle, object);
    s.pen = *pen;
  } else if (auto* brush = std::get_if<gdi_detail::Brush>(&o)) {
    old = std::exchange(s.brushHandle, object);
    s.brush = *brush;
  } else if (auto* font = std::get_if<gdi_detail::Font>(&o)) {
    old = std::exchange(s.fontHandle, object);
    s.font = font->log;
  } else if (auto* bitmap = std::get_if<std::shared_ptr<gdi_detail::Bitmap>>(&o)) {
    if (d->kind != TargetKind::Memory) return nullptr;
    old = std::exchange(s.bitmapHandle, object);
    s.bitmap = *bitmap;
    if (!old) old = object;  // a fresh memory DC's own one-pixel bitmap, as good as none
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC dc, int kind) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return nullptr;
  switch (kind) {
    case OBJ_PEN:
      return d->state.penHandle;
    case OBJ_BRUSH:
      return d->state.brushHandle;
    case OBJ_FONT:
      return d->state.fontHandle;
    case OBJ_BITMAP:
      return d->state.bitmapHandle;
    default:
      return nullptr;
  }
}

int SaveDC(HDC dc) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return 0;
  d->saved.push_back(d->state);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return FALSE;
  const int count = static_cast<int>(d->saved.size());
  // With three levels saved, -1 means level 3 and -3 level 1, while -4 gives 0 and fails.
  const int level = saved < 0 ? count + 1 + saved : saved;
  if (level < 1 || level > count) return FALSE;
  d->state = d->saved[level - 1];
  // Drops the restored level and the newer ones, so a level can be restored once. The state is
  // copied first because this destroys the entry.
  d->saved.resize(level - 1);
  return TRUE;
}

// Each setter returns the old value, or its row's failure value for a bad handle; the getter fails
// the same way.
#define DC_FIELD_SETTER(Setter, Getter, Type, field, failure)  \
  Type Setter(HDC dc, Type value) {                            \
    Dc* d = gdi_detail::FindDc(dc);                            \
    return d ? std::exchange(d->state.field, value) : failure; \
  }                                                            \
  Type Getter(HDC dc) {                                        \
    Dc* d = gdi_detail::FindDc(dc);                            \
    return d ? d->state.field : failure;                       \
  }
DC_FIELD_SETTER(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
DC_FIELD_SETTER(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)
DC_FIELD_SETTER(SetBkMode, GetBkMode, int, bkMode, 0)
#undef DC_FIELD_SETTER

int SetStretchBltMode(HDC dc, int mode) {
  Dc* d = gdi_detail::FindDc(dc);
  return d ? std::exchange(d->state.stretchMode, mode) : 0;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return ERROR_REGION;
  RECT r{left, top, right, bottom};
  d->state.clip = d->state.clip ? Intersect(*d->state.clip, r) : Intersect(r, r);
  return RegionKind(*d->state.clip);
}

int SelectClipRect(HDC dc, const RECT* rect) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return ERROR_REGION;
  if (!rect) {
    d->state.clip.reset();
    return SIMPLEREGION;
  }
  d->state.clip = Intersect(*rect, *rect);
  return RegionKind(*d->state.clip);
}

int GetClipBox(HDC dc, RECT* rect) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d || !rect) return ERROR_REGION;
  RECT r{};
  // DrawPixels knows the target's size, so it is run here just to learn the clip box. A target
  // without pixels answers with the DC's own clip, or with an empty rectangle when it has none.
  if (!gdi_detail::DrawPixels(*d, [&](cairo_surface_t*, RECT clip) { r = clip; }) && d->state.clip) r = *d->state.clip;
  *rect = r;
  return RegionKind(r);
}

int GetDeviceCaps(HDC dc, int index) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return 0;
  // The screen values are process-wide and the same for each kind of DC, memory and surface ones
  // included.
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return g_dpi;
    case HORZRES:
      return g_screenW;
    case VERTRES:
      return g_screenH;
    case BITSPIXEL:
      return 32;
    default:
      return 0;
  }
}

void SetScreenMetrics(int width, int height, int dpi) {
  g_screenW = width;
  g_screenH = height;
  g_dpi = dpi;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = gdi_detail::FindDc(dc);
  COLORREF result = CLR_INVALID;
  if (!d) return result;
  gdi_detail::DrawPixels(*d, [&](cairo_surface_t* s, RECT) {
    // Checked against the surface and not the clip, so a clipped-out pixel can still be read;
    // SetPixel does respect the clip.
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s)) return;
    // The stride counts bytes, so the row is found before the cast to 32-bit words. The word
    // 0xFF102030 holds red 0x10 above blue 0x30, while a COLORREF keeps red lowest, giving
    // 0x302010.
    auto px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                     y * cairo_image_surface_get_stride(s))[x];
    result = RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
  });
  return result;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d) return CLR_INVALID;
  bool inside = false;
  gdi_detail::DrawPixels(*d, [&](cairo_surface_t* s, RECT clip) {
    if (x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom) return;
    auto* row =
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    row[x] = 0xFF000000u | GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
    inside = true;
  });
  return inside ? color : CLR_INVALID;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long product = static_cast<long long>(a) * b;
  // Rounded half away from zero, as the system's.
  long long half = (c < 0 ? -static_cast<long long>(c) : c) / 2;
  // Half the divisor is added in the direction of the product's sign and the division then
  // truncates: 7 * 1 / 2 is (7 + 1) / 2 = 4, and -7 * 1 / 2 is (-7 - 1) / 2 = -4. A product of two
  // ints fits in 64 bits, so only the quotient needs a range check.
  long long q =
      ((product < 0) != (c < 0) ? product - (product < 0 ? half : -half) : product + (product < 0 ? -half : half)) / c;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}
