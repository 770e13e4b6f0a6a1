/*
 * Builds the text from a UTC calendar time: the date part first, then the time part, each left out
 * when its mode is unknown. It keeps no state between calls.
 */
#include "region/OsdDateTime.h"

#include <cstdio>
#include <ctime>

#include "platform/Text.h"

std::u16string OsdDateTimeText(std::uint64_t playedUs, int dateMode, int timeMode,
                               const std::array<std::u16string, 2>& suffixes) {
  if (playedUs == 0) return {};
  // Rounds to the nearest second: 1499999 gives 1 and 1500000 gives 2.
  const std::uint64_t seconds = (playedUs + 500000) / 1000000;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return {};
  const int year = tm.tm_year + 1900, month = tm.tm_mon + 1, day = tm.tm_mday;
  char date[64] = "";
  switch (dateMode) {
    case 0:
      std::snprintf(date, sizeof date, "%02d/%02d/%04d", month, day, year);
      break;
    case 1:
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
      break;
    case 2:
      std::snprintf(date, sizeof date, "%02d/%02d/%04d", day, month, year);
      break;
    default:
      break;
  }
  std::u16string text = Utf16FromUtf8(date);
  char time[48] = "";
  if (timeMode == 0) {
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    text += Utf16FromUtf8(time);
  } else if (timeMode == 1) {
    // Both midnight and noon print hour 00, so only the suffix tells them apart: 12:30:00 gives "
    // 00:30:00  " and suffix 1.
    std::snprintf(time, sizeof time, " %02d:%02d:%02d  ", tm.tm_hour % 12, tm.tm_min, tm.tm_sec);
    text += Utf16FromUtf8(time) + suffixes[tm.tm_hour < 12 ? 0 : 1];
  }
  return text;
}
