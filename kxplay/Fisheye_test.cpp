// The fisheye view: modes change the picture, controls move the view.
#include "kxplay/Fisheye.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "sdk/KxPlay.h"
#include "sdk/LeBytes.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

// 64 x 64, luma = column + row, chroma flat.
struct Picture {
  AVFrame* frame = av_frame_alloc();
  Picture() {
    frame->width = frame->height = 64;
    frame->format = AV_PIX_FMT_YUV420P;
    av_frame_get_buffer(frame, 0);
    // The luma stored is x + 2 * y, at most 63 + 126 = 189, so no value wraps in a byte.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(x + 2 * y);
    // In 4:2:0 each chroma plane has 32 rows here; filling whole strides covers the row padding
    // too.
    for (int p = 1; p < 3; ++p) std::memset(frame->data[p], 128, static_cast<size_t>(frame->linesize[p]) * 32);
  }
  ~Picture() { av_frame_free(&frame); }
};

// Only the visible width of each row is taken, since stride padding holds arbitrary bytes that
// would upset the comparisons.
std::vector<uint8_t> Luma(const AVFrame& f) {
  std::vector<uint8_t> out;
  for (int y = 0; y < f.height; ++y)
    out.insert(out.end(), f.data[0] + y * f.linesize[0], f.data[0] + y * f.linesize[0] + f.width);
  return out;
}

// The three floats go to offsets 20, 24 and 28. A PTZ request has its stop byte at 28, so leaving
// c at 0 makes it a movement, while for the wheel c is the delta.
std::array<uint8_t, 288> Request(int kind, int action, float a = 0, float b = 0, float c = 0) {
  std::array<uint8_t, 288> r{};
  le::PutI32(r.data(), r.size(), 4, kind);
  le::PutI32(r.data(), r.size(), 16, action);
  for (auto [off, v] : {std::pair{20, a}, {24, b}, {28, c}}) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    le::PutU32(r.data(), r.size(), static_cast<size_t>(off), bits);
  }
  return r;
}

TEST(Fisheye, EachModeShowsADifferentPicture) {
  Picture picture;
  kxplay::Fisheye fish;
  EXPECT_EQ(nullptr, fish.Dewarp(*picture.frame)) << "mode 0 shows the picture as it comes";
  // The untouched source is the first entry, so each mode must differ from it as well as from the
  // modes before.
  std::vector<std::vector<uint8_t>> seen{Luma(*picture.frame)};
  for (int mode : {1, 2, 3}) {
    ASSERT_TRUE(fish.SetMode(mode));
    const AVFrame* out = fish.Dewarp(*picture.frame);
    ASSERT_NE(nullptr, out) << mode;
    EXPECT_EQ(64, out->width);
    const auto luma = Luma(*out);
    for (const auto& before : seen) EXPECT_NE(before, luma) << mode;
    seen.push_back(luma);
  }
  EXPECT_FALSE(fish.SetMode(4));
  EXPECT_FALSE(fish.SetMode(-1));
  // The refused modes must leave the last accepted one in place.
  EXPECT_EQ(3, fish.Current().mode);
}

TEST(Fisheye, ControlsMoveAndAnswer) {
  kxplay::Fisheye fish;
  fish.SetMode(3);
  // The point is in the right half, which adds 1, and the lower half, which adds 2, so view 3 is
  // selected.
  auto press = Request(1, 2, 0.75f, 0.8f);
  EXPECT_TRUE(fish.Control(press.data()));
  auto state = Request(2, 2);
  EXPECT_TRUE(fish.Control(state.data()));
  EXPECT_EQ(3, le::I32(state.data(), state.size(), 284));

  // The cases run in order on one view, each starting from the result of the last: pan goes 0, 10,
  // 10, 10, then 10 - 30 = -20, and zoom goes 1 to 1.25 and back. Reordering them changes the
  // expected values.
  struct Case {
    std::array<uint8_t, 288> request;
    double pan, zoom;
  } cases[] = {
      {Request(0, 3, 10), 10, 1},          // right by the speed
      {Request(0, 8, 5), 10, 1.25},        // zoom in
      {Request(1, 1, 0, 0, -120), 10, 1},  // wheel back out
      {Request(0, 2, 30), -20, 1},
  };
  for (auto& c : cases) {
    EXPECT_TRUE(fish.Control(c.request.data()));
    EXPECT_DOUBLE_EQ(c.pan, fish.Current().pan);
    EXPECT_DOUBLE_EQ(c.zoom, fish.Current().zoom);
  }
  auto unknown = Request(7, 0);
  EXPECT_FALSE(fish.Control(unknown.data()));
  EXPECT_FALSE(fish.Control(nullptr));
}

TEST(Fisheye, PlayerCallsAnswerFailureForBadArguments) {
  // Through the player calls success is 0 and failure is -1, whether the mode, the request pointer
  // or the player handle is bad.
  const KxPlayer player = KxPlayCreatePlayInstance(KXPLAY_LIVE);
  auto state = Request(2, 2);
  EXPECT_EQ(0, KxPlayFishSetMode(player, 2));
  EXPECT_EQ(-1, KxPlayFishSetMode(player, 9));
  EXPECT_EQ(0, KxPlayFishControl(player, state.data()));
  EXPECT_EQ(-1, KxPlayFishControl(player, nullptr));
  EXPECT_EQ(-1, KxPlayFishSetMode(0, 1));
  KxPlayDestroyPlayInstance(player);
}

}  // namespace
