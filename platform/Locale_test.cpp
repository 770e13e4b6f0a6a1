/*
 * Checks the first-day query through a set answer and through the host locale. Both tests change
 * process-wide state, the override or LC_ALL, and undo it at the end so that later tests see the
 * host's setting.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Locale, FirstDayOfWeekSettingAndBuffer) {
  SetUserFirstDayOfWeek(u"3");
  char16_t buf[4] = {u'x', u'x', u'x', u'x'};
  // One digit and its NUL make 2 characters.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, nullptr, 0), 2);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buf, 4), 2);
  EXPECT_EQ(std::u16string(buf), u"3");
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buf, 1), 0);  // too small
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x1234, buf, 4), 0);                  // unknown setting
  SetUserFirstDayOfWeek(u"");
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buf, 4), 0);
  SetUserFirstDayOfWeek(std::nullopt);
}

TEST(Locale, HostLocaleOfTheCLocaleStartsOnSunday) {
  const char* saved = std::getenv("LC_ALL");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string keep = saved ? saved : "";
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(HostFirstDayOfWeek(), u"6");
  char16_t buf[8] = {};
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buf, 8), 2);
  EXPECT_EQ(std::u16string(buf), u"6");
  if (saved) setenv("LC_ALL", keep.c_str(), 1);
  else unsetenv("LC_ALL");
}

}  // namespace
