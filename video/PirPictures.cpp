#include "video/PirPictures.h"

#include "video/MenuPictures.h"

namespace {

// A round sensor at the left, three arcs of waves spreading to the right,
// on a dark badge with an edge of the colour.
std::uint32_t PirPixel(int x, int y, std::uint32_t colour) {
  const int cx = 11, cy = kPirPictureHeight / 2;
  const int dx = x - cx, dy = y - cy;
  const int d2 = dx * dx + dy * dy;
  if (x == 0 || y == 0 || x == kPirPictureWidth - 1 || y == kPirPictureHeight - 1) return colour;
  if (d2 <= 16) return colour;
  // Waves: rings at radii 9, 15 and 21 (2 pixels thick), only to the right.
  if (dx > 0 && dy * dy * 3 <= dx * dx * 4)
    for (int r : {9, 15, 21})
      if (d2 >= (r - 1) * (r - 1) && d2 <= (r + 1) * (r + 1)) return colour;
  return 0x202020;
}

}  // namespace

const std::vector<std::uint8_t>* PirPictureResource(int id) {
  static const std::vector<std::uint8_t> armed =
      BmpFile(kPirPictureWidth, kPirPictureHeight, [](int x, int y) { return PirPixel(x, y, 0x00FF00); });
  static const std::vector<std::uint8_t> alarm =
      BmpFile(kPirPictureWidth, kPirPictureHeight, [](int x, int y) { return PirPixel(x, y, 0xFF0000); });
  if (id == IDB_PIR_ARMED) return &armed;
  if (id == IDB_PIR_ALARM) return &alarm;
  return nullptr;
}
