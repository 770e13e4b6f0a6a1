#include "kxnet/TestCard.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

namespace kxnet {
namespace {

// Colour bars of the classic card, left to right.
const double kBars[][3] = {{0.75, 0.75, 0.75}, {0.75, 0.75, 0}, {0, 0.75, 0.75}, {0, 0.75, 0},
                           {0.75, 0, 0.75},    {0.75, 0, 0},    {0, 0, 0.75}};

// Each font the cards use is kept for the process. cairo keeps a font whose
// last user let go for reuse, and a thread taking it up again while another
// thread lets go of it at the same moment trips cairo's own assertion
// (seen with several channels drawing cards at once); a font never let go
// of is never in that state.
void KeepFont(cairo_t* cr) {
  static std::mutex mu;
  static std::set<cairo_scaled_font_t*> kept;
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  std::lock_guard lock(mu);
  if (cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS && kept.insert(font).second)
    cairo_scaled_font_reference(font);
}

void Line(cairo_t* cr, double x, double y, double size, const std::string& text) {
  cairo_set_font_size(cr, size);
  KeepFont(cr);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

}  // namespace

void DrawTestCard(const CardText& text, int index, int count, int width, int height, std::vector<uint8_t>& bgra) {
  if (text.flat) {
    bgra.assign(static_cast<size_t>(width) * height * 4, 128);
    return;
  }
  bgra.assign(static_cast<size_t>(width) * height * 4, 0);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(bgra.data(), CAIRO_FORMAT_RGB24, width, height, width * 4);
  cairo_t* cr = cairo_create(surface);
  const double w = width, h = height;
  const int bars = static_cast<int>(sizeof kBars / sizeof kBars[0]);
  for (int i = 0; i < bars; ++i) {
    cairo_set_source_rgb(cr, kBars[i][0], kBars[i][1], kBars[i][2]);
    cairo_rectangle(cr, w * i / bars, 0, w / bars + 1, h * 0.62);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.12);
  cairo_rectangle(cr, 0, h * 0.62, w, h * 0.38);
  cairo_fill(cr);

  // The sweeping bar: one pass per loop.
  double x = count > 1 ? (w - w / 12) * index / (count - 1) : 0;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, x, h * 0.62, w / 12, h * 0.06);
  cairo_fill(cr);

  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  const double size = std::max(8.0, h / 16);
  char line[96];
  std::snprintf(line, sizeof line, "CH %02d  %s", text.channel + 1, text.streamType == 0 ? "main" : "sub");
  if (text.streamType > 1) std::snprintf(line, sizeof line, "CH %02d  stream %d", text.channel + 1, text.streamType);
  cairo_set_source_rgb(cr, 1, 1, 1);
  Line(cr, size * 0.6, h * 0.62 + size * 2.2, size, text.device);
  Line(cr, size * 0.6, h * 0.62 + size * 3.5, size, line);
  Line(cr, size * 0.6, h * 0.62 + size * 4.8, size * 0.8, text.clock);
  std::snprintf(line, sizeof line, "%d / %d", index + 1, count);
  Line(cr, w - size * 4.5, h * 0.62 + size * 4.8, size * 0.7, line);

  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

}  // namespace kxnet
