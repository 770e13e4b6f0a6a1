// {"host":"pixels",...}: looks at a rectangle of a screenshot and checks
// what a person would see there, so that a script is its own test:
//   "path":"shot.png", "rect":[x,y,w,h]                (default: the whole picture)
//   "colours":{"min":n,"max":n}    distinct colours: video and text have many,
//                                  an idle pane one or two
//   "share":{"rgb":[r,g,b],"tolerance":t,"min":f,"max":f}
//                                  the fraction of pixels within t (each
//                                  component) of that colour: "max" 0.5 of
//                                  black says the picture is not black
//   "like":{"path":"ref.png","at":[x,y],"max":d}
//   "unlike":{"path":"ref.png","at":[x,y],"min":d}
//                                  the mean difference (0 to 255 per
//                                  component) to a rectangle of the same
//                                  size at "at" (default: the same place) of
//                                  another screenshot: the same pane in the
//                                  same slot, or a picture that moved
// Prints {"pixels":path,"rect":[..],"colours":n,...} with what it measured;
// fails, naming the check, when one does not hold.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_set>

#include "common/JsonRead.h"
#include "host/DrawSteps.h"
#include "host/Host.h"

namespace {

struct Picture {
  explicit Picture(const std::string& path) : image(cairo_image_surface_create_from_png(path.c_str())) {
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) cairo_surface_flush(image);
  }
  ~Picture() { cairo_surface_destroy(image); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool Ok() const { return cairo_surface_status(image) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(image); }
  int Height() const { return cairo_image_surface_get_height(image); }
  // 0xRRGGBB.
  std::uint32_t At(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    std::uint32_t px;
    std::memcpy(&px, row + x * 4, 4);
    return px & 0xFFFFFF;
  }
  cairo_surface_t* image;
};

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};

// Summed in 64 bits: a script's rectangle may lie anywhere an int reaches.
bool Inside(const Picture& p, const Area& a) {
  return a.x >= 0 && a.y >= 0 && a.w > 0 && a.h > 0 && std::int64_t{a.x} + a.w <= p.Width() &&
         std::int64_t{a.y} + a.h <= p.Height();
}

int Component(std::uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

// Mean absolute difference per component between two rectangles.
double MeanDifference(const Picture& a, const Area& ra, const Picture& b, int bx, int by) {
  double sum = 0;
  for (int y = 0; y < ra.h; ++y)
    for (int x = 0; x < ra.w; ++x) {
      const std::uint32_t p = a.At(ra.x + x, ra.y + y), q = b.At(bx + x, by + y);
      for (int shift : {0, 8, 16}) sum += std::abs(Component(p, shift) - Component(q, shift));
    }
  return sum / (3.0 * ra.w * ra.h);
}

// A measure as text with a few decimals: what a reader compares with the
// script's bounds.
std::string Decimal(double v, int places) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, v);
  return text;
}

bool Fail(const std::string& path, const std::string& what) {
  std::cerr << "kxhost: pixels of " << path << ": " << what << "\n";
  return false;
}

// One of "like" and "unlike": the difference to another screenshot.
bool Compare(const Picture& shot, const Area& area, const StepLine& check, bool like, const std::string& path,
             Json::Value& line) {
  const std::string other = JsonString(check, "path", path);
  Picture ref(other);
  if (!ref.Ok()) return Fail(path, "cannot read " + other);
  const Json::Value& at = check["at"].Value();
  const int bx = at.isArray() && at.size() == 2 ? at[0].asInt() : area.x;
  const int by = at.isArray() && at.size() == 2 ? at[1].asInt() : area.y;
  if (!Inside(ref, Area{bx, by, area.w, area.h})) return Fail(path, "the rectangle lies outside " + other);
  const double diff = MeanDifference(shot, area, ref, bx, by);
  line[like ? "like" : "unlike"] = Decimal(diff, 2);
  if (like && diff > JsonDouble(check, "max", 2))
    return Fail(path, "differs by " + std::to_string(diff) + " from " + other);
  if (!like && diff < JsonDouble(check, "min", 8))
    return Fail(path, "differs by only " + std::to_string(diff) + " from " + other);
  return true;
}

}  // namespace

bool PixelsStep(Host&, const StepLine& step) {
  const std::string path = JsonString(step, "path");
  Picture shot(path);
  if (path.empty() || !shot.Ok()) return Fail(path, "no such PNG");
  Area area{0, 0, shot.Width(), shot.Height()};
  const Json::Value& rect = step["rect"].Value();
  if (rect.isArray() && rect.size() == 4)
    area = Area{rect[0].asInt(), rect[1].asInt(), rect[2].asInt(), rect[3].asInt()};
  if (!Inside(shot, area)) return Fail(path, "the rectangle lies outside the picture");

  Json::Value line(Json::objectValue);
  line["pixels"] = path;
  for (int v : {area.x, area.y, area.w, area.h}) line["rect"].append(v);
  bool ok = true;

  std::unordered_set<std::uint32_t> colours;
  for (int y = 0; y < area.h; ++y)
    for (int x = 0; x < area.w; ++x) colours.insert(shot.At(area.x + x, area.y + y));
  line["colours"] = static_cast<int>(colours.size());
  if (const StepLine c = step["colours"]; c.Value().isObject()) {
    const int n = static_cast<int>(colours.size());
    if (n < JsonInt(c, "min", 0)) ok = Fail(path, "only " + std::to_string(n) + " colours");
    if (JsonHas(c, "max") && n > JsonInt(c, "max")) ok = Fail(path, std::to_string(n) + " colours, too many");
  }

  if (const StepLine s = step["share"]; s.Value().isObject()) {
    const Json::Value& rgb = s["rgb"].Value();
    const int r = rgb.isArray() && rgb.size() == 3 ? rgb[0].asInt() : 0;
    const int g = rgb.isArray() && rgb.size() == 3 ? rgb[1].asInt() : 0;
    const int b = rgb.isArray() && rgb.size() == 3 ? rgb[2].asInt() : 0;
    const int tolerance = JsonInt(s, "tolerance", 0);
    long long near = 0;
    for (int y = 0; y < area.h; ++y)
      for (int x = 0; x < area.w; ++x) {
        const std::uint32_t p = shot.At(area.x + x, area.y + y);
        if (std::abs(Component(p, 16) - r) <= tolerance && std::abs(Component(p, 8) - g) <= tolerance &&
            std::abs(Component(p, 0) - b) <= tolerance)
          ++near;
      }
    const double share = static_cast<double>(near) / (static_cast<double>(area.w) * area.h);
    line["share"] = Decimal(share, 3);
    if (share < JsonDouble(s, "min", 0)) ok = Fail(path, "too little of the colour: " + std::to_string(share));
    if (share > JsonDouble(s, "max", 1)) ok = Fail(path, "too much of the colour: " + std::to_string(share));
  }

  if (const StepLine l = step["like"]; l.Value().isObject() && !Compare(shot, area, l, true, path, line)) ok = false;
  if (const StepLine u = step["unlike"]; u.Value().isObject() && !Compare(shot, area, u, false, path, line)) ok = false;
  line["ok"] = ok;
  PrintLine(line);
  return ok;
}
