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

// Whether the page's channel can be talked on. Every channel number can: one
// without a talk route of its own (past "ChannelNum" too) talks with the
// device itself. A negative number names no channel and is refused, unless
// "deviceTalk" 1 asks for the device itself anyway.
bool TalkChannelAllowed(int channel, int deviceTalk);
