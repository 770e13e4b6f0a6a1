#include "session/TalkTarget.h"

#include "sdk/LeBytes.h"

namespace {
// Where the device information keeps what the choice reads.
constexpr std::size_t kChannelNumAt = 166;
constexpr std::size_t kAudioNumAt = 174;
constexpr std::size_t kAnalogChNumAt = 245;
constexpr std::size_t kTalkModeAt = 462;
// "TalkMode" of devices whose analog channels talk on their own.
constexpr int kAnalogTalkMode = 4;
// Devices of this kind talk only with themselves.
constexpr int kNoChannelTalkKind = 4;
}  // namespace

TalkTarget ChooseTalkTarget(const std::uint8_t* info, std::size_t size, int deviceKind, int channel, int fullTalk,
                            int deviceTalk) {
  TalkTarget target;
  target.sampleRate = deviceTalk == 2 ? 16000 : 8000;
  if (deviceTalk == 1) return target;
  const int channels = le::U8(info, size, kChannelNumAt);
  const int audios = le::U8(info, size, kAudioNumAt);
  const int analogs = le::U8(info, size, kAnalogChNumAt);
  if (le::U8(info, size, kTalkModeAt) == kAnalogTalkMode && channel < analogs && channel < audios) {
    target.analogChannelTalk = true;
    target.channel = static_cast<std::uint32_t>(channel);
  } else if (channel >= analogs && channel < channels && deviceKind != kNoChannelTalkKind) {
    target.channelTalk = true;
    target.fullTalk = fullTalk > 0;
    target.channel = static_cast<std::uint32_t>(channel);
  }
  return target;
}

bool TalkChannelAllowed(int channel, int deviceTalk) { return deviceTalk == 1 || channel >= 0; }
