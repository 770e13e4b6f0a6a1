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

// A recorded player in the test's window, fed by a play of the night's
// recording of the built-in days, then moved to a day with nothing.
class PlayerMoved : public PlayerTest {
 protected:
  void Open(bool start) {
    feeder.player = KxPlayCreatePlayInstance(KXPLAY_RECORDED);
    players.push_back(feeder.player);
    KxPlaySetCallbackMessage(feeder.player, window, kPlayerMessage, this);
    KxPlaySetPlayWnd(feeder.player, window);
    if (start) { ASSERT_EQ(0, KxPlayStartPlay(feeder.player)); }
    RecordPlayParam p{};
    p.Channel = 1;
    p.RecordType = -1;
    p.Begin = DayAt(1, 1);
    p.End = DayAt(1, 5);
    p.DataCallback = &Feeder::Data;
    p.StatusCallback = &Feeder::Status;
    p.User = &feeder;
    play = KxNetStartRecordPlayEx(login, &p);
    ASSERT_NE(0, play);
  }
  void MoveToNothing() {
    RecordTime nothing[2] = {DayAt(40, 1), DayAt(40, 5)};
    ASSERT_EQ(1, KxNetReposRecordData(play, nothing));
    ASSERT_EQ(1, KxNetReplayRecordData(play));
  }
  bool EndPosted() {
    return PumpUntil(
        [&] { return std::any_of(codes.begin(), codes.end(), [](auto& c) { return c.first == KXPLAY_MSG_END; }); },
        std::chrono::seconds(30));
  }
  void TearDown() override {
    KxNetStopRecordPlay(&play);
    PlayerTest::TearDown();
  }

  Feeder feeder;
  KxHandle play = 0;
};

// The player is not started, so it keeps all it took until its buffer is
// full and the device waits. Moved to a day with no recording, the play's
// end frame is taken at once, as what was held goes; started, the player
// shows none of it and reports the end.
TEST_F(PlayerMoved, AnEndFromAPlaceWithNothingDropsWhatWasHeld) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  ASSERT_TRUE(PumpUntil([&] { return KxNetTestRecordPlayWaiting(play) == 1; }, std::chrono::seconds(30)));
  ASSERT_NO_FATAL_FAILURE(MoveToNothing());
  ASSERT_TRUE(PumpUntil([&] { return feeder.ends == 1; }, std::chrono::seconds(30))) << "the end frame was refused";
  KxPlayStartPlay(feeder.player);
  ASSERT_TRUE(EndPosted());
  std::vector<uint8_t> bgra;
  int w = 0, h = 0;
  EXPECT_FALSE(KxPlayTestLastPicture(window, bgra, w, h)) << "a picture of the old place was shown";
  EXPECT_EQ(0, KxPlayGetCurPlayedTime(feeder.player));
}

// Played from a place with pictures, then moved to one with nothing: the
// pane shows nothing of the place it left (no picture, no time), rather
// than its last picture as if it still played.
TEST_F(PlayerMoved, APlaceWithNothingAfterPicturesLeavesThePaneBlank) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  int64_t shown = 0;
  ASSERT_TRUE(PumpUntil([&] { return KxPlayTestShownTime(window, &shown); }, std::chrono::seconds(30)));
  ASSERT_NO_FATAL_FAILURE(MoveToNothing());
  ASSERT_TRUE(EndPosted());
  EXPECT_FALSE(KxPlayTestShownTime(window, &shown)) << "the pane still says a time of the place it left";
  EXPECT_EQ(0, KxPlayGetCurPlayedTime(feeder.player));
  std::vector<uint8_t> bgra;
  int w = 0, h = 0;
  ASSERT_TRUE(KxPlayTestLastPicture(window, bgra, w, h));
  size_t lit = 0;
  for (size_t i = 0; i + 3 < bgra.size(); i += 4) lit += (bgra[i] | bgra[i + 1] | bgra[i + 2]) != 0;
  EXPECT_EQ(0u, lit) << "pixels of the place left still shown";
}

// A stream lost at the place sought: its end frame, flagged lost, leaves the
// pane blank, and the player leaves the end to the stream to report (its
// status), reporting none of its own.
TEST_F(PlayerMoved, AStreamLostAtTheNewPlaceLeavesThePaneBlankWithoutAnEnd) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  int64_t shown = 0;
  ASSERT_TRUE(PumpUntil([&] { return KxPlayTestShownTime(window, &shown); }, std::chrono::seconds(30)));
  KxNetStopRecordPlay(&play);
  const uint32_t seek = KxPlayNextSeek(feeder.player);
  auto give = [&](uint8_t kind, bool newStart, bool lost) {
    kxframe::Header h;
    h.kind = kind;
    h.newStart = newStart;
    h.seek = seek;
    h.lost = lost;
    h.key = true;
    h.codec = kxframe::kH264;
    h.timestampUs = static_cast<uint64_t>(shown) + 60000000;
    const uint8_t junk[8] = {0, 0, 0, 1, 0x65, 1, 2, 3};
    const bool video = kind == kxframe::kVideo;
    std::vector<uint8_t> frame;
    kxframe::Put(frame, h, video ? junk : nullptr, video ? sizeof junk : 0);
    return KxPlayInputNetFrame(feeder.player, frame.data(), static_cast<int>(frame.size()));
  };
  EXPECT_EQ(0, give(kxframe::kEnd, true, true));
  // A picture after it that cannot be decoded: its report comes after
  // anything the end made the player say.
  EXPECT_EQ(0, give(kxframe::kVideo, false, false));
  ASSERT_TRUE(PumpUntil(
      [&] {
        return std::any_of(codes.begin(), codes.end(), [](auto& c) { return c.first == KXPLAY_MSG_UNDECODABLE; });
      },
      std::chrono::seconds(30)));
  EXPECT_FALSE(KxPlayTestShownTime(window, &shown)) << "the pane kept a picture of the place left";
  EXPECT_EQ(0, KxPlayGetCurPlayedTime(feeder.player));
  EXPECT_EQ(0, std::count_if(codes.begin(), codes.end(), [](auto& c) { return c.first == KXPLAY_MSG_END; }));
}

}  // namespace
