// The talk target the device information and the page's choice give.
#include "session/TalkTarget.h"

#include <gtest/gtest.h>

#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"

namespace {

// Builds a zero-filled record holding just the four bytes ChooseTalkTarget reads. The offsets 166,
// 174, 245 and 462 must stay equal to the constants in TalkTarget.cpp, or the cases would test an
// empty record. Each number is cut to one byte, so keep it within 0 to 255.
DeviceInfo Info(int channels, int audios, int analogs, int talkMode) {
  DeviceInfo info{};
  le::PutU8(info.data(), info.size(), 166, static_cast<uint8_t>(channels));
  le::PutU8(info.data(), info.size(), 174, static_cast<uint8_t>(audios));
  le::PutU8(info.data(), info.size(), 245, static_cast<uint8_t>(analogs));
  le::PutU8(info.data(), info.size(), 462, static_cast<uint8_t>(talkMode));
  return info;
}

TalkTarget Device(int rate = 8000) { return TalkTarget{false, false, false, 0, rate}; }
// Full talk stays false because the analog branch ignores the page's fullTalk: the "analog channel
// 0" case passes 1 and still expects this.
TalkTarget Analog(uint32_t channel) { return TalkTarget{false, false, true, channel, 8000}; }
TalkTarget Ip(uint32_t channel, bool full = false, int rate = 8000) {
  return TalkTarget{true, full, false, channel, rate};
}

TEST(TalkTarget, FollowsTheDeviceAndThePagesChoice) {
  // Channels 0 and 1 pass both analog limits. Channel 3 is below the 4 analogs but not below the 2
  // audios, and 3 >= 4 fails for the IP branch too, so it ends at the device. Channels 4 to 7 take
  // the IP branch, and 8 is past the end.
  const DeviceInfo mixed = Info(8, 2, 4, 4);  // TalkMode 4, 4 analog channels, 2 with audio, 8 in all
  // Differs from mixed in the talk mode alone, so channel 1 loses its analog route while channel 6
  // keeps its IP route.
  const DeviceInfo plain = Info(8, 2, 4, 1);
  struct Case {
    const char* name;
    // A reference is enough even for the case that passes Info(0, 0, 0, 0) directly: brace
    // initialization of the aggregate keeps that temporary alive as long as the array.
    const DeviceInfo& info;
    int kind, channel, fullTalk, deviceTalk;
    TalkTarget expected;
  } cases[] = {
      {"analog channel with audio", mixed, 2, 1, 0, 0, Analog(1)},
      {"analog channel 0", mixed, 2, 0, 1, 0, Analog(0)},
      {"analog channel without audio", mixed, 2, 3, 0, 0, Device()},
      {"first IP channel", mixed, 2, 4, 0, 0, Ip(4)},
      {"IP channel", mixed, 2, 5, 0, 0, Ip(5)},
      {"IP channel, full talk", mixed, 2, 5, 1, 0, Ip(5, true)},
      {"negative full talk", mixed, 2, 5, -1, 0, Ip(5)},
      {"last IP channel", mixed, 2, 7, 0, 0, Ip(7)},
      {"past the channels", mixed, 2, 8, 1, 0, Device()},
      {"kind 4 has no channel talk", mixed, 4, 5, 1, 0, Device()},
      {"kind 4 keeps analog talk", mixed, 4, 1, 0, 0, Analog(1)},
      {"TalkMode other than 4", plain, 2, 1, 0, 0, Device()},
      {"TalkMode other than 4, IP channel", plain, 2, 6, 0, 0, Ip(6)},
      {"deviceTalk 1", mixed, 2, 5, 1, 1, Device()},
      {"deviceTalk 1 on an analog channel", mixed, 2, 1, 0, 1, Device()},
      {"deviceTalk 2: 16 kHz channel talk", mixed, 2, 5, 1, 2, Ip(5, true, 16000)},
      {"deviceTalk 2 with the device", mixed, 2, 9, 0, 2, Device(16000)},
      {"no device information", Info(0, 0, 0, 0), 0, 0, 0, 0, Device()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseTalkTarget(c.info.data(), c.info.size(), c.kind, c.channel, c.fullTalk, c.deviceTalk), c.expected)
        << c.name;
}

TEST(TalkTarget, OnlyANegativeChannelIsRefused) {
  // Channels past the device's talk with the device itself; a negative one
  // names nothing, unless the device itself is asked for.
  struct Case {
    int channel, deviceTalk;
    bool allowed;
  } cases[] = {
      {0, 0, true}, {8, 0, true}, {255, 2, true}, {1 << 30, 0, true}, {-1, 0, false}, {-1, 2, false}, {-5, 1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TalkChannelAllowed(c.channel, c.deviceTalk), c.allowed) << c.channel << " " << c.deviceTalk;
}

}  // namespace
