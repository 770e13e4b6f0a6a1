// The simulated device's record index as its clock moves through a day.
#include "kxnet/RecordIndex.h"

#include <gtest/gtest.h>

#include <string>

namespace kxnet {
namespace {

const int64_t kDay = 86400;
const int64_t kToday = 20000 * kDay;  // a midnight, UTC

std::string Spans(const std::vector<RecordSegment>& segments) {
  std::string text;
  for (const RecordSegment& s : segments)
    text += std::to_string((s.begin - kToday) / 60) + "-" + std::to_string((s.end - kToday) / 60) + " ";
  return text;
}

TEST(RecordIndex, TodayStopsAtTheDevicesClock) {
  RecordIndex index;
  index.days = 1;
  // Besides the built-in night (00:00-06:00), morning motion (08:00-08:02)
  // and noon alarm (12:30-12:31): a configured afternoon (15:00-16:00).
  index.segments.push_back({-1, kToday + 15 * 3600, kToday + 16 * 3600, kRecordNormal});
  struct Case {
    int64_t nowMinute;
    const char* spans;  // minutes of the day
  } cases[] = {
      {0, ""},                           // midnight: nothing yet
      {1, "0-1 "},                       // the night has just begun
      {4 * 60, "0-240 "},                // recording the night
      {7 * 60, "0-360 "},                // between clips
      {8 * 60 + 1, "0-360 480-481 "},    // in the motion clip
      {12 * 60 + 30, "0-360 480-482 "},  // the alarm starts at this very second
      {15 * 60 + 30, "0-360 480-482 750-751 900-930 "},
      {23 * 60 + 59, "0-360 480-482 750-751 900-960 "},
  };
  for (const Case& c : cases) {
    const int64_t now = kToday + c.nowMinute * 60;
    EXPECT_EQ(Spans(FindSegments(index, 2, kToday, kToday + kDay - 1, -1, now)), c.spans) << c.nowMinute;
  }
}

TEST(RecordIndex, EarlierDaysAreWhole) {
  RecordIndex index;  // three days
  const auto found = FindSegments(index, 0, kToday - 2 * kDay, kToday + kDay - 1, -1, kToday + 60);
  ASSERT_EQ(found.size(), 7u) << "two whole days and the start of today's night";
  EXPECT_EQ(found[5].end, kToday - kDay + 12 * 3600 + 1860);
  EXPECT_EQ(found[6].begin, kToday);
  EXPECT_EQ(found[6].end, kToday + 60);
  for (const RecordSegment& s : found) EXPECT_EQ(s.channel, 0);
}

}  // namespace
}  // namespace kxnet
