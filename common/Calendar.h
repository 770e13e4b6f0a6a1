// The days of a month of the Gregorian calendar, shared by the control's
// checks of a page's dates and kxhost's of a script's.
#pragma once
#include <cstdint>

// Days in `month` (1 to 12) of `year`.
inline int DaysInMonth(std::int64_t year, std::int64_t month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}
