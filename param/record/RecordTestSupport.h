// Test support of the record, schedule and on-screen display pages: a
// simulated device serving hand-made records, and the page of the registry.
#pragma once
#include <algorithm>
#include <functional>
#include <string>

#include "param/media/MediaTestSupport.h"

namespace recordtest {
using namespace mediatest;

// Offsets of the 520 and 599 slot bytes and of the 520 slot words.
constexpr size_t kPlanBytes = 348;
constexpr size_t kPlanWords = 732;
constexpr size_t kCaptureBytes = 8;

// `length` letters from `at`, then zeros to the end of the `width`-byte text.
inline void PutLetters(Bytes& record, size_t at, size_t width, size_t length, char first = 'A') {
  for (size_t i = 0; i < width; ++i) record[at + i] = i < length ? static_cast<uint8_t>(first + i % 26) : 0;
}

// Applies `change` to every slot byte (stride 1) or word (stride 4) of a week.
inline void EachSlot(Bytes& record, size_t at, size_t stride, const std::function<void(uint8_t*)>& change) {
  for (size_t s = 0; s < 7 * 48; ++s) change(record.data() + at + s * stride);
}

// A week of one kind: every day {kind + "Lo": lo, kind + "Hi": hi}.
inline Json::Value WeekOf(const std::string& kind, Json::UInt lo, Json::UInt hi, const std::string& low = "Lo") {
  Json::Value week(Json::arrayValue);
  for (int d = 0; d < 7; ++d) {
    Json::Value day(Json::objectValue);
    day[kind + low] = lo;
    day[kind + "Hi"] = hi;
    week.append(day);
  }
  return week;
}

// The records the device holds now.
inline Bytes Stored(uint32_t type, int index, bool whole = false) {
  Bytes out;
  EXPECT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, type, index, whole, out));
  return out;
}

}  // namespace recordtest
