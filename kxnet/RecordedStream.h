// What a simulated channel plays back: the seconds of its recordings in a
// span, in time order with the gaps skipped, each second a run of the test
// card that shows that second on its clock, with the sound of live video.
// Timestamps are the recorded time in microseconds since 1970.
#pragma once
#include <deque>
#include <memory>
#include <utility>
#include <vector>
#include "kxnet/DeviceModel.h"
#include "kxnet/H264Loop.h"
#include "kxnet/MappedSecond.h"
#include "kxnet/RecordIndex.h"

namespace kxnet {

struct RecordedSource {
  LoopSpec spec;
  bool audio = true;
  RecordIndex index;
  int channel = 0;
  int32_t typeMask = -1;
};

class RecordedStream {
 public:
  explicit RecordedStream(RecordedSource source);
  ~RecordedStream();
  // Plays [from, to) (seconds since 1970) from its first recorded second on,
  // as the start or seek numbered `seek`: the first frame sent after it, a
  // frame of Next or End, carries kxframe::kNewStart with that number, so a
  // player drops what it holds of the old place even when the new one has
  // nothing, and knows which of its seeks the frames answer.
  void Seek(int64_t from, int64_t to, uint32_t seek = 0);
  // How many recorded seconds the span of the last Seek holds.
  int64_t SpanSeconds() const;
  // Key frames only, no sound: what a device sends for fast play.
  void SetKeyOnly(bool on) { m_keyOnly = on; }
  // The next frame; false at the end of the span, or when a second cannot
  // be encoded (Failed(), until the next Seek tries again).
  bool Next(Bytes& frame);
  // The end-of-stream frame, sent once Next gave false; `lost` when it ends
  // because a second failed (Failed()).
  void End(Bytes& frame, bool lost = false);
  bool Failed() const { return m_failed; }
  // Milliseconds to hold before sending the frame Next gave, once when a
  // play reaches a second the index's stalls name (a test hook); else 0.
  int TakeHold() { return std::exchange(m_holdMs, 0); }
  // Encodes the next second after those playing or read ahead, as a
  // recorder's disk holds its recording while its sending stalls: Next then
  // gives them without encoding, as fast as they are taken. False at the end
  // of the span, or once the stream keeps kReadAheadSeconds or
  // kReadAheadBytes (some 3 minutes of a 704 x 576 camera; 900 s of
  // the light card, some 28 KB a second, take 25 to 30 MB in whole pages:
  // docs/devices.md). What is read ahead is kept outside the allocator's
  // heaps, so each second's memory goes back to the system the moment it is
  // played or dropped, and no other thread waits meanwhile.
  bool ReadAhead();
  static constexpr size_t kReadAheadSeconds = 900;
  static constexpr size_t kReadAheadBytes = 32u << 20;
  // The bytes of video this stream keeps read ahead.
  size_t AheadBytes() const { return m_aheadBytes; }

 private:
  bool NextSecond();
  // The first recorded second of the span at or after `wanted`, searched
  // from `segment` on (left at the segment that holds it); false past it.
  bool FindSecond(int64_t wanted, size_t& segment, int64_t& second) const;
  // Takes the oldest second read ahead off the list; with `all`, every one.
  void DropAhead(bool all);

  const RecordedSource m_source;
  std::vector<RecordSegment> m_segments;
  size_t m_segment = 0;
  int64_t m_from = 0;
  int64_t m_to = 0;
  int64_t m_second = 0;  // the second playing
  int m_index = 0;       // its next video frame
  bool m_soundDue = false;
  bool m_keyOnly = false;
  bool m_newStart = false;
  uint32_t m_seek = 0;
  bool m_sought = false;
  bool m_failed = false;
  int m_holdMs = 0;
  std::shared_ptr<const MappedSecond> m_chunk;                                  // the second's frames
  std::deque<std::pair<int64_t, std::shared_ptr<const MappedSecond>>> m_ahead;  // seconds read ahead, in order
  size_t m_aheadBytes = 0;
};

// The frames of one recorded second of a card, encoded on first use and
// kept in a small process-wide cache. Null when it cannot be encoded, which
// is not kept: the next call tries again.
std::shared_ptr<const MappedSecond> RecordedSecond(const LoopSpec& spec, int64_t second);
// The same, encoded anew and kept nowhere: a read-ahead keeps its own, and
// its minutes would push what plays out of the cache.
std::shared_ptr<const MappedSecond> EncodeRecordedSecond(const LoopSpec& spec, int64_t second);
// A test seam: the next `count` encodes of a recorded second fail, as when
// the encoder cannot open or memory runs out.
void FailRecordedEncodes(int count);

}  // namespace kxnet
