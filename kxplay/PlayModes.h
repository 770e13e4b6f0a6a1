// What the playback modes of KxPlaySetPlayMode do (sdk/KxPlay.h).
#pragma once

namespace kxplay {

struct PlayMode {
  enum Kind { kRate, kPause, kStep, kUnknown } kind = kUnknown;
  double rate = 1;  // for kRate
};

PlayMode PlayModeOf(int mode);

}  // namespace kxplay
