/*
 * Works out a shorter file name from the name's own digits and the seconds held. The name is cut
 * from its end: extension, end of span, then the 14 digits of the start. Both ends become times,
 * so that adding the held length carries over minutes, hours and days, and the new end is written
 * back in the form the old one had.
 */
#include "control/DownloadSpanName.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using namespace std::chrono;

bool Digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}
// Expects digits only, which the caller checks first; the pieces passed are at most four long, so
// the int cannot overflow.
int Number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// "YYYYMMDDhhmmss" as a time; nullopt when it names no valid one.
std::optional<sys_seconds> TimeOf(std::string_view t) {
  const year_month_day day{year{Number(t.substr(0, 4))}, month{unsigned(Number(t.substr(4, 2)))},
                           std::chrono::day{unsigned(Number(t.substr(6, 2)))}};
  const int h = Number(t.substr(8, 2)), m = Number(t.substr(10, 2)), s = Number(t.substr(12, 2));
  // The calendar check refuses a date such as 20240230, which would otherwise be counted on into
  // March.
  if (!day.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
  return sys_days{day} + hours{h} + minutes{m} + seconds{s};
}

std::string Text(sys_seconds t, bool withDate) {
  const sys_days d = floor<days>(t);
  const year_month_day day{d};
  const hh_mm_ss clock{t - d};
  char out[40];
  if (withDate)
    std::snprintf(out, sizeof out, "%04d%02u%02u%02d%02d%02d", int(day.year()), unsigned(day.month()),
                  unsigned(day.day()), int(clock.hours().count()), int(clock.minutes().count()),
                  int(clock.seconds().count()));
  else
    std::snprintf(out, sizeof out, "%02d%02d%02d", int(clock.hours().count()), int(clock.minutes().count()),
                  int(clock.seconds().count()));
  return out;
}

}  // namespace

std::optional<std::string> NameForHeldSpan(std::string_view fileName, double held) {
  const size_t dot = fileName.rfind('.');
  const std::string_view stem = fileName.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
  const size_t endSep = stem.rfind('_');
  // In "CH01_20240301120000_121000" the last underscore is at 19, so the one before the start must
  // be at 4.
  if (endSep == std::string_view::npos || endSep < 15 || stem[endSep - 15] != '_') return std::nullopt;
  const std::string_view begin = stem.substr(endSep - 14, 14);
  const std::string_view end = stem.substr(endSep + 1);
  const bool withDate = end.size() == 14;
  if (!Digits(begin) || !Digits(end) || (end.size() != 6 && !withDate) || !std::isfinite(held) || held < 0)
    return std::nullopt;
  const std::optional<sys_seconds> from = TimeOf(begin);
  // An end without a date borrows the start's: "20240301" and "121000" give 20240301121000.
  const std::optional<sys_seconds> to = withDate ? TimeOf(end) : TimeOf(std::string(begin.substr(0, 8)) += end);
  if (!from || !to) return std::nullopt;
  // An end of day form that wrapped past midnight lies on the next day.
  const sys_seconds asked = *to < *from ? *to + days{1} : *to;
  // With a start of 12:00:00, 300.4 seconds held give 12:05:00, and the name ends in "_120500".
  const sys_seconds heldEnd = *from + seconds{std::llround(held)};
  if (heldEnd >= asked) return std::nullopt;
  return std::string(stem.substr(0, endSep + 1)) + Text(heldEnd, withDate) + std::string(extension);
}
