// What a playback pane keeps of the recording it plays; the window's thread
// only.
#pragma once
#include <cstdint>

#include "platform/WinTypes.h"
#include "sdk/KxNet.h"

struct PanePlayback {
  // Whether the running edition is exactly the given name; set by the owner.
  using EditionTest = bool (*)(const char16_t* name);
  EditionTest isClientName = nullptr;

  std::uint8_t playMode = 1;   // the page's play-mode code
  BOOL devicePlayControl = 0;  // the device plays at another speed
  std::uint32_t date = 0;      // begin date and time words of the running playback
  std::uint32_t time = 0;
  RecordPlayParam saved{};  // the last request, for the restart seek

  bool Edition(const char16_t* name) const { return isClientName && isClientName(name); }
};
