/*
 * Answers the user's first day of the week as text, from an override when one is set and otherwise
 * from the host's LC_TIME locale, read afresh on each query. The override is shared by all threads
 * under one mutex.
 */
#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <mutex>

namespace {
std::mutex g_localeMu;
std::optional<std::u16string> g_firstDay;

// glibc counts a locale's weekdays from a date: 1997-11-30 (a Sunday) in
// most locales, 1997-12-01 (a Monday) in the ISO-style ones.
constexpr unsigned kMondayBase = 19971201;
}  // namespace

std::u16string HostFirstDayOfWeek() {
  locale_t loc = newlocale(LC_TIME_MASK, "", nullptr);
  if (!loc) loc = newlocale(LC_TIME_MASK, "C", nullptr);
  int sundayBased = 0;  // 0 Sunday ... 6 Saturday
  if (loc) {
    union {
      const char* text;
      unsigned word;
    } base{};
    // glibc returns this item as a number in the pointer itself, so the union reads it as a word
    // instead of following it.
    base.text = nl_langinfo_l(_NL_TIME_WEEK_1STDAY, loc);
    int first = static_cast<unsigned char>(nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, loc)[0]);  // 1-based
    freelocale(loc);
    // With a Sunday base, 2 means Monday: sundayBased is 1, and (1 + 6) % 7 gives "0". With a
    // Monday base, 1 gives the same.
    if (first >= 1 && first <= 7) sundayBased = (first - 1 + (base.word == kMondayBase ? 1 : 0)) % 7;
  }
  return std::u16string(1, static_cast<char16_t>(u'0' + (sundayBased + 6) % 7));
}

std::optional<std::u16string> SetUserFirstDayOfWeek(std::optional<std::u16string> text) {
  std::lock_guard lock(g_localeMu);
  std::swap(g_firstDay, text);
  return text;
}

int GetLocaleInfoW(LCID, LCTYPE type, LPWSTR data, int size) {
  if (type != LOCALE_IFIRSTDAYOFWEEK || size < 0) return 0;
  std::u16string value;
  {
    std::lock_guard lock(g_localeMu);
    value = g_firstDay ? *g_firstDay : HostFirstDayOfWeek();
  }
  if (value.empty()) return 0;
  int needed = static_cast<int>(value.size()) + 1;
  if (size == 0) return needed;
  if (!data || size < needed) return 0;
  std::copy(value.begin(), value.end(), data);
  data[value.size()] = u'\0';
  return needed;
}
