/*
 * Each menu picture is a function from a pixel position to a colour, which BmpFile samples and
 * writes out behind a 54-byte header. MenuPictureResource builds all three pictures on its first
 * call, whichever id is asked for, and later calls return pointers to the same bytes.
 */
#include "video/MenuPictures.h"

#include <cstdlib>
#include <functional>

namespace {

using Rgb = std::uint32_t;  // 0xRRGGBB

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> BmpFile(int w, int h, const std::function<std::uint32_t(int, int)>& pixel) {
  // BMP rows are padded to a multiple of 4 bytes: at w = 14 a row has 42 colour bytes and the
  // stride is 44, so the file takes 54 + 44 * 14 = 670 bytes.
  const std::uint32_t stride = (w * 3 + 3) / 4 * 4, size = 54 + stride * h;
  std::vector<std::uint8_t> b{'B', 'M'};
  Put32(b, size);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(w));
  Put32(b, static_cast<std::uint32_t>(h));
  // Two 16-bit fields in one write: Put32 puts the low half first, so 1 precedes 24.
  Put32(b, 1 | 24 << 16);  // planes, bits
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = pixel(x, y);
      b.push_back(c & 0xFF);
      b.push_back((c >> 8) & 0xFF);
      b.push_back((c >> 16) & 0xFF);
    }
    for (std::uint32_t pad = w * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

namespace {

// A tick in a 14 x 14 box: two strokes 2 pixels thick.
bool OnTick(int x, int y) {
  auto near = [](int px, int py, int x0, int y0, int x1, int y1) {
    const int dx = x1 - x0, dy = y1 - y0;
    const int len2 = dx * dx + dy * dy;
    // Position along the stroke in hundredths, clamped to its ends, which keeps the arithmetic in
    // integers.
    int t = ((px - x0) * dx + (py - y0) * dy) * 100 / len2;
    t = t < 0 ? 0 : t > 100 ? 100 : t;
    const int qx = x0 * 100 + dx * t - px * 100, qy = y0 * 100 + dy * t - py * 100;
    // Within 1.1 pixels of the stroke. For the first one, (4, 7) gives t = 16 and 52² + 48² =
    // 5008, inside 12100; (5, 7) gives 20002 and stays off.
    return qx * qx + qy * qy <= 110 * 110;
  };
  return near(x, y, 3, 7, 6, 10) || near(x, y, 6, 10, 11, 3);
}

constexpr Rgb kStrip = 0x4A4A4A, kStripEdge = 0x5A5A5A, kHot = 0x002D62;

}  // namespace

const std::vector<std::uint8_t>* MenuPictureResource(int id) {
  static const std::vector<std::uint8_t> item =
      BmpFile(24, 40, [](int x, int) { return x == 23 ? kStripEdge : kStrip; });
  static const std::vector<std::uint8_t> check =
      BmpFile(14, 14, [](int x, int y) { return OnTick(x, y) ? 0xFFFFFF : kStrip; });
  static const std::vector<std::uint8_t> checkHot =
      BmpFile(14, 14, [](int x, int y) { return OnTick(x, y) ? 0xFFFFFF : kHot; });
  switch (id) {
    case IDB_MENU_ITEM:
      return &item;
    case IDB_MENU_CHECK:
      return &check;
    case IDB_MENU_CHECK_HOT:
      return &checkHot;
    default:
      return nullptr;
  }
}
