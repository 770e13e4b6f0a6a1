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

// Light loops are cheap to make and to decode (tests, the demo); camera
// loops cost a decoder what a camera's stream does: x264 Main profile at a
// camera's bit rate over a picture with sensor grain.
enum class LoopEncoding { kLight, kCamera };

struct LoopSpec {
  CardText text;  // text.clock is ignored: each frame shows its own time
  int width = 704;
  int height = 576;
  int fps = 25;
  int gop = 25;
  LoopEncoding encoding = LoopEncoding::kLight;
  int kbps = 0;  // a camera loop's bit rate; 0: CameraKbps of the picture size
};

struct EncodedLoop {
  std::vector<Bytes> frames;  // Annex B access units, in decode (= display) order
  std::vector<bool> key;
  int width = 0;
  int height = 0;
  int fps = 0;
};

// A camera's usual bit rate for a picture size: 1500 kbps at 704 x 576,
// 4000 at 1920 x 1080, growing with the pixel count to the power 0.6.
int CameraKbps(int width, int height);

// How many frames a loop of these settings holds: whole GOPs, at least two and at
// least one second, so key frames keep their spacing across the seam.
int LoopLength(const LoopSpec& spec);

// Encodes the loop (libx264, zero latency, a key frame every `gop` frames and
// only there; light: ultrafast at a constant quality; camera: see LoopSpec). The card's clock shows the time of encoding
// plus each frame's offset in the loop. Null when encoding fails.
std::shared_ptr<const EncodedLoop> EncodeLoop(const LoopSpec& spec);

// Encodes `count` frames of the card with the bar sweeping once over them,
// frame i showing clockOf(i); a key frame every `gop` frames from frame 0.
std::shared_ptr<const EncodedLoop> EncodeCard(const LoopSpec& spec, int count,
                                              const std::function<std::string(int)>& clockOf);
// The same into `loop`, whose frames then lie among the encoder's freed
// buffers: what is kept for long is copied out. False when encoding fails.
bool EncodeCardInto(const LoopSpec& spec, int count, const std::function<std::string(int)>& clockOf, EncodedLoop& loop);

// The loop of these settings, encoded on first use and shared by every stream with
// the same settings (same device name, channel, stream and picture). Camera
// loops take seconds to encode: they are also kept on disk (LoopFile.h) and
// made once per machine, so they show the time of that first encoding.
std::shared_ptr<const EncodedLoop> CachedLoop(const LoopSpec& spec);

// Names everything that shapes a loop's frames but its clock.
std::string LoopKey(const LoopSpec& spec);

}  // namespace kxnet
