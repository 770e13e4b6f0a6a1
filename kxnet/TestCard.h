// The picture a simulated camera films: a test card with the device name,
// channel, stream and clock, and a bar that sweeps across it so a frozen
// picture is plain to see.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kxnet {

struct CardText {
  std::string device;
  int channel = 0;
  int streamType = 0;
  std::string clock;  // as shown, e.g. "2026-12-14 14:07:25"
  // A flat mid-grey picture with nothing on it, for checking drawings over
  // the video pixel by pixel.
  bool flat = false;
};

// Draws frame `index` of `count` into `bgra` (width * height * 4 bytes, rows
// of width * 4). The bar is at the left in frame 0 and sweeps once per loop.
// A flat card is grey (128, 128, 128) in every frame.
void DrawTestCard(const CardText& text, int index, int count, int width, int height, std::vector<uint8_t>& bgra);

}  // namespace kxnet
