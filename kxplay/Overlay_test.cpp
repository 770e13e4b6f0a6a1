// The overlay as the player draws it: replayed over each picture of its
// size, on the window's pixels or on the draw callback's picture, left out
// while recorded for another size, and swapped whole by another thread
// while pictures play.
#include <thread>

#include "kxplay/PlayerTestSupport.h"
#include "platform/DcShapes.h"
#include "platform/Overlay.h"

namespace {

using namespace kxplaytest;

// A square of 20 pixels in the middle of a picture of width x height.
std::shared_ptr<const Overlay> Square(int width, int height, COLORREF colour) {
  return RecordOverlay(width, height, [&](HDC dc) {
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT r{width / 2 - 10, height / 2 - 10, width / 2 + 10, height / 2 + 10};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  });
}

void NoDraw(void*, int32_t, int32_t, void*, int32_t, int32_t) {}

class OverlayTest : public PlayerTest {
 protected:
  int ShownCount() {
    std::vector<uint8_t> bgra;
    int w = 0, h = 0, n = 0;
    return KxPlayTestLastPicture(window, bgra, w, h, &n) ? n : 0;
  }
  // The last picture's middle pixel as 0xRRGGBB.
  std::uint32_t Centre() {
    std::vector<uint8_t> bgra;
    int w = 0, h = 0;
    if (!KxPlayTestLastPicture(window, bgra, w, h)) return 0xFFFFFFFFu;
    const uint8_t* p = &bgra[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
    return static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
  }
};

TEST_F(OverlayTest, ReplayedOverEachPictureOfItsSizeOnEitherRoad) {
  const struct {
    const char* name;
    int width, height;  // recorded for (the window is 320 x 200)
    bool callback;      // a draw callback too: the player's own picture
    bool shown;
  } cases[] = {
      {"straight into the window", 320, 200, false, true},
      {"with a draw callback", 320, 200, true, true},
      {"another size", 160, 100, false, false},
      {"another size, with a draw callback", 160, 100, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KxPlayer player = NewPlayer();
    if (c.callback) KxPlayRegisterDrawFun(player, &NoDraw, nullptr);
    EXPECT_EQ(0, KxPlaySetOverlay(player, Square(c.width, c.height, RGB(255, 255, 255))));
    Feed(player);
    KxPlayStartPlay(player);
    ASSERT_TRUE(Shown(ShownCount() + 3));
    KxPlayStopPlay(player);
    EXPECT_EQ(c.shown, Centre() == 0xFFFFFFu) << std::hex << Centre();
    StopFeeds();
  }
  EXPECT_EQ(-1, KxPlaySetOverlay(0, nullptr)) << "no such player";
}

TEST_F(OverlayTest, SwappedByAnotherThreadWhilePicturesPlayTheLastOneShows) {
  KxPlayer player = NewPlayer();
  const std::shared_ptr<const Overlay> overlays[] = {Square(320, 200, RGB(255, 0, 0)), Square(320, 200, RGB(0, 0, 255)),
                                                     nullptr};
  Feed(player);
  KxPlayStartPlay(player);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (size_t i = 0; !stop; ++i) KxPlaySetOverlay(player, overlays[i % 3]);
  });
  const bool shown = Shown(ShownCount() + 10);
  stop = true;
  swapper.join();
  ASSERT_TRUE(shown);
  KxPlaySetOverlay(player, overlays[1]);
  ASSERT_TRUE(Shown(ShownCount() + 2));
  KxPlayStopPlay(player);
  EXPECT_EQ(0x0000FFu, Centre()) << std::hex << Centre();
}

}  // namespace
