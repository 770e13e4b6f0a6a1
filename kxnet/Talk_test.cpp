// Two-way talk with a simulated device: its tone, what it hears, its
// refusals and the stop contract. The device's time is a test clock the
// tests step, a frame span (40 ms) at a time.
#include <gtest/gtest.h>

#include <cmath>
#include "kxnet/NetTestSupport.h"
#include "sdk/G711.h"
#include "sdk/KxFrame.h"
#include "testing/SoundTestSupport.h"

namespace kxnettest {
namespace {

// Request passes the log's address as the talk's User and Audio casts it back, so a log has to
// outlive the talk that reports to it.
struct TalkLog : wavtest::FrameLog {
  static void Audio(const void* frame, int length, void* user) { static_cast<TalkLog*>(user)->Add(frame, length); }
};

// Puts a sound header in front of the payload. The codec only labels the bytes, nothing is
// encoded, so callers must supply data that fits it.
std::vector<uint8_t> SoundFrame(const std::vector<uint8_t>& alaw, uint8_t codec = kxframe::kAlaw) {
  kxframe::Header h;
  h.kind = kxframe::kAudio;
  h.codec = codec;
  h.size = static_cast<uint32_t>(alaw.size());
  std::vector<uint8_t> frame;
  kxframe::Put(frame, h, alaw.data(), h.size);
  return frame;
}

// One device frame: 320 bytes of A-law at 8 kHz, or 640 at 16 kHz.
constexpr std::chrono::milliseconds kSpan{40};

class TalkTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    UseTestClock();
  }
  // Counts all frames since the log was made, so a test wanting new ones asks for its present
  // count plus some.
  bool StepToFrames(TalkLog& log, size_t n) {
    return StepUntil(
        *clock, [&] { return log.Count() >= n; }, kSpan);
  }
  // Fields not set here are zero, FullTalk among them; a test that needs one sets it before the
  // start.
  static DualTalkParam Request(TalkLog& log, uint8_t channelTalk = 0, uint8_t analog = 0, uint32_t channel = 0) {
    DualTalkParam p{};
    p.AudioCallback = &TalkLog::Audio;
    p.User = &log;
    p.ChannelTalk = channelTalk;
    p.AnalogChannelTalk = analog;
    p.Channel = channel;
    return p;
  }
  // Looks the talk up by the device's address and port, not by handle, so it can still be read
  // once the talk has stopped.
  static KxNetTestTalk Heard() {
    KxNetTestTalk talk;
    EXPECT_TRUE(KxNetTestTalkHeard("10.1.1.1", 7000, talk));
    return talk;
  }
};

TEST_F(TalkTest, DeviceAnswersWithATone) {
  Recorder r;
  KxHandle login = Login(r);
  TalkLog log;
  DualTalkParam p = Request(log);
  KxHandle talk = KxNetStartDualtalk(login, &p);
  ASSERT_NE(talk, 0);
  const ClockTime start = clock->Now();
  // Six frames fall at 0, 40, 80, 120, 160 and 200 ms, hence five spans gone by and the seventh
  // due at 240 ms.
  ASSERT_TRUE(StepToFrames(log, 6));
  ASSERT_TRUE(Settle(*clock));
  EXPECT_EQ(clock->Now() - start, 5 * kSpan) << "the first at once, then one a span";
  EXPECT_EQ(log.Count(), 6u);
  EXPECT_EQ(clock->NextDeadline(), start + 6 * kSpan);
  EXPECT_EQ(KxNetStopDualtalk(&talk), 1);
  // Set only once the stop has returned: from here on a frame would break the stop contract, even
  // as the clock moves three more spans.
  log.stopped = true;
  wavtest::Tone tone;
  ASSERT_TRUE(wavtest::ToneOf(log.frames[2], tone));
  EXPECT_EQ(tone.codec, kxframe::kAlaw);
  ASSERT_EQ(tone.samples, 320u);
  EXPECT_NEAR(tone.peak, 8000, 400);
  // A 1 kHz tone makes 40 cycles in 40 ms and crosses zero twice in each.
  EXPECT_NEAR(tone.crossings, 80, 2) << "1 kHz over 40 ms";
  EXPECT_TRUE(NothingScheduled()) << "no frame of the talk waits for its time";
  clock->Advance(3 * kSpan);
  EXPECT_EQ(log.afterStop, 0);
  EXPECT_EQ(KxNetStopDualtalk(&talk), 0) << "stopped already";
  EXPECT_EQ(KxNetTestOpenHandles(), 1);  // the login
}

TEST_F(TalkTest, DeviceKeepsWhatItHearsAndAnswersAtItsRate) {
  Recorder r;
  KxHandle login = Login(r);
  TalkLog log;
  DualTalkParam p = Request(log, 1, 0, 3);
  p.FullTalk = 1;
  KxHandle talk = KxNetStartDualtalk(login, &p);
  ASSERT_NE(talk, 0);
  std::vector<uint8_t> sent;
  for (int i = 0; i < 3; ++i) {
    std::vector<uint8_t> alaw(640);
    // The pattern wraps at 256 and starts one higher in each frame, so frames lost or swapped
    // would show in the comparison with what the device heard.
    for (size_t k = 0; k < alaw.size(); ++k) alaw[k] = static_cast<uint8_t>(k * 7 + static_cast<size_t>(i));
    sent.insert(sent.end(), alaw.begin(), alaw.end());
    std::vector<uint8_t> frame = SoundFrame(alaw, kxframe::kAlaw16k);
    EXPECT_EQ(KxNetSendDualtalkData(talk, static_cast<int>(frame.size()), frame.data()), 1);
  }
  std::vector<uint8_t> video = SoundFrame({1, 2, 3});
  // Overwrites the kind in the finished header, leaving a well-formed frame that a talk must
  // refuse because it is not sound.
  video[4] = kxframe::kVideo;
  EXPECT_EQ(KxNetSendDualtalkData(talk, static_cast<int>(video.size()), video.data()), 0);
  EXPECT_EQ(KxNetSendDualtalkData(talk, 0, video.data()), 0);
  EXPECT_EQ(KxNetSendDualtalkData(talk, 10, nullptr), 0);
  EXPECT_EQ(KxNetSendDualtalkData(talk + 1000, static_cast<int>(video.size()), video.data()), 0);
  // Frames logged so far may date from before the device heard 16 kHz; waiting for two more makes
  // the last one an answer at the new rate.
  const size_t before = log.Count();
  ASSERT_TRUE(StepToFrames(log, before + 2));
  KxNetTestTalk heard = Heard();
  // The device keeps the payloads joined without their headers, and counts three frames.
  EXPECT_EQ(heard.alaw, sent);
  EXPECT_EQ(heard.heard, 3);
  EXPECT_EQ(heard.rate, 16000);
  EXPECT_EQ(heard.channelTalk, 1);
  EXPECT_EQ(heard.fullTalk, 1);
  EXPECT_EQ(heard.analogChannelTalk, 0);
  EXPECT_EQ(heard.channel, 3);
  {
    // The talk is still running and its callback may add frames, so the list is read under the
    // log's lock.
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_EQ(log.frames.back().size(), kxframe::kHeaderSize + 640u) << "spoken to at 16 kHz, it answers so";
  }
  KxNetStopDualtalk(&talk);
  std::vector<uint8_t> frame = SoundFrame(std::vector<uint8_t>(320, 0xD5));
  EXPECT_EQ(KxNetSendDualtalkData(talk, static_cast<int>(frame.size()), frame.data()), 0);
  EXPECT_EQ(Heard().heard, 3) << "nothing reaches a stopped talk";
}

TEST_F(TalkTest, RefusedStarts) {
  Recorder r;
  KxHandle login = Login(r);
  TalkLog log;
  // The two flags choose whether the number is meant as an IP or an analog channel. 0xFFFFFFFF is
  // -1 as a signed 32-bit number.
  struct Case {
    const char* name;
    KxHandle login;
    DualTalkParam param;
  } cases[] = {
      {"IP channel the device lacks", login, Request(log, 1, 0, 4)},
      {"analog channel the device lacks", login, Request(log, 0, 1, 200)},
      {"negative channel", login, Request(log, 1, 0, 0xFFFFFFFFu)},
      {"no login", login + 1000, Request(log)},
  };
  for (Case& c : cases) EXPECT_EQ(KxNetStartDualtalk(c.login, &c.param), 0) << c.name;
  EXPECT_EQ(KxNetStartDualtalk(login, nullptr), 0);
  // The request that follows is a valid one, so the queued result alone makes it fail.
  KxNetTestInjectResult("KxNetStartDualtalk", 0);
  DualTalkParam p = Request(log);
  EXPECT_EQ(KxNetStartDualtalk(login, &p), 0) << "the device refuses";
  // Only the login is counted: a refused start must leave no handle behind.
  EXPECT_EQ(KxNetTestOpenHandles(), 1);
  KxHandle stopped = 0;
  EXPECT_EQ(KxNetStopDualtalk(&stopped), 0);
  EXPECT_EQ(KxNetStopDualtalk(nullptr), 0);
}

TEST_F(TalkTest, TalkEndsWithItsLoginAndFallsSilentWhenTheLinkDrops) {
  Recorder r;
  KxHandle login = Login(r);
  TalkLog log;
  DualTalkParam p = Request(log);
  KxHandle talk = KxNetStartDualtalk(login, &p);
  ASSERT_TRUE(StepToFrames(log, 2));
  ASSERT_EQ(KxNetTestDropLink(login, KXNET_STATUS_LINK_LOST), 1);
  // The link stays down (its login retrying on the clock): the frame due
  // next and every one after it stays unsaid.
  ASSERT_TRUE(StepFor(*clock, 4 * kSpan, kSpan / 4));
  // With the link up, four spans would have brought four more frames.
  EXPECT_EQ(log.Count(), 2u);
  std::vector<uint8_t> frame = SoundFrame(std::vector<uint8_t>(320, 0xD5));
  EXPECT_EQ(KxNetSendDualtalkData(talk, static_cast<int>(frame.size()), frame.data()), 0);

  KxHandle l = login;
  EXPECT_EQ(KxNetConnectionStop(&l), 1);
  log.stopped = true;
  // The count covers logins and talks, so zero shows the talk gone without a stop of its own;
  // stopping it afterwards finds nothing.
  EXPECT_EQ(KxNetTestOpenHandles(), 0) << "the talk ended with its login";
  EXPECT_EQ(KxNetStopDualtalk(&talk), 0);
  EXPECT_EQ(log.afterStop, 0);
}

}  // namespace
}  // namespace kxnettest
