// Record plays of the simulated devices: what they send, in which order,
// flow control, device-side control, repositioning, the end and stop.
#include <gtest/gtest.h>

#include "kxnet/NetTestSupport.h"
#include "kxnet/RecordIndex.h"
#include "sdk/KxFrame.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

using namespace kxnettest;

namespace {

// The callbacks of one play; refuses frames while `full` is set.
struct PlayLog {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<kxframe::Header> frames;
  std::vector<int> statuses;
  std::atomic<bool> full{false};
  std::atomic<int> refusals{0};

  static int Data(const void* frame, int length, void* user) {
    auto* log = static_cast<PlayLog*>(user);
    if (log->full) {
      ++log->refusals;
      return 0;
    }
    kxframe::Header h;
    kxframe::Parse(frame, length, h);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->frames.push_back(h);
    log->cv.notify_all();
    return 1;
  }
  static void Status(int32_t status, void* user) {
    auto* log = static_cast<PlayLog*>(user);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->statuses.push_back(status);
    log->cv.notify_all();
  }
  bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::milliseconds(ms), done);
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return frames.size();
  }
  std::vector<kxframe::Header> Frames() {
    std::lock_guard<std::mutex> lock(mutex);
    return frames;
  }
  bool Has(int status) { return std::find(statuses.begin(), statuses.end(), status) != statuses.end(); }
};

RecordTime At(int y, int mo, int d, int h, int mi, int s) {
  return RecordTime{static_cast<uint16_t>(y),
                    static_cast<uint8_t>(mo),
                    static_cast<uint8_t>(d),
                    static_cast<uint8_t>(h),
                    static_cast<uint8_t>(mi),
                    static_cast<uint8_t>(s),
                    0};
}

uint64_t Us(int y, int mo, int d, int h, int mi, int s) {
  return static_cast<uint64_t>(kxnet::RecordSeconds(At(y, mo, d, h, mi, s))) * 1000000ULL;
}

class RecordPlays : public NetTest {
 protected:
  // Steps the clock a turn (1 ms) at a time until the play has ended.
  bool StepToEnd(PlayLog& log) {
    return StepUntil(
        *clock,
        [&] {
          std::lock_guard<std::mutex> lock(log.mutex);
          return log.Has(KXNET_RECORD_PLAY_END);
        },
        std::chrono::milliseconds(1));
  }
  void SetUp() override {
    KxNetTestReset();
    Json::Value p = TestProfile();
    // Channel 1: two seconds of motion, a gap, then three of normal recording.
    p["records"] = Parse(R"({"days": 0, "segments": [
        {"channel": 1, "begin": "2024-02-01 08:00:00", "end": "2024-02-01 08:00:02", "type": 2},
        {"channel": 1, "begin": "2024-02-01 09:30:00", "end": "2024-02-01 09:30:03", "type": 1},
        {"channel": 3, "begin": "2024-02-01 10:00:00", "end": "2024-02-01 10:00:02", "type": 1}],
        "stalls": [{"channel": 3, "at": "2024-02-01 10:00:01", "ms": 5000}]})");
    ASSERT_EQ(1, KxNetTestAddProfile(Write(p).c_str())) << KxNetTestProfileError();
    login = Login(rec);
  }
  KxHandle Play(PlayLog& log, int channel = 1, int32_t type = -1, uint8_t control = 0) {
    RecordPlayParam p{};
    p.Channel = static_cast<uint32_t>(channel);
    p.RecordType = type;
    p.Begin = At(2024, 2, 1, 0, 0, 0);
    p.End = At(2024, 2, 1, 23, 59, 59);
    p.DataCallback = &PlayLog::Data;
    p.StatusCallback = &PlayLog::Status;
    p.User = &log;
    p.PlayControl = control;
    return KxNetStartRecordPlayEx(login, &p);
  }
  Recorder rec;
  KxHandle login = 0;
};

TEST_F(RecordPlays, SendTheRecordedSecondsInOrderWithTheirTimeThenTheEnd) {
  PlayLog log;
  KxHandle play = Play(log);
  ASSERT_NE(0, play);
  ASSERT_TRUE(log.WaitFor([&] { return log.Has(KXNET_RECORD_PLAY_END); }));
  auto frames = log.Frames();
  // 5 s at 50 fps, each picture followed by its sound, then the end frame.
  ASSERT_EQ(5u * 50 * 2 + 1, frames.size());
  EXPECT_EQ(kxframe::kEnd, frames.back().kind);
  EXPECT_EQ(Us(2024, 2, 1, 8, 0, 0), frames[0].timestampUs);
  EXPECT_TRUE(frames[0].key);
  EXPECT_EQ(Us(2024, 2, 1, 9, 30, 0), frames[200].timestampUs);  // the gap skipped
  EXPECT_EQ(Us(2024, 2, 1, 9, 30, 2) + 49 * 20000, frames[frames.size() - 3].timestampUs);
  for (size_t i = 1; i + 1 < frames.size(); ++i) EXPECT_GE(frames[i].timestampUs, frames[i - 1].timestampUs);
  EXPECT_EQ((std::vector<int>{KXNET_PREVIEW_CONNECTING, KXNET_PREVIEW_STREAMING, KXNET_RECORD_PLAY_END}), log.statuses);
  EXPECT_EQ(1, KxNetStopRecordPlay(&play));
}

TEST_F(RecordPlays, PauseOnARefusalAndResumeWithTheKeptFrameWhenAsked) {
  UseTestClock();
  PlayLog log;
  log.full = true;
  KxHandle play = Play(log);
  ASSERT_TRUE(Eventually([&] { return KxNetTestRecordPlayWaiting(play) == 1; }));
  // Waiting: nothing more is offered, however long.
  EXPECT_TRUE(NothingScheduled());
  clock->Advance(std::chrono::seconds(10));
  EXPECT_EQ(1, log.refusals.load());
  log.full = false;
  EXPECT_EQ(1, KxNetReqRecordData(play));
  ASSERT_TRUE(StepToEnd(log));
  auto frames = log.Frames();
  EXPECT_EQ(Us(2024, 2, 1, 8, 0, 0), frames[0].timestampUs);  // the refused frame came first
  int64_t delivered = 0, refused = 0;
  EXPECT_EQ(1, KxNetTestRecordPlayStats(play, &delivered, &refused));
  EXPECT_EQ(static_cast<int64_t>(frames.size()), delivered);
  EXPECT_EQ(1, refused);
  EXPECT_EQ(1, KxNetStopRecordPlay(&play));
}

TEST_F(RecordPlays, DeviceControlSendsKeyFramesOnlyAndZeroEverything) {
  PlayLog log;
  KxHandle play = Play(log, 1, -1, 2);
  ASSERT_TRUE(log.WaitFor([&] { return log.Has(KXNET_RECORD_PLAY_END); }));
  auto frames = log.Frames();
  ASSERT_EQ(5u * 10 + 1, frames.size());  // a key frame every 5 of 50 a second, no sound
  for (size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_TRUE(frames[i].key && frames[i].kind == kxframe::kVideo);
  EXPECT_EQ(1, KxNetReqRecordPlayCtrol(play, 0));
  EXPECT_EQ(0, KxNetTestRecordPlayControl(play));
  EXPECT_EQ(0, KxNetReqRecordPlayCtrol(12345, 1));
  KxNetStopRecordPlay(&play);
}

TEST_F(RecordPlays, RepositionHoldsUntilReplayThenSendsFromTheNewPlaceFlagged) {
  UseTestClock();
  PlayLog log;
  log.full = true;
  KxHandle play = Play(log);
  ASSERT_TRUE(Eventually([&] { return KxNetTestRecordPlayWaiting(play) == 1; }));
  RecordTime span[2] = {At(2024, 2, 1, 9, 30, 2), At(2024, 2, 1, 23, 59, 59)};
  EXPECT_EQ(1, KxNetReposRecordData(play, span));
  log.full = false;
  EXPECT_TRUE(NothingScheduled());
  clock->Advance(std::chrono::seconds(10));
  EXPECT_EQ(0u, log.Count());  // held until replayed
  EXPECT_EQ(1, KxNetReplayRecordData(play));
  ASSERT_TRUE(StepToEnd(log));
  auto frames = log.Frames();
  ASSERT_EQ(50u * 2 + 1, frames.size());
  EXPECT_EQ(Us(2024, 2, 1, 9, 30, 2), frames[0].timestampUs);
  EXPECT_TRUE(frames[0].newStart);
  EXPECT_FALSE(frames[1].newStart);
  // A span that ends before it begins is refused; so is no span.
  RecordTime backwards[2] = {span[1], span[0]};
  EXPECT_EQ(0, KxNetReposRecordData(play, backwards));
  EXPECT_EQ(0, KxNetReposRecordData(play, nullptr));
  // After the end a reposition plays again.
  RecordTime again[2] = {At(2024, 2, 1, 8, 0, 1), At(2024, 2, 1, 8, 0, 1)};
  EXPECT_EQ(1, KxNetReposRecordData(play, again));
  EXPECT_EQ(1, KxNetReplayRecordData(play));
  ASSERT_TRUE(StepUntil(
      *clock, [&] { return log.Count() >= frames.size() + 101; }, std::chrono::milliseconds(1)));
  EXPECT_EQ(Us(2024, 2, 1, 8, 0, 1), log.Frames()[frames.size()].timestampUs);
  KxNetStopRecordPlay(&play);
}

// The first frame sent from each place carries the new-start mark with the
// seek number its caller named for that start or reposition, and only that
// one, whatever it is: where the new place has nothing, the end frame, so
// that a player drops what it still holds of the old place and knows which
// of its seeks the frames answer. A number is taken by the next start or
// reposition on its thread, even one refused, and by no later one.
TEST_F(RecordPlays, TheFirstFrameOfEachPlaceCarriesTheNewStartAndItsSeekNumber) {
  PlayLog log;
  KxNetSeekNumber(7);
  KxHandle play = Play(log);
  auto ends = [&] { return std::count(log.statuses.begin(), log.statuses.end(), KXNET_RECORD_PLAY_END); };
  ASSERT_TRUE(log.WaitFor([&] { return ends() == 1; }));
  auto marks = [](const std::vector<kxframe::Header>& frames, size_t from) {
    std::vector<std::pair<size_t, uint32_t>> found;
    for (size_t f = from; f < frames.size(); ++f)
      if (frames[f].newStart) found.emplace_back(f - from, frames[f].seek);
    return found;
  };
  EXPECT_EQ((std::vector<std::pair<size_t, uint32_t>>{{0, 7}}), marks(log.Frames(), 0));
  struct Case {
    const char* place;
    RecordTime from, to;
    uint32_t seek;  // named before the reposition; 0: none
    size_t frames;
    uint8_t first;
  };
  const Case cases[] = {
      {"a recorded second", At(2024, 2, 1, 9, 30, 2), At(2024, 2, 1, 23, 59, 59), 8, 50 * 2 + 1, kxframe::kVideo},
      {"the gap between two recordings", At(2024, 2, 1, 8, 0, 5), At(2024, 2, 1, 9, 0, 0), 9, 1, kxframe::kEnd},
      {"a day with nothing", At(2024, 3, 1, 0, 0, 0), At(2024, 3, 1, 23, 59, 59), 0, 1, kxframe::kEnd},
      {"the recording's first seconds", At(2024, 2, 1, 8, 0, 0), At(2024, 2, 1, 8, 0, 0), 12, 50 * 2 + 1,
       kxframe::kVideo},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.place);
    const size_t before = log.Count();
    RecordTime span[2] = {c.from, c.to};
    if (c.seek) {
      KxNetSeekNumber(c.seek);
    } else {
      // A refused reposition takes the number named before it: none is
      // left for the next.
      RecordTime backwards[2] = {At(2024, 2, 1, 23, 0, 0), At(2024, 2, 1, 1, 0, 0)};
      KxNetSeekNumber(99);
      ASSERT_EQ(0, KxNetReposRecordData(play, backwards));
    }
    ASSERT_EQ(1, KxNetReposRecordData(play, span));
    ASSERT_EQ(1, KxNetReplayRecordData(play));
    ASSERT_TRUE(log.WaitFor([&] { return ends() == static_cast<long>(i) + 2; }));
    const auto frames = log.Frames();
    ASSERT_EQ(before + c.frames, frames.size());
    EXPECT_EQ(c.first, frames[before].kind);
    EXPECT_EQ((std::vector<std::pair<size_t, uint32_t>>{{0, c.seek}}), marks(frames, before));
  }
  // Two repositions before the play turns: one place, the newest's number.
  const size_t before = log.Count();
  RecordTime first[2] = {At(2024, 2, 1, 9, 0, 0), At(2024, 2, 1, 23, 59, 59)};
  RecordTime second[2] = {At(2024, 2, 1, 9, 30, 2), At(2024, 2, 1, 23, 59, 59)};
  KxNetSeekNumber(20);
  ASSERT_EQ(1, KxNetReposRecordData(play, first));
  KxNetSeekNumber(21);
  ASSERT_EQ(1, KxNetReposRecordData(play, second));
  ASSERT_EQ(1, KxNetReplayRecordData(play));
  ASSERT_TRUE(log.WaitFor([&] { return ends() == static_cast<long>(std::size(cases)) + 2; }));
  const auto frames = log.Frames();
  EXPECT_EQ(Us(2024, 2, 1, 9, 30, 2), frames[before].timestampUs);
  EXPECT_EQ((std::vector<std::pair<size_t, uint32_t>>{{0, 21}}), marks(frames, before));
  KxNetStopRecordPlay(&play);
}

TEST_F(RecordPlays, AStalledChannelHoldsItsSecondThenSendsOn) {
  UseTestClock();
  PlayLog log;
  KxHandle play = Play(log, 3);
  // The second before the stall goes out, then nothing for its 5 s.
  ASSERT_TRUE(StepFor(*clock, std::chrono::milliseconds(4900), std::chrono::milliseconds(10)));
  EXPECT_EQ(100u, log.Count());
  ASSERT_TRUE(StepUntil(
      *clock, [&] { return log.Count() == 2u * 100 + 1; }, std::chrono::milliseconds(10)));
  EXPECT_EQ(Us(2024, 2, 1, 10, 0, 1), log.Frames()[100].timestampUs);
  KxNetStopRecordPlay(&play);
}

TEST_F(RecordPlays, SpansWithoutRecordingsEndAtOnceAndBadRequestsAreRefused) {
  PlayLog empty;
  KxHandle play = Play(empty, 2, 4);  // channel 2 recorded nothing; type 4 matches nothing anyway
  ASSERT_TRUE(empty.WaitFor([&] { return empty.Has(KXNET_RECORD_PLAY_END); }));
  ASSERT_EQ(1u, empty.Count());
  EXPECT_EQ(kxframe::kEnd, empty.Frames()[0].kind);
  KxNetStopRecordPlay(&play);

  PlayLog noChannel;
  play = Play(noChannel, 9);
  ASSERT_TRUE(noChannel.WaitFor([&] { return noChannel.Has(KXNET_PREVIEW_FAILED); }));
  EXPECT_EQ(0u, noChannel.Count());
  KxNetStopRecordPlay(&play);

  EXPECT_EQ(0, KxNetStartRecordPlayEx(login, nullptr));
  EXPECT_EQ(0, KxNetStartRecordPlayEx(login + 1000, nullptr));
  KxHandle none = 0;
  EXPECT_EQ(0, KxNetStopRecordPlay(&none));
  EXPECT_EQ(0, KxNetStopRecordPlay(nullptr));
  EXPECT_EQ(0, KxNetReqRecordData(777));
  EXPECT_EQ(0, KxNetReplayRecordData(777));
}

// Once a stop returns, no callback of the play runs: the context can go.
TEST_F(RecordPlays, NoCallbackAfterStopOrAfterTheLoginStops) {
  for (int round = 0; round < 20; ++round) {
    auto log = std::make_unique<PlayLog>();
    KxHandle play = Play(*log);
    if (round % 2) log->WaitFor([&] { return !log->frames.empty(); }, 2000);
    if (round % 4 == 3) KxNetReqRecordData(play);
    EXPECT_EQ(1, KxNetStopRecordPlay(&play));
    log.reset();
  }
  auto log = std::make_unique<PlayLog>();
  KxHandle play = Play(*log);
  ASSERT_TRUE(log->WaitFor([&] { return !log->frames.empty(); }));
  KxNetConnectionStop(&login);
  log.reset();
  EXPECT_EQ(0, KxNetStopRecordPlay(&play));  // ended with its login
}

}  // namespace
