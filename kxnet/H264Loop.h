// A short loop of H.264 video of the test card, encoded once and then sent
// over and over with running timestamps, so a recorder of many channels
// costs one small encode per channel and stream type.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "kxnet/DeviceModel.h"
#include "kxnet/TestCard.h"

namespace kxnet {

struct LoopSpec {
  CardText text;  // text.clock is ignored: each frame shows its own time
  int width = 704;
  int height = 576;
  int fps = 25;
  int gop = 25;
};

struct EncodedLoop {
  std::vector<Bytes> frames;  // Annex B access units, in decode (= display) order
  std::vector<bool> key;
  int width = 0;
  int height = 0;
  int fps = 0;
};

// How many frames a loop of these settings holds: whole GOPs, at least two and at
// least one second, so key frames keep their spacing across the seam.
int LoopLength(const LoopSpec& spec);

// Encodes the loop (libx264: ultrafast, zero latency, a key frame every
// `gop` frames and only there). The card's clock shows the time of encoding
// plus each frame's offset in the loop. Null when encoding fails.
std::shared_ptr<const EncodedLoop> EncodeLoop(const LoopSpec& spec);

// Encodes `count` frames of the card with the bar sweeping once over them,
// frame i showing clockOf(i); a key frame every `gop` frames from frame 0.
std::shared_ptr<const EncodedLoop> EncodeCard(const LoopSpec& spec, int count,
                                              const std::function<std::string(int)>& clockOf);

// The loop of these settings, encoded on first use and shared by every stream with
// the same settings (same device name, channel, stream and picture).
std::shared_ptr<const EncodedLoop> CachedLoop(const LoopSpec& spec);

}  // namespace kxnet
