// The live stream of a simulated channel: its encoded loop sent over and
// over, each video frame followed by the sound of the same span, with
// timestamps that run on from the device's clock at the stream's start.
#pragma once
#include "kxnet/DeviceModel.h"
#include "kxnet/H264Loop.h"

namespace kxnet {

class SimStream : public StreamSource {
 public:
  SimStream(LoopSpec spec, bool audio);
  // Encodes the loop on first use (on the reader's thread), or takes it from
  // the cache.
  bool Next(Bytes& frame, uint64_t& timestampUs) override;

 private:
  const LoopSpec m_spec;
  const bool m_audio;
  std::shared_ptr<const EncodedLoop> m_loop;
  uint64_t m_startUs = 0;
  uint64_t m_frame = 0;  // video frames sent
  bool m_soundDue = false;
};

// One video frame's span of a 400 Hz tone, G.711 A-law at 8 kHz.
const Bytes& ToneFrame(int fps);

}  // namespace kxnet
