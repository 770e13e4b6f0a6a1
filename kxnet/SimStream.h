// The live stream of a simulated channel: its encoded loop sent over and
// over, each video frame followed by the sound of the same span, with
// timestamps that run on from the device's clock at the stream's start.
// A stream begins at the loop's first key frame, or, joining the running
// camera, at the frame the camera films now (FilmedNow, within the loop),
// so that a joining stream mostly begins within a group.
#pragma once
#include <vector>
#include "kxnet/DeviceModel.h"
#include "kxnet/H264Loop.h"

namespace kxnet {

class SimStream : public StreamSource {
 public:
  // `stalls`: spans of the stream's time (from, to) in which its link is held.
  using Stalls = std::vector<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>>;
  SimStream(LoopSpec spec, bool audio, bool joinRunning = false, Stalls stalls = {});
  // Encodes the loop on first use (on the reader's thread), or takes it from
  // the cache.
  bool Next(Bytes& frame, uint64_t& timestampUs) override;
  bool LinkHeld(std::chrono::milliseconds sinceStart) const override;

 private:
  const Stalls m_stalls;
  const LoopSpec m_spec;
  const bool m_audio;
  const bool m_joinRunning;
  std::shared_ptr<const EncodedLoop> m_loop;
  uint64_t m_startUs = 0;
  uint64_t m_first = 0;  // the loop frame the stream began at
  uint64_t m_frame = 0;  // video frames sent
  bool m_soundDue = false;
};

// The frame a running camera of `fps` films now: frame spans since the
// epoch of the library's clock (platform/Clock.h).
uint64_t FilmedNow(int fps);

// One video frame's span of a 400 Hz tone, G.711 A-law at 8 kHz.
const Bytes& ToneFrame(int fps);

}  // namespace kxnet
