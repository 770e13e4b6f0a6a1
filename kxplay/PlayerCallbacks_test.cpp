// What the player reports and plays out: its message codes, the stop
// contract with streams running, and sound through the volume.
#include "kxplay/PlayerTestSupport.h"

namespace {

using namespace kxplaytest;
using std::chrono::milliseconds;

std::vector<uint8_t> Frame(uint8_t kind, bool key, std::vector<uint8_t> payload) {
  kxframe::Header h;
  h.kind = kind;
  h.codec = 1;
  h.key = key;
  std::vector<uint8_t> out;
  kxframe::Put(out, h, payload.data(), static_cast<uint32_t>(payload.size()));
  return out;
}

// Until the player showed `count` pictures beyond the current one.
bool PicturesPass(KxPlayer player, int count) {
  int seen = 0;
  int64_t last = KxPlayGetCurPlayedTime(player);
  return PumpUntil(
      [&] {
        const int64_t now = KxPlayGetCurPlayedTime(player);
        if (now != last) {
          last = now;
          ++seen;
        }
        return seen >= count;
      },
      std::chrono::seconds(10));
}

int Input(KxPlayer player, const std::vector<uint8_t>& frame) {
  return KxPlayInputNetFrame(player, frame.data(), static_cast<int>(frame.size()));
}

TEST_F(PlayerTest, PostsItsCodesToTheWindowWithTheContext) {
  KxPlayer player = NewPlayer();
  KxPlayStartPlay(player);
  // A key frame that is no picture at all, twice: said once.
  std::vector<uint8_t> junk(64, 0xFF);
  ASSERT_EQ(0, Input(player, Frame(kxframe::kVideo, true, junk)));
  ASSERT_EQ(0, Input(player, Frame(kxframe::kVideo, true, junk)));
  ASSERT_EQ(0, Input(player, Frame(kxframe::kEnd, false, {})));
  // The end comes after whatever the frames before it made the player say.
  ASSERT_TRUE(
      PumpUntil([&] { return !codes.empty() && codes.back().first == KXPLAY_MSG_END; }, std::chrono::seconds(10)));
  ASSERT_EQ(2u, codes.size());
  EXPECT_EQ(KXPLAY_MSG_UNDECODABLE, codes[0].first);
  EXPECT_EQ(KXPLAY_MSG_END, codes[1].first);
  EXPECT_EQ(reinterpret_cast<LPARAM>(this), codes[0].second);

  // With a cushion, a stream that stops makes play run dry: it asks for data.
  codes.clear();
  KxPlayer cushioned = NewPlayer(60);
  kxnettest::StreamLog& log = Feed(cushioned);
  KxPlayStartPlay(cushioned);
  ASSERT_TRUE(log.WaitVideo(10));
  KxNetTestStallPreview(previews.back(), 1);
  ASSERT_TRUE(PumpUntil([&] { return !codes.empty(); }, std::chrono::seconds(5)));
  EXPECT_EQ(KXPLAY_MSG_WANT_DATA, codes[0].first);
}

TEST_F(PlayerTest, NothingRunsOrIsPostedAfterStopWhileStreamsKeepComing) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    auto* draws = new DrawLog();
    KxPlayer player = KxPlayCreatePlayInstance(KXPLAY_LIVE);
    KxPlaySetCallbackMessage(player, window, kPlayerMessage, draws);
    KxPlaySetPlayWnd(player, window);
    KxPlaySetCushionRange(player, 1, 40);
    KxPlayRegisterDrawFun(player, &DrawLog::Draw, draws);
    Feed(player);
    KxPlayStartPlay(player);
    ASSERT_TRUE(PumpUntil([&] { return draws->calls >= 2 + round % 3; }, std::chrono::seconds(10)));
    // Half the rounds stop first, the others destroy a playing player.
    if (round % 2) KxPlayStopPlay(player);
    KxPlayDestroyPlayInstance(player);
    delete draws;  // a later callback would touch freed memory
    size_t posted = codes.size();
    PumpUntil([] { return false; }, milliseconds(60));
    for (size_t i = posted; i < codes.size(); ++i) EXPECT_NE(reinterpret_cast<LPARAM>(draws), codes[i].second);
    EXPECT_EQ(-1, KxPlayInputNetFrame(player, nullptr, 0)) << "the handle is gone";
    StopFeeds();
  }
  EXPECT_EQ(0, KxPlayTestPlayerCount() - static_cast<int>(players.size()));
}

TEST_F(PlayerTest, SoundPlaysWhileOpenScaledByTheVolume) {
  // The card's tone peaks at 8000; A-law keeps it within 1%.
  struct Case {
    int volume;
    int peak;
  } cases[] = {{100, 8000}, {50, 4000}, {0, 0}, {250, 8000}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    KxPlayer player = NewPlayer();
    KxPlaySetPlayVolume_s(player, c.volume);
    kxnettest::StreamLog& log = Feed(player);
    KxPlayStartPlay(player);
    ASSERT_TRUE(log.WaitVideo(5));
    int64_t samples = 0;
    int peak = 0;
    EXPECT_EQ(0, KxPlayTestSound(player, &samples, &peak)) << "closed: nothing heard";
    KxPlayOpenSound(player);
    ASSERT_TRUE(log.WaitFor([&] { return KxPlayTestSound(player, &samples, &peak) && samples >= 800; }));
    EXPECT_NEAR(c.peak, peak, 100);
    KxPlayCloseSound(player);
    // The player's thread plays frames in turn: once it showed two more
    // pictures, a sound block it held at the close has reached the sink.
    ASSERT_TRUE(PicturesPass(player, 2));
    KxPlayTestSound(player, &samples, &peak);
    ASSERT_TRUE(PicturesPass(player, 5));
    int64_t later = 0;
    KxPlayTestSound(player, &later, &peak);
    EXPECT_EQ(samples, later) << "closed again";
    StopFeeds();
  }
}

}  // namespace
