// What a simulated device has recorded: segments per channel, searched by
// the record-search calls and replayed by downloads.
#pragma once
#include <cstdint>
#include <vector>

#include "sdk/KxNet.h"

namespace kxnet {

// Record type bits of the segments the built-in index makes.
enum : uint32_t { kRecordNormal = 1, kRecordMotion = 2, kRecordAlarm = 4 };

struct RecordSegment {
  int channel = -1;   // -1: every channel
  int64_t begin = 0;  // seconds since 1970, on the device's calendar (UTC)
  int64_t end = 0;    // after begin
  uint32_t type = kRecordNormal;
};

// A test hook: a channel's playback holds this long before it sends the
// recorded second `at`, as a recorder whose disk or link stalls would.
struct RecordStall {
  int channel = -1;  // -1: every channel
  int64_t at = 0;    // seconds since 1970
  int ms = 0;
};

struct RecordIndex {
  // Days up to today that hold the built-in day of recordings on every
  // channel (0: none).
  int days = 3;
  // Downloads run this many times faster than real time.
  int downloadSpeed = 8;
  std::vector<RecordSegment> segments;  // besides the built-in days
  std::vector<RecordStall> stalls;
};

// A device time as seconds since 1970 (UTC calendar), and back.
int64_t RecordSeconds(const RecordTime& t);
RecordTime RecordTimeOf(int64_t seconds);

// Bytes a segment's file claims to hold.
uint32_t SegmentFileSize(const RecordSegment& segment);

// The segments of `channel` that touch [from, to] and have a type bit in
// `typeMask` (-1: any), in time order, the built-in days made for `now`.
// Nothing after `now` is listed: a segment still running ends at `now`.
std::vector<RecordSegment> FindSegments(const RecordIndex& index, int channel, int64_t from, int64_t to,
                                        int32_t typeMask, int64_t now);

}  // namespace kxnet
