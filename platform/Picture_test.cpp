// Pictures: PNG saved and loaded back, BMP rows and palettes, and damaged or
// unknown data loading as nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Drawing.h"

namespace {

// Lays out a 14-byte file header and a 40-byte info header, then appends palette and rows as
// given. Nothing is padded or flipped here, so the caller passes rows in file order, already
// padded to a multiple of four bytes, and palette entries of four bytes starting with blue, green,
// red.
std::vector<std::uint8_t> Bmp(int w, int h, int bits, bool topDown, const std::vector<std::uint8_t>& palette,
                              const std::vector<std::uint8_t>& rows) {
  auto put32 = [](std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  std::vector<std::uint8_t> b{'B', 'M'};
  // The headers take 14 + 40 = 54 bytes; a palette of two entries moves the pixel data to 62.
  const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size());
  put32(b, offset + static_cast<std::uint32_t>(rows.size()));
  put32(b, 0);
  put32(b, offset);
  put32(b, 40);
  put32(b, static_cast<std::uint32_t>(w));
  put32(b, static_cast<std::uint32_t>(topDown ? -h : h));
  // Two 16-bit fields in one write: the plane count 1 in the low half, the bit depth in the high
  // half, so 24 bits gives 0x00180001.
  put32(b, 1 | static_cast<std::uint32_t>(bits) << 16);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  put32(b, static_cast<std::uint32_t>(palette.size() / 4));
  put32(b, 0);
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

TEST(Picture, BmpRowsAndPalettes) {
  // 2 x 2, 24-bit, bottom-up: the first row in the file is the bottom one.
  auto bottomUp = Bmp(2, 2, 24, false, {}, {0, 0, 255, 0, 255, 0, 0, 0, /**/ 255, 0, 0, 255, 255, 255, 0, 0});
  // Each row is two blue-green-red pixels plus two padding bytes, so 0, 0, 255 must come out as
  // red with an opaque alpha that the file does not hold.
  HBITMAP b = LoadPictureData(bottomUp.data(), bottomUp.size());
  ASSERT_NE(b, nullptr);
  BitmapPixels px(b);
  EXPECT_EQ(px.At(0, 1), 0xFFFF0000u);  // red, bottom left
  EXPECT_EQ(px.At(1, 1), 0xFF00FF00u);
  EXPECT_EQ(px.At(0, 0), 0xFF0000FFu);
  EXPECT_EQ(px.At(1, 0), 0xFFFFFFFFu);
  DeleteObject(b);
  // 8-bit with a palette, top-down; an index past the palette is black.
  auto indexed = Bmp(2, 1, 8, true, {0, 0, 255, 0, 255, 0, 0, 0}, {1, 7, 0, 0});
  // Index 1 picks the second entry, which is blue; index 7 lies past the two entries.
  b = LoadPictureData(indexed.data(), indexed.size());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BitmapPixels(b).At(0, 0), 0xFF0000FFu);
  EXPECT_EQ(BitmapPixels(b).At(1, 0), 0xFF000000u);
  DeleteObject(b);
}

TEST(Picture, PngRoundTripKeepsPixelsAndAlpha) {
  HBITMAP b = CreateBitmap32(3, 2);
  {
    BitmapPixels px(b);
    reinterpret_cast<std::uint32_t*>(px.Data())[0] = 0xFF112233;
    reinterpret_cast<std::uint32_t*>(px.Data() + px.Stride())[2] = 0x80400000;  // premultiplied half red
  }
  const auto path = (std::filesystem::temp_directory_path() / "kx_picture_test.png").string();
  ASSERT_TRUE(SaveBitmapPng(b, path));
  HBITMAP back = LoadPictureFile(path);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(BitmapPixels(back).At(0, 0), 0xFF112233u);
  // Only alpha is compared: PNG stores colour unmultiplied, and 0x40 * 255 / 0x80 is 127.5, so the
  // red may be rounded.
  EXPECT_EQ(BitmapPixels(back).At(2, 1) >> 24, 0x80u);
  EXPECT_EQ(BitmapPixels(back).At(1, 0), 0u);
  std::filesystem::remove(path);
  DeleteObject(b);
  DeleteObject(back);
}

TEST(Picture, DamagedOrUnknownDataLoadsAsNothing) {
  // Four pixels take 12 bytes, which needs no padding, so four rows are 48 bytes; cutting 20
  // leaves two whole rows and part of a third.
  auto bmp = Bmp(4, 4, 24, false, {}, std::vector<std::uint8_t>(48, 0));
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {'G', 'I', 'F', '8', '9', 'a'},
      {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3},                       // a JPEG that ends at once
      {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0},             // a PNG header alone
      std::vector<std::uint8_t>(bmp.begin(), bmp.end() - 20),  // rows cut short
      Bmp(0, 4, 24, false, {}, {}),
      Bmp(4, 4, 16, false, {}, std::vector<std::uint8_t>(32, 0)),
  };
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(LoadPictureData(bad[i].data(), bad[i].size()), nullptr) << i;
  EXPECT_EQ(LoadPictureFile("/no/such/picture.png"), nullptr);
  EXPECT_FALSE(SaveBitmapPng(nullptr, "/tmp/x.png"));
}

}  // namespace
