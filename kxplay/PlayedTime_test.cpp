// The played time as a draw callback reads it: the time of the very picture
// it draws on; 0 for a player that is gone, going or was never there.
#include <mutex>
#include <set>

#include "kxplay/PlayerTestSupport.h"

namespace {

using namespace kxplaytest;

struct TimeProbe {
  std::atomic<KxPlayer> player{0};
  std::mutex mutex;
  std::vector<int64_t> seen;
  static void Draw(void*, int32_t, int32_t, void* context, int32_t, int32_t) {
    auto* probe = static_cast<TimeProbe*>(context);
    const int64_t t = KxPlayGetCurPlayedTime(probe->player);
    std::lock_guard<std::mutex> lock(probe->mutex);
    probe->seen.push_back(t);
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return seen.size();
  }
};

TEST_F(PlayerTest, DrawCallbackReadsThePlayedTimeOfItsOwnPicture) {
  KxPlayer player = NewPlayer();
  TimeProbe probe;
  probe.player = player;
  KxPlayRegisterDrawFun(player, &TimeProbe::Draw, &probe);
  kxnettest::StreamLog& log = Feed(player);
  KxPlayStartPlay(player);
  ASSERT_TRUE(PumpUntil([&] { return probe.Count() >= 10; }, std::chrono::seconds(10)));
  KxPlayStopPlay(player);
  // The log notes a frame after the player took it, and the player may show
  // it first: once the preview stopped, the log holds every frame fed.
  StopFeeds();
  std::set<int64_t> fed;
  for (const auto& f : log.Video()) fed.insert(static_cast<int64_t>(f.timestampUs));
  std::lock_guard<std::mutex> lock(probe.mutex);
  for (size_t i = 0; i < probe.seen.size(); ++i) {
    EXPECT_TRUE(fed.count(probe.seen[i])) << "picture " << i << " at " << probe.seen[i] << " is a frame's time";
    if (i) { EXPECT_GT(probe.seen[i], probe.seen[i - 1]) << "one picture, one time"; }
  }
  EXPECT_EQ(KxPlayGetCurPlayedTime(player), probe.seen.back()) << "the last picture shown";
}

TEST_F(PlayerTest, PlayedTimeOfNoPlayerIsZeroAndNeverWaits) {
  EXPECT_EQ(0, KxPlayGetCurPlayedTime(0));
  EXPECT_EQ(0, KxPlayGetCurPlayedTime(987654));
  // Destroyed from this thread while its callback keeps asking: the destroy
  // returns, and the handle answers 0 from then on.
  KxPlayer player = NewPlayer();
  TimeProbe probe;
  probe.player = player;
  KxPlayRegisterDrawFun(player, &TimeProbe::Draw, &probe);
  Feed(player);
  KxPlayStartPlay(player);
  ASSERT_TRUE(PumpUntil([&] { return probe.Count() >= 3; }, std::chrono::seconds(10)));
  EXPECT_EQ(0, KxPlayDestroyPlayInstance(player));
  players.clear();
  EXPECT_EQ(0, KxPlayGetCurPlayedTime(player));
  const size_t after = probe.Count();
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(after, probe.Count()) << "no callback after the destroy";
}

}  // namespace
