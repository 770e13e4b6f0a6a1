// The record index of a simulated device. Each built-in day holds, on every
// channel, a normal recording of the night, a motion clip in the morning and
// an alarm clip at noon.
#include "kxnet/RecordIndex.h"

#include <algorithm>
#include <ctime>

namespace kxnet {
namespace {

const int64_t kDay = 86400;

struct DaySlot {
  int64_t begin, end;
  uint32_t type;
};
const DaySlot kBuiltInDay[] = {
    {0, 6 * 3600, kRecordNormal},
    {8 * 3600, 8 * 3600 + 120, kRecordMotion},
    {12 * 3600 + 1800, 12 * 3600 + 1860, kRecordAlarm},
};

// The device has recorded nothing after its own clock: a segment that starts
// later is not there yet, one that runs past it is still being recorded and
// ends, so far, at `now`.
bool UpToNow(RecordSegment& s, int64_t now) {
  if (s.begin >= now) return false;
  s.end = std::min(s.end, now);
  return true;
}

bool Matches(const RecordSegment& s, int channel, int64_t from, int64_t to, int32_t typeMask) {
  return (s.channel < 0 || s.channel == channel) && s.end >= from && s.begin <= to &&
         (typeMask == -1 || (s.type & static_cast<uint32_t>(typeMask)) != 0);
}

}  // namespace

int64_t RecordSeconds(const RecordTime& t) {
  std::tm tm{};
  tm.tm_year = t.Year - 1900;
  tm.tm_mon = t.Month - 1;
  tm.tm_mday = t.Day;
  tm.tm_hour = t.Hour;
  tm.tm_min = t.Minute;
  tm.tm_sec = t.Second;
  return static_cast<int64_t>(timegm(&tm));
}

RecordTime RecordTimeOf(int64_t seconds) {
  const time_t s = static_cast<time_t>(seconds);
  std::tm tm{};
  gmtime_r(&s, &tm);
  return RecordTime{static_cast<uint16_t>(tm.tm_year + 1900),
                    static_cast<uint8_t>(tm.tm_mon + 1),
                    static_cast<uint8_t>(tm.tm_mday),
                    static_cast<uint8_t>(tm.tm_hour),
                    static_cast<uint8_t>(tm.tm_min),
                    static_cast<uint8_t>(tm.tm_sec),
                    0};
}

uint32_t SegmentFileSize(const RecordSegment& segment) {
  // About 512 kbit/s of video.
  return static_cast<uint32_t>(std::min<int64_t>((segment.end - segment.begin) * 65536, UINT32_MAX));
}

std::vector<RecordSegment> FindSegments(const RecordIndex& index, int channel, int64_t from, int64_t to,
                                        int32_t typeMask, int64_t now) {
  std::vector<RecordSegment> found;
  const int64_t today = now - now % kDay;
  for (int d = index.days - 1; d >= 0; --d) {
    const int64_t day = today - d * kDay;
    for (const DaySlot& slot : kBuiltInDay) {
      RecordSegment s{channel, day + slot.begin, day + slot.end, slot.type};
      if (UpToNow(s, now) && Matches(s, channel, from, to, typeMask)) found.push_back(s);
    }
  }
  for (RecordSegment s : index.segments) {
    if (!UpToNow(s, now) || !Matches(s, channel, from, to, typeMask)) continue;
    s.channel = channel;
    found.push_back(s);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const RecordSegment& a, const RecordSegment& b) { return a.begin < b.begin; });
  return found;
}

}  // namespace kxnet
