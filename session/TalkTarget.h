// Whom a talk is with and at which rate, from the page's channel choice and
// the device information.
#pragma once
#include <cstddef>
#include <cstdint>

struct TalkTarget {
  bool channelTalk = false;  // the camera behind an IP channel
  bool fullTalk = false;
  bool analogChannelTalk = false;  // an analog channel with its own audio
  std::uint32_t channel = 0;       // with one of the two channel flags; else 0
  int sampleRate = 8000;

  bool operator==(const TalkTarget&) const = default;
};

// `info` is the device information record (`size` bytes); `deviceKind` the
// session's kind. "deviceTalk" 1 talks with the device itself; 2 asks for
// 16 kHz sound.
TalkTarget ChooseTalkTarget(const std::uint8_t* info, std::size_t size, int deviceKind, int channel, int fullTalk,
                            int deviceTalk);

// Whether the page's channel names something to talk with: talk with the
// device itself ("deviceTalk" 1, or channel 0, the page's default) always
// does; any other channel must be one of the device's "ChannelNum".
bool TalkChannelExists(const std::uint8_t* info, std::size_t size, int channel, int deviceTalk);
