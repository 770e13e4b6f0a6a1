/*
 * Turns a drawing into data by comparing its result over black with its result over white, then
 * puts that data over other 32-bit rows. RecordOverlay makes both surfaces and passes them row by
 * row to Keep, which cuts the touched pixels into runs. ReplayOverlay and ReplayOverlayAt walk
 * those runs and leave the pixels to ReplayRun, which copies opaque runs and blends the others.
 * Replay only reads the overlay.
 */
#include "platform/Overlay.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/Dc.h"

namespace {

constexpr std::uint32_t kRgb = 0x00FFFFFF;

// A picture of one colour with `draw` run on it; null when none could be made.
cairo_surface_t* DrawnOver(int width, int height, std::uint32_t colour, const std::function<void(HDC)>& draw) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  const int stride = cairo_image_surface_get_stride(s);
  std::uint8_t* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    std::fill(row, row + width, colour);
  }
  // The fill wrote to the pixels directly, so cairo must be told before it draws on them.
  cairo_surface_mark_dirty(s);
  if (HDC dc = CreateSurfaceDC(s)) {
    draw(dc);
    DeleteDC(dc);
  }
  // Finishes pending cairo drawing, since Row reads the memory directly.
  cairo_surface_flush(s);
  return s;
}

const std::uint32_t* Row(cairo_surface_t* s, int y) {
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                static_cast<std::size_t>(y) * cairo_image_surface_get_stride(s));
}

// Per channel, how much of what was below shows through: white's channel
// less black's (a drawing that darkened white below black's keeps nothing).
std::uint32_t Kept(std::uint32_t black, std::uint32_t white) {
  std::uint32_t keep = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int b = static_cast<int>(black >> shift & 0xFF), w = static_cast<int>(white >> shift & 0xFF);
    keep |= static_cast<std::uint32_t>(w > b ? w - b : 0) << shift;
  }
  return keep;
}

// Appends one row's touched pixels. A pixel still black on black and white on white was not drawn
// on and ends the run; one that is equal on both hides what is below. Half-clear red (alpha 128)
// gives 0x800000 and 0xFF7F7F, so add is 0x800000 and keep is 0x7F7F7F.
void Keep(Overlay& o, const std::uint32_t* black, const std::uint32_t* white, int y, int width) {
  Overlay::Run* run = nullptr;
  for (int x = 0; x < width; ++x) {
    const std::uint32_t b = black[x] & kRgb, w = white[x] & kRgb;
    if (b == 0 && w == kRgb) {
      run = nullptr;
      continue;
    }
    const bool opaque = b == w;
    // A run holds one kind of pixel, so that replay chooses between copy and blend once per run.
    // `run` points into the vector and is renewed after each push_back, which may move the
    // elements.
    if (!run || run->opaque != opaque) {
      o.runs.push_back(Overlay::Run{y, x, 0, opaque, o.add.size()});
      run = &o.runs.back();
    }
    ++run->count;
    o.add.push_back(0xFF000000u | b);
    // Opaque pixels store a keep word too, so that one index serves both vectors.
    o.keep.push_back(opaque ? 0 : Kept(b, w));
  }
}

std::uint32_t Blend(std::uint32_t below, std::uint32_t add, std::uint32_t keep) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    // Divides by 255 with rounding, without a division. Below 200 and keep 127: 25400 + 128 =
    // 25528, then (25528 + 99) >> 8 = 100; with add 128 the channel becomes 228.
    const std::uint32_t v = (below >> shift & 0xFF) * (keep >> shift & 0xFF) + 128;
    const std::uint32_t c = (add >> shift & 0xFF) + ((v + (v >> 8)) >> 8);
    out |= (c > 255 ? 255 : c) << shift;
  }
  return out;
}

}  // namespace

std::shared_ptr<const Overlay> RecordOverlay(int width, int height, const std::function<void(HDC)>& draw) {
  auto overlay = std::make_shared<Overlay>();
  if (width <= 0 || height <= 0) return overlay;
  overlay->width = width;
  overlay->height = height;
  // `draw` must do the same on both runs, as any difference between them is taken for
  // transparency. If a surface can't be made, the overlay has its size but no runs.
  cairo_surface_t* black = DrawnOver(width, height, 0xFF000000u, draw);
  cairo_surface_t* white = black ? DrawnOver(width, height, 0xFFFFFFFFu, draw) : nullptr;
  if (black && white)
    for (int y = 0; y < height; ++y) Keep(*overlay, Row(black, y), Row(white, y), y, width);
  if (white) cairo_surface_destroy(white);
  if (black) cairo_surface_destroy(black);
  return overlay;
}

namespace {

// `count` words of a run from `add`/`keep` onto `to`.
void ReplayRun(bool opaque, std::uint32_t* to, const std::uint32_t* add, const std::uint32_t* keep, int count) {
  if (opaque) {
    std::memcpy(to, add, static_cast<std::size_t>(count) * 4);
    return;
  }
  for (int i = 0; i < count; ++i) to[i] = Blend(to[i], add[i], keep[i]);
}

}  // namespace

bool ReplayOverlay(const Overlay& overlay, std::uint8_t* data, int stride, int width, int height) {
  if (overlay.width != width || overlay.height != height || !data) return false;
  for (const Overlay::Run& run : overlay.runs) {
    auto* to = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(run.y) * stride) + run.x;
    ReplayRun(run.opaque, to, overlay.add.data() + run.at, overlay.keep.data() + run.at, run.count);
  }
  return true;
}

void ReplayOverlayAt(const Overlay& part, int dx, int dy, std::uint8_t* data, int stride, int width, int height) {
  if (!data) return;
  for (const Overlay::Run& run : part.runs) {
    const int y = run.y + dy, x = run.x + dx;
    if (y < 0 || y >= height) continue;
    // Cuts the run to the row. With x = -3, count 10 and width 64, from is 3 and to is 10, so
    // seven pixels land at columns 0 to 6. A run wholly outside gives to <= from.
    const int from = std::max(0, -x), to = std::min(run.count, width - x);
    if (to <= from) continue;
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride) + x + from;
    ReplayRun(run.opaque, row, part.add.data() + run.at + from, part.keep.data() + run.at + from, to - from);
  }
}
