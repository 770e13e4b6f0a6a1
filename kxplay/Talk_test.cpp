// The talk player: the A-law codec, the microphone's WAV files, the
// microphone's frames and the device's sound in the sink.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include "kxplay/WavFile.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "sdk/G711.h"
#include "sdk/KxFrame.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"
#include "testing/SoundTestSupport.h"

namespace {

// A-law has no two codes for the same level, so all 256 must come back unchanged.
TEST(G711, EveryCodeSurvivesDecodeAndEncode) {
  for (int c = 0; c < 256; ++c) EXPECT_EQ(g711::AlawEncode(g711::AlawDecode(static_cast<uint8_t>(c))), c) << c;
}

TEST(G711, DecodedSamplesStayWithinTheirStep) {
  // A stride of 7 shares no factor with the power-of-two step widths, so the samples fall at
  // varying places within the steps. The int counter can pass 32767 without wrapping.
  for (int s = -32768; s <= 32767; s += 7) {
    const int back = g711::AlawDecode(g711::AlawEncode(static_cast<int16_t>(s)));
    // Steps grow with the level: 1/16 of the segment, at least 16.
    EXPECT_LE(std::abs(back - s), std::max(16, std::abs(s) / 16 + 1)) << s;
  }
}

TEST(WavFile, ReadsPcmOfEveryLayoutItTakes) {
  // Stereo is averaged into one channel: 100 and 300 give 200. An 8-bit sample has its zero at 128
  // and is widened by 256, so 255 becomes 127 * 256 and 0 becomes -128 * 256.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int rate;
    std::vector<int16_t> samples;  // empty: refused
  } cases[] = {
      {"16-bit mono", wavtest::WavBytes(8000, 1, 16, {0, 1000, -1000, 32767}), 8000, {0, 1000, -1000, 32767}},
      {"16-bit stereo, mixed", wavtest::WavBytes(16000, 2, 16, {100, 300, -200, -400}), 16000, {200, -300}},
      {"8-bit mono", wavtest::WavBytes(11025, 1, 8, {128, 255, 0}), 11025, {0, 127 * 256, -128 * 256}},
      {"24-bit", wavtest::WavBytes(8000, 1, 24, {1, 2}), 0, {}},
      {"no sound", wavtest::WavBytes(8000, 1, 16, {}), 0, {}},
      {"not a WAV", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, 0, {}},
      {"empty", {}, 0, {}},
  };
  // A cut file gives the whole frames it holds.
  std::vector<uint8_t> cut = wavtest::WavBytes(8000, 2, 16, {1, 3, 5, 7, 9, 11});
  // Three stereo frames of 4 bytes make 12 bytes of sound. Without the last 3 bytes, 9 are left,
  // which hold two whole frames: 1 and 3 average to 2, 5 and 7 to 6.
  cut.erase(cut.end() - 3, cut.end());
  for (const Case& c : cases) {
    kxplay::WavSound sound;
    std::string error;
    const bool ok = kxplay::ParseWav(c.file, sound, error);
    // An empty sample list in the table stands for a refusal, so success is expected exactly when
    // samples are listed.
    EXPECT_EQ(ok, !c.samples.empty()) << c.name << ": " << error;
    if (!ok) continue;
    EXPECT_EQ(sound.rate, c.rate) << c.name;
    EXPECT_EQ(sound.samples, c.samples) << c.name;
  }
  kxplay::WavSound sound;
  std::string error;
  ASSERT_TRUE(kxplay::ParseWav(cut, sound, error)) << error;
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{2, 6}));
}

TEST(WavFile, RefusesMissingAndOversizedFiles) {
  const std::string big = ::testing::TempDir() + "/big.wav";
  {
    std::vector<uint8_t> head = wavtest::WavBytes(8000, 1, 16, {1});
    wavtest::WriteFile(big, head);
    // Growing a small valid file to one byte over the limit makes the size the reason for the
    // refusal, without building that much sound in memory.
    std::filesystem::resize_file(big, kxplay::kMaxWavBytes + 1);
  }
  kxplay::WavSound sound;
  std::string error;
  EXPECT_FALSE(kxplay::ReadWav(big, sound, error));
  EXPECT_NE(error.find("64 MB"), std::string::npos) << error;
  EXPECT_FALSE(kxplay::ReadWav(::testing::TempDir() + "/none.wav", sound, error));
  std::filesystem::remove(big);
}

TEST(WavFile, ResamplesToTheNearestSample) {
  kxplay::WavSound sound{8000, {1, 2, 3, 4}};
  // Output sample i lies at input position i / 2, with halves rounded up: 0, 0.5 and 1 pick the
  // inputs 0, 1 and 1. The last position, 3.5, would round to 4 and is held at the final sample.
  EXPECT_EQ(kxplay::Resample(sound, 16000), (std::vector<int16_t>{1, 2, 2, 3, 3, 4, 4, 4}));
  EXPECT_EQ(kxplay::Resample(sound, 8000), sound.samples);
  kxplay::WavSound fast{16000, {1, 2, 3, 4, 5, 6}};
  // Halving the rate steps through the input by two, so the positions 0, 2 and 4 give 1, 3 and 5.
  EXPECT_EQ(kxplay::Resample(fast, 8000), (std::vector<int16_t>{1, 3, 5}));
}

// ---- The talk player --------------------------------------------------------

struct MicLog : wavtest::FrameLog {
  // Runs on the talk's thread, with the log passed as the context, so the log must outlive every
  // block handed to it. The talk ignores the returned value.
  static int Take(const void* frame, int length, void* context) {
    static_cast<MicLog*>(context)->Add(frame, length);
    return 1;
  }
};

// A 1000 Hz sine at 8000 samples a second has 8 samples per period, and the one at i = 2 reaches
// the full level. That lets the tests compare the sink's peak with the level directly.
std::vector<uint8_t> DeviceFrame(int level, size_t samples, uint8_t codec = kxframe::kAlaw) {
  std::vector<uint8_t> alaw(samples);
  for (size_t i = 0; i < samples; ++i)
    alaw[i] = g711::AlawEncode(static_cast<int16_t>(level * std::sin(2 * M_PI * 1000 * i / 8000.0)));
  kxframe::Header h;
  h.kind = kxframe::kAudio;
  h.codec = codec;
  h.size = static_cast<uint32_t>(samples);
  std::vector<uint8_t> frame;
  kxframe::Put(frame, h, alaw.data(), h.size);
  return frame;
}

// The talk paces its microphone on a test clock, which moves only when the
// talk's thread sleeps on it: every frame comes from a known step.
class TalkPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("KX_MIC_WAV");
    // Set before the player is made, so that the talk's thread reads the test clock from its first
    // step.
    SetClock(clock);
    KxPlayTestForgetSound();
    player = KxPlayCreatePlayInstance(KXPLAY_TALK);
    ASSERT_NE(player, 0);
  }
  void TearDown() override {
    // The player goes while the test clock is still set, so its talk does not change clocks in the
    // middle of a wait. A test that destroys the player itself sets the handle to 0 to skip this.
    if (player) KxPlayDestroyPlayInstance(player);
    SetClock(nullptr);
    unsetenv("KX_MIC_WAV");
  }
  // Until `log` holds `n` frames: each time the talk sleeps until its next
  // frame, the clock moves there.
  bool Heard(MicLog& log, size_t n) {
    return PumpUntil(
        [&] {
          // Counted before the clock moves, so time does not advance once enough frames have
          // arrived.
          if (log.Count() >= n) return true;
          if (clock->Sleepers() > 0) clock->AdvanceTo(clock->NextDeadline());
          return false;
        },
        std::chrono::seconds(30));
  }
  // After a stop: no thread of the talk waits for its next frame any more,
  // and moving the clock past many of them brings none.
  void Silent(MicLog& log) {
    const size_t before = log.Count();
    EXPECT_EQ(clock->Sleepers(), 0u) << "the talk's thread outlived its stop";
    // 400 ms is ten microphone periods, so a thread still pacing itself would have several blocks
    // due.
    clock->Advance(std::chrono::milliseconds(400));
    EXPECT_EQ(log.Count(), before) << "no microphone frame after the stop";
  }
  // Five 32-bit words make the 20 bytes that the start call reads. The defaults are values it
  // accepts, so a test changes just the word it is about.
  static std::vector<uint32_t> Format(uint32_t rate, uint32_t bits = 16, uint32_t kind = 3) {
    return {rate, bits, kind, 0, 0};
  }
  // Waits until the sink has `samples` of the player's sound; its peak.
  int WaitSound(int64_t samples) {
    int64_t got = 0;
    int peak = 0;
    const bool heard =
        PumpUntil([&] { return KxPlayTestSound(player, &got, &peak) && got >= samples; }, std::chrono::seconds(30));
    // A timeout gives -1, which cannot be mistaken for the peak 0 of silent sound. The sample
    // count is a running total, so callers pass sums over all frames sent so far.
    return heard ? peak : -1;
  }
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  KxPlayer player = 0;
};

TEST_F(TalkPlayerTest, RefusesFormatsAndPlayersItCannotTalkWith) {
  // Each entry breaks one word of the format: the rate, the sample bits, then the frame kind.
  const std::vector<std::vector<uint32_t>> bad = {Format(44100), Format(8000, 8), Format(8000, 16, 1)};
  for (const auto& f : bad) EXPECT_EQ(KxPlayStartDualTalk(player, f.data()), -1) << f[0] << " " << f[1];
  EXPECT_EQ(KxPlayStartDualTalk(player, nullptr), -1);
  KxPlayer live = KxPlayCreatePlayInstance(KXPLAY_LIVE);
  // The format is valid here, so the refusal comes from the kind of player; at the end of the test
  // it comes from a handle without a player.
  EXPECT_EQ(KxPlayStartDualTalk(live, Format(8000).data()), -1);
  EXPECT_EQ(KxPlayRegisterSetDualCallback(live, &MicLog::Take, nullptr), -1);
  EXPECT_EQ(KxPlayStopDualTalk(live), -1);
  KxPlayDestroyPlayInstance(live);
  EXPECT_EQ(KxPlayStartDualTalk(12345678, Format(8000).data()), -1);
}

TEST_F(TalkPlayerTest, MicrophoneFramesCarryTheToneAtTheTalksRate) {
  for (uint32_t rate : {8000u, 16000u}) {
    MicLog log;
    ASSERT_EQ(KxPlayStartDualTalk(player, Format(rate).data()), 0);
    ASSERT_EQ(KxPlayRegisterSetDualCallback(player, &MicLog::Take, &log), 0);
    ASSERT_TRUE(Heard(log, 3));
    ASSERT_EQ(KxPlayStopDualTalk(player), 0);
    Silent(log);
    wavtest::Tone tone;
    ASSERT_TRUE(wavtest::ToneOf(log.frames[1], tone));
    EXPECT_EQ(tone.codec, rate == 8000 ? kxframe::kAlaw : kxframe::kAlaw16k);
    ASSERT_EQ(tone.samples, rate / 25);
    EXPECT_NEAR(tone.peak, 8000, 400);
    // 600 Hz over 40 ms is 24 periods with two zero crossings each, so 48 are expected whatever
    // the sample rate.
    EXPECT_NEAR(tone.crossings, 2 * 600 / 25, 2) << "a 600 Hz tone over 40 ms";
  }
}

TEST_F(TalkPlayerTest, MicrophonePlaysTheWavFileLoopedAndFallsBackToTheTone) {
  const std::string path = ::testing::TempDir() + "/mic.wav";
  std::vector<int> samples;
  // The values run from -10000 up in steps of 97 and wrap at 20000, which makes a wrong position
  // in the file show up as a wrong sample.
  for (int i = 0; i < 500; ++i) samples.push_back((i * 97) % 20000 - 10000);
  wavtest::WriteFile(path, wavtest::WavBytes(8000, 1, 16, samples));
  // Set before the start call, which is where the talk opens its microphone.
  setenv("KX_MIC_WAV", path.c_str(), 1);
  MicLog log;
  KxPlayRegisterSetDualCallback(player, &MicLog::Take, &log);
  ASSERT_EQ(KxPlayStartDualTalk(player, Format(8000).data()), 0);
  // Three blocks hold 960 samples and the file 500, so the loop back to its beginning falls inside
  // the second block.
  ASSERT_TRUE(Heard(log, 3));
  KxPlayStopDualTalk(player);
  std::vector<uint8_t> heard;
  for (const auto& f : log.frames) heard.insert(heard.end(), f.begin() + kxframe::kHeaderSize, f.end());
  for (size_t i = 0; i < heard.size(); ++i)
    ASSERT_EQ(heard[i], g711::AlawEncode(static_cast<int16_t>(samples[i % samples.size()]))) << i;

  // A file that is no sound: the tone, as without the setting.
  wavtest::WriteFile(path, {'n', 'o', 'n', 'e'});
  MicLog tone;
  KxPlayRegisterSetDualCallback(player, &MicLog::Take, &tone);
  ASSERT_EQ(KxPlayStartDualTalk(player, Format(8000).data()), 0);
  ASSERT_TRUE(Heard(tone, 1));
  KxPlayStopDualTalk(player);
  // One A-law byte per sample makes a 40 ms block at 8000 Hz 320 bytes long after the header.
  EXPECT_EQ(tone.frames[0].size(), kxframe::kHeaderSize + 320u);
}

TEST_F(TalkPlayerTest, DeviceSoundReachesTheSinkScaledByTheVolume) {
  ASSERT_EQ(KxPlayStartDualTalk(player, Format(8000).data()), 0);
  const std::vector<uint8_t> frame = DeviceFrame(8000, 320);
  ASSERT_EQ(KxPlayInputNetFrame(player, frame.data(), static_cast<int>(frame.size())), 0);
  // The sound must have reached the sink before the volume changes, because the talk reads the
  // volume when it takes a frame from the queue, not when the frame is handed in.
  EXPECT_NEAR(WaitSound(320), 8000, 300) << "a talk player starts at volume 100";
  KxPlaySetPlayVolume_s(player, 50);
  KxPlayInputNetFrame(player, frame.data(), static_cast<int>(frame.size()));
  EXPECT_NEAR(WaitSound(640), 4000, 150);
  KxPlaySetPlayVolume_s(player, 0);
  KxPlayInputNetFrame(player, frame.data(), static_cast<int>(frame.size()));
  EXPECT_EQ(WaitSound(960), 0);
  // 16 kHz frames play too; what is no sound frame is refused.
  const std::vector<uint8_t> wide = DeviceFrame(8000, 640, kxframe::kAlaw16k);
  EXPECT_EQ(KxPlayInputNetFrame(player, wide.data(), static_cast<int>(wide.size())), 0);
  // 960 samples so far and 640 more make 1600. The volume is still 0, so the peak says nothing
  // here and just the arrival is checked.
  EXPECT_GE(WaitSound(1600), 0);
  std::vector<uint8_t> video = frame;
  // Byte 4 of the header holds the frame's kind and byte 5 its codec; each copy spoils one of them
  // and leaves the rest valid.
  video[4] = kxframe::kVideo;
  EXPECT_EQ(KxPlayInputNetFrame(player, video.data(), static_cast<int>(video.size())), -1);
  std::vector<uint8_t> odd = frame;
  odd[5] = 9;
  EXPECT_EQ(KxPlayInputNetFrame(player, odd.data(), static_cast<int>(odd.size())), -1);
  EXPECT_EQ(KxPlayInputNetFrame(player, frame.data(), 10), -1);
}

TEST_F(TalkPlayerTest, HeldSoundIsBoundedUntilTheTalkStarts) {
  const std::vector<uint8_t> frame = DeviceFrame(8000, 320);
  int full = 0;
  // No thread runs yet to empty the queue, so of 60 frames the first 50 are held and the last 10
  // refused.
  for (int i = 0; i < 60; ++i)
    if (KxPlayInputNetFrame(player, frame.data(), static_cast<int>(frame.size())) == KXPLAY_BUFFER_FULL) ++full;
  EXPECT_EQ(full, 10);
  ASSERT_EQ(KxPlayStartDualTalk(player, Format(8000).data()), 0);
  // The held frames are played after the start: 50 times 320 samples.
  EXPECT_GE(WaitSound(50 * 320), 0);
}

TEST_F(TalkPlayerTest, DestroyingThePlayerEndsItsTalk) {
  MicLog log;
  ASSERT_EQ(KxPlayStartDualTalk(player, Format(8000).data()), 0);
  KxPlayRegisterSetDualCallback(player, &MicLog::Take, &log);
  ASSERT_TRUE(Heard(log, 1));
  EXPECT_EQ(KxPlayDestroyPlayInstance(player), 0);
  // Keeps TearDown from destroying the same handle again.
  player = 0;
  Silent(log);
}

TEST(PlayerCreation, PlannedFailuresOfOneKind) {
  // One failure is planned for talk players. The live player must not use it up, the first talk
  // player takes it and gets handle 0, and the second is made as usual.
  KxPlayTestFailCreate(KXPLAY_TALK, 1);
  KxPlayer live = KxPlayCreatePlayInstance(KXPLAY_LIVE);
  EXPECT_NE(live, 0) << "other kinds are still made";
  KxPlayDestroyPlayInstance(live);
  EXPECT_EQ(KxPlayCreatePlayInstance(KXPLAY_TALK), 0);
  KxPlayer again = KxPlayCreatePlayInstance(KXPLAY_TALK);
  EXPECT_NE(again, 0);
  KxPlayDestroyPlayInstance(again);
}

}  // namespace
