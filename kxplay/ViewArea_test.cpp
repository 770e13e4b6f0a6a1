// The view cut: a planar picture seen without its cut sides.
#include "kxplay/ViewArea.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

// 64 x 32, luma = column, chroma = row of the chroma plane.
struct Picture {
  // Owned by this struct and freed in its destructor, so views cut from it must not outlive it.
  AVFrame* frame = av_frame_alloc();
  Picture(int format = AV_PIX_FMT_YUV420P) {
    frame->width = 64;
    frame->height = 32;
    frame->format = format;
    // Rows may be padded, so the loops below step by linesize rather than by the width.
    av_frame_get_buffer(frame, 0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(x);
    for (int p = 1; p < 3; ++p)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) frame->data[p][y * frame->linesize[p] + x] = static_cast<uint8_t>(y);
  }
  ~Picture() { av_frame_free(&frame); }
};

TEST(ViewArea, CutsAreTakenFromEachSide) {
  // The first pixel tells where the view starts. Cuts of 16, 16, 8 and 8 leave 32 x 16, starting
  // at luma column 16 and chroma row 8 / 2 = 4. A left cut of 17 and a top cut of 3 become 16 and
  // 2, so 48 x 30 remain, from chroma row 1.
  struct Case {
    kxplay::ViewCut cut;
    bool ok;
    int width, height, firstLuma, firstChroma;
  } cases[] = {
      {{0, 0, 0, 0}, true, 64, 32, 0, 0},   {{16, 16, 8, 8}, true, 32, 16, 16, 4},
      {{17, 0, 3, 0}, true, 48, 30, 16, 1},  // odd top left moves to even pixels
      {{32, 32, 0, 0}, false, 0, 0, 0, 0},   // nothing left
      {{60, 10, 0, 0}, false, 0, 0, 0, 0},  {{-1, 0, 0, 0}, false, 0, 0, 0, 0},
  };
  Picture picture;
  for (const Case& c : cases) {
    AVFrame out{};
    ASSERT_EQ(c.ok, kxplay::CutPicture(*picture.frame, c.cut, out)) << c.cut.left << "," << c.cut.right;
    if (!c.ok) continue;
    EXPECT_EQ(c.width, out.width);
    EXPECT_EQ(c.height, out.height);
    EXPECT_EQ(c.firstLuma, out.data[0][0]);
    EXPECT_EQ(c.firstChroma, out.data[1][0]);
    EXPECT_EQ(c.firstChroma, out.data[2][0]);
  }
}

// The same cut would fit a 4:2:0 picture of this size, so the format alone causes the refusal.
TEST(ViewArea, OtherPixelFormatsAreShownWhole) {
  Picture picture(AV_PIX_FMT_YUV444P);
  AVFrame out{};
  EXPECT_FALSE(kxplay::CutPicture(*picture.frame, {2, 2, 2, 2}, out));
}

}  // namespace
