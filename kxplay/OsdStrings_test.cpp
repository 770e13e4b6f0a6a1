// On-screen texts: the 36 indexes as the calls keep them, and the text
// drawn over the picture.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kxplay/OsdStrings.h"
#include "kxplay/PlayerTestSupport.h"
#include "platform/Overlay.h"
#include "sdk/LeBytes.h"

namespace {

using namespace kxplaytest;

std::vector<uint8_t> Item(const char* text, int size, uint8_t r, uint8_t g, uint8_t b, RECT rect) {
  std::vector<uint8_t> item(KXPLAY_OSD_ITEM_SIZE);
  const size_t n = item.size();
  le::PutText(item.data(), n, 0, 28, "Arial");
  le::PutI32(item.data(), n, 28, size);
  le::PutU8(item.data(), n, 32, r);
  le::PutU8(item.data(), n, 33, g);
  le::PutU8(item.data(), n, 34, b);
  le::PutI32(item.data(), n, 36, rect.left);
  le::PutI32(item.data(), n, 40, rect.top);
  le::PutI32(item.data(), n, 44, rect.right);
  le::PutI32(item.data(), n, 48, rect.bottom);
  le::PutText(item.data(), n, 52, 128, text);
  return item;
}

TEST_F(PlayerTest, OsdIndexesAreKeptAndReadBack) {
  KxPlayer player = NewPlayer();
  const auto item = Item("H", 22, 255, 0, 0, {10, 100, 30, 122});
  struct Case {
    int index;
    int set, remove;
  } cases[] = {{0, 0, 0}, {35, 0, 0}, {-1, -1, -1}, {36, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.set, KxPlaySetOsdString(player, c.index, item.data())) << c.index;
    EXPECT_EQ(c.remove, KxPlayRemoveOsdstring(player, c.index)) << c.index;
  }
  EXPECT_EQ(-1, KxPlaySetOsdString(player, 1, nullptr));
  EXPECT_EQ(-1, KxPlaySetOsdString(0, 1, item.data()));
  KxPlaySetOsdString(player, 7, item.data());
  std::vector<uint8_t> header(KXPLAY_OSD_SLOTS * 4), items(KXPLAY_OSD_SLOTS * KXPLAY_OSD_ITEM_SIZE);
  ASSERT_EQ(0, KxPlayGetAllOsdstring(player, header.data(), items.data()));
  for (int i = 0; i < KXPLAY_OSD_SLOTS; ++i) EXPECT_EQ(i == 7 ? 1u : 0u, le::U32(header.data(), header.size(), i * 4u));
  EXPECT_EQ(0, std::memcmp(item.data(), &items[7 * KXPLAY_OSD_ITEM_SIZE], KXPLAY_OSD_ITEM_SIZE));
  // The item of a removed index stays, not shown.
  KxPlayRemoveOsdstring(player, 7);
  KxPlayGetAllOsdstring(player, header.data(), nullptr);
  EXPECT_EQ(0u, le::U32(header.data(), header.size(), 7 * 4));
}

TEST_F(PlayerTest, OsdTextIsDrawnOverThePicture) {
  KxPlayer player = NewPlayer();
  // A big pure-green block of letters in the top left corner.
  const auto item = Item("MMMM", 60, 0, 255, 0, {0, 0, 200, 60});
  ASSERT_EQ(0, KxPlaySetOsdString(player, 3, item.data()));
  std::vector<uint8_t> bgra;
  int w = 0, h = 0;
  ASSERT_TRUE(PlayedPicture(player, 3, bgra, w, h));
  auto green = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
        if (p[1] > 200 && p[0] < 60 && p[2] < 60) ++n;
      }
    return n;
  };
  EXPECT_GT(green(0, 0, 200, 70), 500);
  EXPECT_LT(green(0, 120, w, h), 50);
}

}  // namespace

// Texts recorded each in a box of its own give what the whole picture's
// drawing gives: at the edges, past them, one over another, large and small.
TEST(OsdStrings, RecordedTextByTextIsWhatDrawingThePictureGives) {
  constexpr int kWidth = 320, kHeight = 180;
  struct Case {
    const char* text;
    int size;
    RECT rect;
  } cases[] = {
      {"1234.56 Kbps", 14, {10, 10, 0, 0}},
      {"25 fps", 22, {300, 20, 0, 0}},  // past the right edge
      {"CH 01", 30, {-12, 160, 0, 0}},  // past the left and bottom
      {"Wg", 60, {100, 60, 0, 0}},
      {"over", 20, {110, 80, 0, 0}},  // one over another
      {"", 20, {5, 5, 0, 0}},
  };
  kxplay::OsdStrings osd;
  int index = 0;
  for (const Case& c : cases) {
    const auto item = Item(c.text, c.size, static_cast<uint8_t>(40 * index), 200, 255, c.rect);
    osd.Set(index++, item.data());
  }
  const auto byText = osd.Shown();
  ASSERT_TRUE(byText);
  const auto whole = RecordOverlay(kWidth, kHeight, [&](HDC dc) { osd.Draw(dc); });
  // Replayed over the same picture, a ramp of greys.
  auto picture = [] {
    std::vector<uint32_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = 0xFF000000u | (((x + y) & 0xFF) * 0x010101u);
    return pixels;
  };
  auto a = picture(), b = picture();
  kxplay::ReplayOsdTexts(*byText, reinterpret_cast<uint8_t*>(a.data()), kWidth * 4, kWidth, kHeight);
  ASSERT_TRUE(ReplayOverlay(*whole, reinterpret_cast<uint8_t*>(b.data()), kWidth * 4, kWidth, kHeight));
  EXPECT_FALSE(whole->Empty());
  // Equal but for rounding where texts overlap: blended one after the
  // other rather than together, as replaying any overlay is within 2 levels
  // of the drawing itself.
  int worst = 0;
  for (int i = 0; i < kWidth * kHeight; ++i)
    for (int shift = 0; shift < 24; shift += 8)
      worst =
          std::max(worst, std::abs(static_cast<int>(a[i] >> shift & 0xFF) - static_cast<int>(b[i] >> shift & 0xFF)));
  EXPECT_LE(worst, 2);
  // Moved texts keep their drawing and land where drawing them there gives;
  // nothing shown is nothing to replay.
  for (int i = 0; i < index; ++i) {
    const auto& c = cases[i];
    osd.Set(i, Item(c.text, c.size, static_cast<uint8_t>(40 * i), 200, 255,
                    {c.rect.left + 7, c.rect.top - 5, c.rect.right, c.rect.bottom})
                   .data());
  }
  const auto moved = osd.Shown();
  ASSERT_TRUE(moved);
  ASSERT_EQ(byText->size(), moved->size());
  for (size_t i = 0; i < moved->size(); ++i) {
    EXPECT_EQ((*byText)[i].drawing, (*moved)[i].drawing) << i;
    EXPECT_EQ((*byText)[i].x + 7, (*moved)[i].x) << i;
    EXPECT_EQ((*byText)[i].y - 5, (*moved)[i].y) << i;
  }
  kxplay::OsdStrings none;
  EXPECT_FALSE(none.Shown());
  for (int i = 0; i < index; ++i) osd.Remove(i);
  EXPECT_FALSE(osd.Shown());
}
