// Live previews of the simulated devices: the stream, its status codes,
// its stop, its losses and recoveries, and back pressure. The devices' time
// is a test clock the tests step, so pacing is exact on any machine.
#include <gtest/gtest.h>

#include <algorithm>

#include "kxnet/NetTestSupport.h"
#include "kxnet/StreamTestSupport.h"
#include "kxnet/TestCard.h"

namespace {

using namespace kxnettest;
using std::chrono::milliseconds;

class PreviewTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    UseTestClock();
    login = Login(rec);
  }
  // Steps the clock a frame span (20 ms) at a time until `n` video frames
  // have come.
  bool StepToVideo(StreamLog& log, size_t n) {
    return StepUntil(
        *clock, [&] { return log.VideoCount() >= n; }, kSpan);
  }
  static constexpr milliseconds kSpan{20};
  KxHandle Open(StreamLog& log, uint32_t channel = 1, uint8_t type = 0, bool autoConnect = true) {
    PreviewParam p = log.Param(channel, type, autoConnect);
    KxHandle h = KxNetStartPreview(login, &p);
    EXPECT_NE(0, h);
    return h;
  }
  // Video timestamps one frame span (20 ms at 50 fps) apart, none missing.
  static void ExpectContiguous(const std::vector<kxframe::Header>& video) {
    for (size_t i = 1; i < video.size(); ++i)
      ASSERT_EQ(video[i - 1].timestampUs + 20000, video[i].timestampUs) << "video frame " << i;
  }
  Recorder rec;
  KxHandle login = 0;
};

TEST_F(PreviewTest, StreamsKeyFramesAtTheGopWithRunningTimestampsPacedByTheFrameRate) {
  StreamLog log;
  KxHandle preview = Open(log);
  ASSERT_TRUE(log.WaitVideo(1)) << "the first frame goes at once";
  const ClockTime first = clock->Now();
  ASSERT_TRUE(StepToVideo(log, 23));
  ASSERT_TRUE(Settle(*clock));
  // 22 frame spans lie between the first and the 23rd frame, and the 24th
  // waits for the next.
  EXPECT_EQ(clock->Now() - first, 22 * kSpan);
  EXPECT_EQ(23u, log.VideoCount());
  EXPECT_EQ(clock->NextDeadline(), first + 23 * kSpan);
  EXPECT_EQ(1, KxNetStopPreview(login, &preview));

  ASSERT_GE(log.statuses.size(), 2u);
  EXPECT_EQ(KXNET_PREVIEW_CONNECTING, log.statuses[0]);
  EXPECT_EQ(KXNET_PREVIEW_STREAMING, log.statuses[1]);
  EXPECT_EQ(0u, log.framesAtStatus[1]) << "209 comes with the first frame";
  EXPECT_EQ(2u, log.statuses.size());

  std::vector<kxframe::Header> video = log.Video();
  for (size_t i = 0; i < video.size(); ++i) {
    EXPECT_EQ(i % 5 == 0, video[i].key) << "frame " << i;
    EXPECT_EQ(kxframe::kH264, video[i].codec);
    EXPECT_EQ(160, video[i].width);
    EXPECT_EQ(120, video[i].height);
    EXPECT_EQ(50, video[i].fps);
  }
  ExpectContiguous(video);
  // The device's clock: the first frame is stamped about now.
  auto nowUs =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  EXPECT_NEAR(static_cast<double>(nowUs), static_cast<double>(video[0].timestampUs), 30e6);
  // Each video frame is followed by the sound of its span.
  std::lock_guard<std::mutex> lock(log.mutex);
  ASSERT_GE(log.frames.size(), 2u);
  EXPECT_EQ(kxframe::kAudio, log.frames[1].kind);
  EXPECT_EQ(log.frames[0].timestampUs, log.frames[1].timestampUs);
  EXPECT_EQ(160u, log.frames[1].size);  // 8000 Hz / 50 fps, one byte a sample
}

TEST_F(PreviewTest, TheLoopRepeatsSeamlesslyAndTheSubStreamHasItsOwnSize) {
  StreamLog log;
  KxHandle preview = Open(log, 2, 1);
  ASSERT_TRUE(StepToVideo(log, 60));  // past the 50-frame loop
  KxNetStopPreview(login, &preview);
  std::vector<kxframe::Header> video = log.Video();
  EXPECT_EQ(96, video[0].width);
  EXPECT_EQ(64, video[0].height);
  EXPECT_TRUE(video[50].key);
  ExpectContiguous(video);
}

TEST_F(PreviewTest, NoCallbackRunsAfterStopAndAStopOfAnotherLoginStopsNothing) {
  StreamLog log;
  KxHandle preview = Open(log);
  ASSERT_TRUE(StepToVideo(log, 2));
  KxHandle copy = preview;
  EXPECT_EQ(0, KxNetStopPreview(login + 1000, &copy));
  size_t before = log.VideoCount();
  ASSERT_TRUE(StepToVideo(log, before + 2)) << "still streaming";

  EXPECT_EQ(1, KxNetStopPreview(login, &preview));
  int calls = log.calls;
  EXPECT_TRUE(NothingScheduled()) << "no frame of the preview waits for its time";
  clock->Advance(milliseconds(100));
  EXPECT_EQ(calls, log.calls.load());
  EXPECT_EQ(0, KxNetStopPreview(login, &preview)) << "already stopped";
  EXPECT_EQ(0u, KxNetGetPreviewBitRate(login, preview));
}

TEST_F(PreviewTest, StoppingTheConnectionEndsItsPreviews) {
  StreamLog a, b;
  Open(a, 0);
  Open(b, 3, 1);
  ASSERT_TRUE(a.WaitVideo(1) && b.WaitVideo(1));
  EXPECT_EQ(3, KxNetTestOpenHandles());
  ASSERT_EQ(1, KxNetConnectionStop(&login));
  int calls = a.calls + b.calls;
  EXPECT_TRUE(NothingScheduled());
  clock->Advance(milliseconds(100));
  EXPECT_EQ(calls, a.calls + b.calls);
  EXPECT_EQ(0, KxNetTestOpenHandles());
}

TEST_F(PreviewTest, BadRequestsGiveNoHandleAndAMissingChannelFails) {
  StreamLog log;
  PreviewParam p = log.Param(0, 0);
  EXPECT_EQ(0, KxNetStartPreview(login + 1000, &p));
  EXPECT_EQ(0, KxNetStartPreview(login, nullptr));
  p = log.Param(4, 0);  // the recorder has channels 0 to 3
  KxHandle preview = KxNetStartPreview(login, &p);
  ASSERT_NE(0, preview);
  ASSERT_TRUE(log.WaitFor([&] { return log.statuses.size() >= 2; }));
  EXPECT_EQ((std::vector<int>{KXNET_PREVIEW_CONNECTING, KXNET_PREVIEW_FAILED}), log.Statuses());
  EXPECT_EQ(1, KxNetStopPreview(login, &preview));
}

TEST_F(PreviewTest, AStallFreezesTheStreamSilentlyAndItRunsOnFromTheSameFrame) {
  StreamLog log;
  KxHandle preview = Open(log);
  ASSERT_TRUE(StepToVideo(log, 3));
  ASSERT_EQ(1, KxNetTestStallPreview(preview, 1));
  // The third frame was the last: the stream sees the stall when the fourth
  // falls due, and then stays silent for ten frame spans.
  ASSERT_TRUE(StepFor(*clock, 11 * kSpan, kSpan));
  EXPECT_EQ(3u, log.VideoCount());
  ASSERT_EQ(1, KxNetTestStallPreview(preview, 0));
  ASSERT_TRUE(StepToVideo(log, 3 + 5));
  KxNetStopPreview(login, &preview);
  EXPECT_EQ(2u, log.Statuses().size());
  ExpectContiguous(log.Video());
}

// The camera films on through a stall of its link and keeps the last two
// seconds (whole groups): after ten seconds the kept frames come at once,
// from a key frame, and the stream then runs on from the present instead of
// sending its backlog late at the frame rate.
TEST_F(PreviewTest, ALongStallKeepsTheLastSecondsFromAKeyFrameAndRunsOnFromThePresent) {
  StreamLog log;
  KxHandle preview = Open(log);
  ASSERT_TRUE(log.WaitVideo(1));
  const ClockTime first = clock->Now();
  ASSERT_TRUE(StepToVideo(log, 12));
  ASSERT_EQ(1, KxNetTestStallPreview(preview, 1));
  ASSERT_TRUE(StepFor(*clock, std::chrono::seconds(10), milliseconds(100)));
  const size_t before = log.VideoCount();
  ASSERT_EQ(1, KxNetTestStallPreview(preview, 0));
  ASSERT_TRUE(StepFor(*clock, 2 * kSpan, kSpan));  // the stream sees the link back
  std::vector<kxframe::Header> video = log.Video();
  ASSERT_GT(video.size(), before);
  const auto us = [](auto d) {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
  };
  const int64_t present = static_cast<int64_t>(video[0].timestampUs) + us(clock->Now() - first);
  EXPECT_TRUE(video[before].key) << "what is kept decodes";
  EXPECT_NEAR(present, static_cast<double>(video.back().timestampUs), us(kSpan)) << "the backlog came at once";
  const int64_t kept = static_cast<int64_t>(video.back().timestampUs - video[before].timestampUs);
  EXPECT_LE(kept, us(std::chrono::seconds(2)));
  EXPECT_GE(kept, us(std::chrono::seconds(2)) - us(5 * kSpan)) << "a group at most goes beyond the buffer";
  ExpectContiguous(std::vector<kxframe::Header>(video.begin() + static_cast<long>(before), video.end()));
  // On in time from there.
  ASSERT_TRUE(StepToVideo(log, video.size() + 10));
  video = log.Video();
  EXPECT_NEAR(static_cast<double>(video[0].timestampUs) + us(clock->Now() - first),
              static_cast<double>(video.back().timestampUs), us(kSpan));
  int64_t delivered = 0, refused = 0;
  KxNetTestPreviewStats(preview, &delivered, &refused);
  EXPECT_EQ(0, refused);
  KxNetStopPreview(login, &preview);
}

// Losses and recoveries, by the stream or by the login's link, with and
// without auto-connect: the status codes after the stream first ran.
struct LossCase {
  const char* name;
  bool autoConnect;
  bool viaLink;
  std::vector<int> expected;
};

TEST_F(PreviewTest, LossAndRecoveryStatusCodes) {
  const LossCase cases[] = {
      {"stream, auto-connect", true, false, {KXNET_PREVIEW_LOST, KXNET_PREVIEW_CONNECTING, KXNET_PREVIEW_STREAMING}},
      {"stream, no auto-connect", false, false, {KXNET_PREVIEW_LOST}},
      {"link, auto-connect", true, true, {KXNET_PREVIEW_LOST, KXNET_PREVIEW_CONNECTING, KXNET_PREVIEW_STREAMING}},
      {"link, no auto-connect", false, true, {KXNET_PREVIEW_LOST}},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    StreamLog log;
    KxHandle preview = Open(log, 1, 0, c.autoConnect);
    ASSERT_TRUE(StepToVideo(log, 2));
    if (c.viaLink) ASSERT_EQ(1, KxNetTestDropLink(login, KXNET_STATUS_LINK_LOST));
    else ASSERT_EQ(1, KxNetTestDropPreview(preview));
    ASSERT_TRUE(StepUntil(
        *clock,
        [&] {
          std::lock_guard<std::mutex> lock(log.mutex);
          return log.statuses.size() >= 3;
        },
        kSpan));
    // Down for a while: past the preview's retries (100 ms) and the login's.
    ASSERT_TRUE(StepFor(*clock, milliseconds(300), kSpan));
    size_t during = log.VideoCount();
    size_t duringAll = 0;
    {
      std::lock_guard<std::mutex> lock(log.mutex);
      duringAll = log.frames.size();
    }
    if (c.viaLink) ASSERT_EQ(1, KxNetTestRestoreLink(login));
    else ASSERT_EQ(1, KxNetTestRestorePreview(preview));
    if (c.autoConnect) {
      ASSERT_TRUE(StepToVideo(log, during + 3));
      std::lock_guard<std::mutex> lock(log.mutex);
      EXPECT_EQ(duringAll, log.framesAtStatus.back()) << "209 again before the first frame back";
    } else {
      ASSERT_TRUE(StepFor(*clock, milliseconds(300), kSpan));
    }
    EXPECT_EQ(1, KxNetStopPreview(login, &preview));
    std::vector<int> after(log.statuses.begin() + 2, log.statuses.end());
    EXPECT_EQ(c.expected, after);
    if (!c.autoConnect) { EXPECT_EQ(during, log.VideoCount()); }
    if (c.viaLink) {
      ASSERT_TRUE(StepUntil(
          *clock, [&] { return KxNetTestIsLoggedIn(login) == 1; }, kSpan));
    }
  }
}

TEST_F(PreviewTest, ARefusedFrameIsKeptAndOfferedAgainSoNoneIsLost) {
  StreamLog log;
  log.refuse = 6;  // the first frame is refused six times over
  KxHandle preview = Open(log);
  // A refused frame is offered again 10 ms later.
  const milliseconds retry(10);
  ASSERT_TRUE(StepUntil(
      *clock, [&] { return log.VideoCount() >= 8; }, retry));
  log.refuse = 4;
  size_t at = log.VideoCount();
  ASSERT_TRUE(StepUntil(
      *clock, [&] { return log.VideoCount() >= at + 8; }, retry));
  KxNetTestStallPreview(preview, 1);
  ASSERT_TRUE(StepFor(*clock, kSpan, retry));  // the stream has seen the stall
  int64_t delivered = 0, refused = 0;
  ASSERT_EQ(1, KxNetTestPreviewStats(preview, &delivered, &refused));
  KxNetStopPreview(login, &preview);
  EXPECT_EQ(10, refused);
  std::vector<kxframe::Header> video = log.Video();
  EXPECT_TRUE(video[0].key);
  ExpectContiguous(video);
  std::lock_guard<std::mutex> lock(log.mutex);
  EXPECT_EQ(static_cast<int64_t>(log.frames.size()), delivered);
}

TEST_F(PreviewTest, BitRateCountsTheLastSecondsOfData) {
  StreamLog log;
  KxHandle preview = Open(log);
  ASSERT_TRUE(StepToVideo(log, 40));
  ASSERT_TRUE(Settle(*clock));  // the 40th frame's sound has gone too
  uint64_t rate = KxNetGetPreviewBitRate(login, preview);
  uint64_t bytes = 0;
  {
    std::lock_guard<std::mutex> lock(log.mutex);
    for (const auto& f : log.frames) bytes += kxframe::kHeaderSize + f.size;
  }
  // 780 ms of stream, younger than a second: all of it counts, over a second.
  EXPECT_EQ(bytes * 8, rate);
  EXPECT_EQ(0u, KxNetGetPreviewBitRate(login + 1000, preview));
  KxNetStopPreview(login, &preview);
}

// A stream joining a running camera begins at the frame it films now, so
// the first key frame comes at the next group, not at once.
TEST_F(NetTest, AStreamJoiningARunningCameraBeginsMidGroup) {
  Json::Value profile = TestProfile();
  profile["address"] = "10.1.1.2";
  profile["streams"][0]["start"] = "running";
  ASSERT_EQ(1, KxNetTestAddProfile(Write(profile).c_str())) << KxNetTestProfileError();
  UseTestClock();
  Recorder rec;
  KxHandle login = Start(rec, "admin", "pw-admin", true, "10.1.1.2");
  ASSERT_TRUE(rec.WaitStatusCount(1));
  // Into frame span 3 of a group of 5 (50 fps: 20 ms spans).
  const auto span = std::chrono::microseconds(20000);
  const auto since = std::chrono::duration_cast<std::chrono::microseconds>(clock->Now().time_since_epoch());
  int64_t frame = since / span + 1;
  while (frame % 5 != 3) ++frame;
  clock->AdvanceTo(ClockTime(frame * span + std::chrono::microseconds(1000)));
  StreamLog log;
  PreviewParam p = log.Param(0, 0);
  KxHandle preview = KxNetStartPreview(login, &p);
  ASSERT_TRUE(StepUntil(
      *clock, [&] { return log.VideoCount() >= 6; }, std::chrono::milliseconds(20)));
  const std::vector<kxframe::Header> video = log.Video();
  const std::vector<bool> keys{video[0].key, video[1].key, video[2].key, video[3].key, video[4].key, video[5].key};
  EXPECT_EQ((std::vector<bool>{false, false, true, false, false, false}), keys);
  KxNetStopPreview(login, &preview);
  KxNetConnectionStop(&login);
}

TEST(StreamProfile, BadStreamSettingsAreRefusedWithAReason) {
  const char* bad[] = {
      R"("streams": {})",
      R"("streams": [])",
      R"("streams": [{"width": 161}])",
      R"("streams": [{"height": 4}])",
      R"("streams": [{"fps": 0}])",
      R"("streams": [{"gop": "5"}])",
      R"("streams": [7])",
      R"("streams": [{"start": "now"}])",
      R"("streams": [{"start": true}])",
      R"("audio": 1)",
      R"("card": "grey")",
      R"("card": true)",
  };
  for (const char* keys : bad) {
    std::string json = std::string(R"({"name": "x", "address": "10.9.9.9", "port": 1, )") + keys + "}";
    EXPECT_EQ(0, KxNetTestAddProfile(json.c_str())) << keys;
    EXPECT_NE(std::string(), KxNetTestProfileError()) << keys;
  }
}

TEST(StreamProfile, TheFlatCardIsPlainGreyInEveryFrame) {
  kxnet::CardText text;
  text.device = "x";
  text.flat = true;
  std::vector<uint8_t> bgra;
  for (int index : {0, 7}) {
    kxnet::DrawTestCard(text, index, 8, 32, 16, bgra);
    ASSERT_EQ(32u * 16 * 4, bgra.size());
    EXPECT_TRUE(std::all_of(bgra.begin(), bgra.end(), [](uint8_t b) { return b == 128; })) << index;
  }
}

}  // namespace
