// The date and time item's text for a picture's time: a pure function of the
// played time in microseconds since 1970 (UTC), the date and time modes and
// the two time suffixes. An unknown time (0) gives no text.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// Date modes: 0 month/day/year, 1 year-month-day, 2 day/month/year, else none.
// Time modes: 0 " hh:mm:ss", 1 " hh:mm:ss  suffix" with the hour modulo 12
// and suffix 0 before noon, 1 from noon on; else none.
std::u16string OsdDateTimeText(std::uint64_t playedUs, int dateMode, int timeMode,
                               const std::array<std::u16string, 2>& suffixes);
