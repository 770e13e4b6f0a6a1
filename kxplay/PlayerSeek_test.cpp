// A recorded player fed by a record play that moves to a place with nothing:
// the device sends only its end, marked as the new start, and the player
// drops what it held of the old place.
#include <algorithm>
#include <ctime>
#include "kxnet/RecordIndex.h"
#include "kxplay/PlayerTestSupport.h"

namespace {

using namespace kxplaytest;

// The record play's side: frames into the player, refused while it is full.
struct Feeder {
  KxPlayer player = 0;
  std::atomic<int> ends{0};
  static int Data(const void* frame, int length, void* user) {
    auto* feeder = static_cast<Feeder*>(user);
    return KxPlayInputNetFrame(feeder->player, frame, length) == KXPLAY_BUFFER_FULL ? 0 : 1;
  }
  static void Status(int32_t status, void* user) {
    if (status == KXNET_RECORD_PLAY_END) ++static_cast<Feeder*>(user)->ends;
  }
};

RecordTime DayAt(int daysAgo, int hour) {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  return kxnet::RecordTimeOf(now - now % 86400 - daysAgo * 86400LL + hour * 3600LL);
}

// The player is not started, so it keeps all it took until its buffer is
// full and the device waits. Moved to a day with no recording, the play's
// end frame is taken at once, as what was held goes; started, the player
// shows none of it and reports the end.
TEST_F(PlayerTest, AnEndFromAPlaceWithNothingDropsWhatWasHeld) {
  Feeder feeder;
  feeder.player = KxPlayCreatePlayInstance(KXPLAY_RECORDED);
  players.push_back(feeder.player);
  KxPlaySetCallbackMessage(feeder.player, window, kPlayerMessage, this);
  KxPlaySetPlayWnd(feeder.player, window);
  RecordPlayParam p{};
  p.Channel = 1;
  p.RecordType = -1;
  p.Begin = DayAt(1, 1);  // inside the night's recording of the built-in days
  p.End = DayAt(1, 5);
  p.DataCallback = &Feeder::Data;
  p.StatusCallback = &Feeder::Status;
  p.User = &feeder;
  KxHandle play = KxNetStartRecordPlayEx(login, &p);
  ASSERT_NE(0, play);
  ASSERT_TRUE(PumpUntil([&] { return KxNetTestRecordPlayWaiting(play) == 1; }, std::chrono::seconds(30)));
  RecordTime nothing[2] = {DayAt(40, 1), DayAt(40, 5)};
  ASSERT_EQ(1, KxNetReposRecordData(play, nothing));
  ASSERT_EQ(1, KxNetReplayRecordData(play));
  ASSERT_TRUE(PumpUntil([&] { return feeder.ends == 1; }, std::chrono::seconds(30))) << "the end frame was refused";
  KxPlayStartPlay(feeder.player);
  ASSERT_TRUE(PumpUntil(
      [&] { return std::any_of(codes.begin(), codes.end(), [](auto& c) { return c.first == KXPLAY_MSG_END; }); },
      std::chrono::seconds(30)));
  std::vector<uint8_t> bgra;
  int w = 0, h = 0;
  EXPECT_FALSE(KxPlayTestLastPicture(window, bgra, w, h)) << "a picture of the old place was shown";
  EXPECT_EQ(0, KxPlayGetCurPlayedTime(feeder.player));
  KxNetStopRecordPlay(&play);
}

}  // namespace
