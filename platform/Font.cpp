/*
 * Turns a LOGFONTW into a cairo scaled font. ScaledFontFor reduces the record to a key of resolved
 * family, bold, italic and height, looks that up in a map shared by all threads, and on a miss
 * builds the font at the em that EmSize works out. Records with equal keys therefore share one
 * font, whatever face names they asked for.
 */
#include "platform/Font.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/Text.h"

namespace {

struct FaceKind {
  const char* face;  // lower case
  const char* family;
};
const FaceKind kFaces[] = {
    {"courier new", "DejaVu Sans Mono"}, {"courier", "DejaVu Sans Mono"},
    {"consolas", "DejaVu Sans Mono"},    {"lucida console", "DejaVu Sans Mono"},
    {"fixedsys", "DejaVu Sans Mono"},    {"times new roman", "DejaVu Serif"},
    {"times", "DejaVu Serif"},           {"georgia", "DejaVu Serif"},
    {"simsun", "DejaVu Sans"},
};
constexpr BYTE kFixedPitch = 1;
constexpr BYTE kFamilyRoman = 0x10;
constexpr BYTE kFamilyModern = 0x30;

using Key = std::tuple<std::string, bool, bool, int>;  // family, bold, italic, height
std::mutex g_fontMu;
std::map<Key, cairo_scaled_font_t*> g_fonts;  // kept for the process

// Em size in pixels for a record's height: negative is the em itself,
// positive the cell (ascent + descent), 0 the default 12-pixel em.
double EmSize(cairo_font_face_t* face, LONG height) {
  if (height < 0) return -height;
  if (height == 0) return 12;
  cairo_matrix_t unit, ident;
  cairo_matrix_init_scale(&unit, 100, 100);
  cairo_matrix_init_identity(&ident);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_scaled_font_t* probe = cairo_scaled_font_create(face, &unit, &ident, opts);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(probe, &fe);
  cairo_scaled_font_destroy(probe);
  cairo_font_options_destroy(opts);
  const double cell = fe.ascent + fe.descent;
  // The cell is measured on a probe with an em of 100 and scaled back: if ascent plus descent were
  // 125 there, a height of 20 would give 20 * 100 / 125 = 16.
  return cell > 0 ? height * 100.0 / cell : height;
}

}  // namespace

std::string ResolveFontFamily(const LOGFONTW& font) {
  std::string face = Utf8FromUtf16(std::u16string_view(font.lfFaceName));
  face = face.substr(0, face.find('\0'));
  std::transform(face.begin(), face.end(), face.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& k : kFaces)
    if (face == k.face) return k.family;
  // A face not in the table is judged by its pitch and family bits. Fixed pitch is tested first,
  // so a fixed-pitch serif face becomes mono.
  if ((font.lfPitchAndFamily & 3) == kFixedPitch || (font.lfPitchAndFamily & 0xF0) == kFamilyModern)
    return "DejaVu Sans Mono";
  if ((font.lfPitchAndFamily & 0xF0) == kFamilyRoman) return "DejaVu Serif";
  return "DejaVu Sans";
}

cairo_scaled_font_t* ScaledFontFor(const LOGFONTW& font) {
  // A toy face has just two weights: 600 and up become bold, 599 and below normal.
  Key key{ResolveFontFamily(font), font.lfWeight >= 600, font.lfItalic != 0, font.lfHeight};
  // Held while the font is built, so two threads cannot both create the same key.
  std::lock_guard lock(g_fontMu);
  auto it = g_fonts.find(key);
  if (it != g_fonts.end()) return it->second;
  cairo_font_face_t* face = cairo_toy_font_face_create(
      std::get<0>(key).c_str(), std::get<2>(key) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
      std::get<1>(key) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  const double em = EmSize(face, font.lfHeight);
  cairo_matrix_t size, ident;
  cairo_matrix_init_scale(&size, em, em);
  cairo_matrix_init_identity(&ident);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_ON);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &ident, opts);
  cairo_font_options_destroy(opts);
  cairo_font_face_destroy(face);
  // The map keeps this reference; callers borrow the pointer and must not destroy it.
  g_fonts.emplace(key, scaled);
  return scaled;
}
