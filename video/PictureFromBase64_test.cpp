// Still pictures from base64 text: what decodes, what does not, and the
// picture kept when a new one fails.
#include "video/PictureFromBase64.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/Base64.h"
#include "platform/Bitmap.h"
#include "platform/Picture.h"
#include "video/BasicVideoDlg.h"

namespace {

// A 7 x 5 PNG as base64.
std::string PngText() {
  // The sides differ, 7 wide and 5 high, so a decoder that swaps them fails the size checks.
  HBITMAP bitmap = CreateBitmap32(7, 5);
  const std::string path = (std::filesystem::temp_directory_path() / "kx-still-7x5.png").string();
  EXPECT_TRUE(SaveBitmapPng(bitmap, path));
  DeleteObject(bitmap);
  std::ifstream in(path, std::ios::binary);
  // The braces matter: with parentheses this line would declare a function instead of reading the
  // file to its end.
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(path);
  return Base64Encode(bytes.data(), bytes.size());
}

TEST(PictureFromBase64, OnlyWholePicturesDecode) {
  const std::string png = PngText();
  struct Case {
    const char* name;
    std::string text;
    bool picture;
  } cases[] = {
      {"a picture", png, true},
      {"empty", "", false},
      {"not base64", "!!!!????", false},
      {"base64 of no picture", Base64Encode("hello world", 11), false},
      {"cut in half", png.substr(0, png.size() / 2), false},
      // Padding-free and odd lengths size the buffer by what decodes.
      {"a stray character", png + "A", true},
  };
  // Each case passes its own length beside the text, so "cut in half" really offers half of the
  // characters and not a string with an early terminator.
  for (const Case& c : cases) {
    HBITMAP bitmap = LoadPictureFromBase64(c.text.size(), c.text.c_str());
    EXPECT_EQ(c.picture, bitmap != nullptr) << c.name;
    // The rejected cases end here; only a decoded picture has a size to check and a handle to
    // delete.
    if (!bitmap) continue;
    SIZE size{};
    EXPECT_TRUE(GetBitmapSize(bitmap, &size));
    EXPECT_EQ(7, size.cx);
    EXPECT_EQ(5, size.cy);
    DeleteObject(bitmap);
  }
  // A null text is refused even though the length claims four characters.
  EXPECT_EQ(nullptr, LoadPictureFromBase64(4, nullptr));
}

TEST(PictureFromBase64, AFailedPictureKeepsTheOldOne) {
  CBasicVideoDlg pane;
  const std::string png = PngText();
  EXPECT_EQ(1, pane.SetStillPicture(1, png.c_str()));
  // The handle is kept to compare identity later: a reloaded picture of equal content would not
  // satisfy the last check.
  HBITMAP shown = pane.Surface().Picture();
  ASSERT_NE(nullptr, shown);
  // This text and the empty one below both answer 0, and neither may replace the picture set
  // above.
  EXPECT_EQ(0, pane.SetStillPicture(1, "bm90IGEgcGljdHVyZQ=="));
  EXPECT_EQ(0, pane.SetStillPicture(1, ""));
  EXPECT_EQ(shown, pane.Surface().Picture());
}

}  // namespace
