// The player fed by simulated streams: pictures in the window, the draw
// callback, the information calls, masking and the buffer.
#include "kxplay/PlayerTestSupport.h"

namespace {

using namespace kxplaytest;

// Fields stand in the byte order of the copied picture, so the braces in At can fill them straight
// from p[0] to p[3].
struct Pixel {
  uint8_t b, g, r, a;
};
// Expects rows packed without padding, as KxPlayTestLastPicture copies them. With width 320, pixel
// (10, 100) starts at byte (100 * 320 + 10) * 4 = 128040.
Pixel At(const std::vector<uint8_t>& bgra, int width, int x, int y) {
  const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}
bool Black(Pixel p) { return p.b < 8 && p.g < 8 && p.r < 8 && p.a == 255; }

TEST_F(PlayerTest, PicturesFillTheWindowOrKeepTheirProportion) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "actual proportion" : "stretched");
    // Counts are kept per window and both rounds draw into the same one. Without this, the second
    // round would start from the first round's count, and `shown` would not match its fresh
    // DrawLog.
    KxPlayTestForgetPictures();
    KxPlayer player = NewPlayer();
    KxPlayRenderActualProportion(player, keep ? 1 : 0);
    DrawLog draws;
    KxPlayRegisterDrawFun(player, &DrawLog::Draw, &draws);
    Feed(player);
    KxPlayStartPlay(player);
    ASSERT_TRUE(Shown(3));
    StopFeeds();
    // Feeds and play are stopped before anything is compared: a picture arriving between reading
    // the count and reading the callback's calls would make the two differ.
    KxPlayStopPlay(player);

    std::vector<uint8_t> bgra;
    int w = 0, h = 0, shown = 0;
    ASSERT_TRUE(KxPlayTestLastPicture(window, bgra, w, h, &shown));
    EXPECT_EQ(320, w);
    EXPECT_EQ(200, h);
    // 160 x 120 kept in 320 x 200 lies at x 26 to 292: black bars beside it.
    EXPECT_EQ(keep, Black(At(bgra, w, 10, 100)));
    EXPECT_EQ(keep, Black(At(bgra, w, 310, 100)));
    EXPECT_FALSE(Black(At(bgra, w, 160, 20))) << "the card's colour bars";
    // One draw callback per picture, on the player's thread, with its sizes.
    EXPECT_EQ(shown, draws.calls.load());
    EXPECT_FALSE(draws.onTestThread);
    EXPECT_EQ(320, draws.width.load());
    EXPECT_EQ(200, draws.height.load());
    EXPECT_EQ(160, draws.pictureWidth.load());
    EXPECT_EQ(120, draws.pictureHeight.load());
  }
}

TEST_F(PlayerTest, InformationCallsDescribeWhatPlays) {
  KxPlayer player = NewPlayer();
  int w = -1, h = -1;
  EXPECT_EQ(0, KxPlayGetPlayPicSize(player, &w, &h));
  // Both start at -1, so a sum of 0 also shows that the call wrote them.
  EXPECT_EQ(0, w + h) << "nothing decoded yet";
  EXPECT_EQ(0, KxPlayGetCurPlayedTime(player));
  Feed(player, 1);
  KxPlayStartPlay(player);
  ASSERT_TRUE(Shown(60));
  EXPECT_EQ(0, KxPlayGetPlayPicSize(player, &w, &h));
  EXPECT_EQ(96, w);
  EXPECT_EQ(64, h);
  EXPECT_EQ(50, KxPlayGetFrameRate(player, 1));
  std::vector<uint8_t> info(KXPLAY_FRAME_INFO_SIZE, 0);
  ASSERT_EQ(0, KxPlayGetFrameInfo(player, info.data()));
  EXPECT_EQ(1, le::I32(info.data(), info.size(), 16)) << "H.264";
  EXPECT_EQ(0, le::I8(info.data(), info.size(), 20));
  // The wait above was for 60 pictures, so the number at offset 12 must have reached at least
  // that.
  EXPECT_GE(le::U32(info.data(), info.size(), 12), 60u);
  int64_t played = KxPlayGetCurPlayedTime(player);
  EXPECT_GT(played, 0);
  EXPECT_EQ(0, KxPlayClearTime(player));
  // Play goes on, so a picture shown between the two calls may set the time again. Only an upper
  // bound holds here.
  EXPECT_LE(KxPlayGetCurPlayedTime(player), played + 100000) << "cleared, or a newer picture's time";
  // Calls on no player fail without harm.
  EXPECT_EQ(-1, KxPlayGetPlayPicSize(999999, &w, &h));
  EXPECT_EQ(0, KxPlayGetFrameRate(999999, 1));
  EXPECT_EQ(-1, KxPlayGetFrameInfo(player, nullptr));
  EXPECT_EQ(0, KxPlayCreatePlayInstance(5));
}

TEST_F(PlayerTest, MaskedPlayShowsAPlainField) {
  KxPlayer player = NewPlayer();
  KxPlaySetPlayMode(player, KXPLAY_MODE_MASKED, 0);
  std::vector<uint8_t> bgra;
  int w = 0, h = 0;
  ASSERT_TRUE(PlayedPicture(player, 2, bgra, w, h));
  // Samples a grid instead of each pixel: a 320 x 200 window gives 12 rows of 25 points. The
  // assertion ends the test at the first wrong one.
  for (int y = 0; y < h; y += 17)
    for (int x = 0; x < w; x += 13) {
      Pixel p = At(bgra, w, x, y);
      ASSERT_TRUE(p.r == 0x40 && p.g == 0x40 && p.b == 0x40) << x << "," << y;
    }
  int pw = 0, ph = 0;
  KxPlayGetPlayPicSize(player, &pw, &ph);
  // This is the stream's own width, not the window's 320: masking changes what is drawn, while
  // decoding continues.
  EXPECT_EQ(160, pw) << "the stream still plays";
}

TEST_F(PlayerTest, AFullBufferRefusesUntilPlayDrainsIt) {
  KxPlayer player = NewPlayer();
  kxnettest::StreamLog& log = Feed(player);
  KxHandle preview = previews.back();
  // Not started: frames wait until the buffer is full, and the stream waits.
  int64_t delivered = 0, refused = 0;
  ASSERT_TRUE(Eventually([&] {
    KxNetTestPreviewStats(preview, &delivered, &refused);
    return refused > 0;
  }));
  // Refused frames are not counted as delivered, so this is exactly what the buffer accepted
  // before play began.
  EXPECT_EQ(200, delivered);
  std::vector<uint8_t> frame;
  kxframe::Header h;
  h.kind = kxframe::kAudio;
  h.codec = kxframe::kAlaw;
  uint8_t sample = 0xD5;
  kxframe::Put(frame, h, &sample, 1);
  // A complete audio frame of one sample is refused too, with the code for a full buffer and not
  // the -1 of a bad call.
  EXPECT_EQ(KXPLAY_BUFFER_FULL, KxPlayInputNetFrame(player, frame.data(), static_cast<int>(frame.size())));
  KxPlayStartPlay(player);
  ASSERT_TRUE(Shown(110)) << "play goes on from the pictures held";
  // Whatever was refused came again while the device kept it: not a frame
  // is missing.
  KxNetTestStallPreview(preview, 1);
  auto video = log.Video();
  // Pictures are 20000 microseconds apart. A lost one would leave a step of 40000, and one logged
  // twice a step of 0.
  for (size_t i = 1; i < video.size(); ++i) ASSERT_EQ(video[i - 1].timestampUs + 20000, video[i].timestampUs);
  EXPECT_EQ(-1, KxPlayInputNetFrame(player, frame.data(), 10)) << "a torn frame";
  EXPECT_EQ(-1, KxPlayInputNetFrame(999999, frame.data(), static_cast<int>(frame.size())));
}

}  // namespace
