// Where a player's pictures go: the narrow seam between decoding and the
// windows. The default keeps the last picture of each window for tests and
// screenshots; window pixel surfaces take its place when windows have them.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/WinTypes.h"

namespace kxplay {

// BGRA pixels, rows of width * 4 bytes.
struct Picture {
  std::vector<uint8_t> bgra;
  int width = 0;
  int height = 0;
};

class FrameTarget {
 public:
  virtual ~FrameTarget() = default;
  // The size to draw pictures for `window` at; false when there is nothing
  // to draw to. Called on player threads.
  virtual bool Size(HWND window, int& width, int& height) = 0;
  // Shows a picture drawn at that size. It may take the picture's pixels
  // and leave another buffer in their place. Called on player threads,
  // never with a player's lock held.
  virtual void Present(HWND window, Picture& picture) = 0;
};

FrameTarget& ActiveFrameTarget();

}  // namespace kxplay
