// Playback of a simulated channel's recordings.
#include "kxnet/RecordedStream.h"
#include "kxnet/SimDevice.h"

namespace kxnet {

// The answer of a link class that does not override this: no playback.
std::unique_ptr<RecordedStream> DeviceLink::OpenRecording(int, int, int32_t) { return nullptr; }

std::unique_ptr<RecordedStream> SimLink::OpenRecording(int channel, int streamType, int32_t typeMask) {
  RecordedSource source;
  const DeviceProfile& profile = m_device->Profile();
  // Fills the spec just as for a live stream; a bad channel, a negative stream type or a profile
  // without streams gives null.
  if (!StreamSpecOf(profile, channel, streamType, source.spec)) return nullptr;
  source.audio = profile.audio;
  source.index = profile.records;
  source.channel = channel;
  source.typeMask = typeMask;
  return std::make_unique<RecordedStream>(std::move(source));
}

}  // namespace kxnet
