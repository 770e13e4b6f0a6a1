// Where a player's sound goes. The default sink plays nothing aloud: it
// keeps, per player, how much sound arrived and how loud, for tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include "sdk/KxPlay.h"

namespace kxplay {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // 16-bit mono samples at `rate`, after the player's volume. Called on
  // player threads.
  virtual void Play(KxPlayer player, const int16_t* samples, size_t count, int rate) = 0;
};

AudioSink& ActiveAudioSink();

}  // namespace kxplay
