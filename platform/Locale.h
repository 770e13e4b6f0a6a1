// The user's locale settings, as far as the control asks for them.
// Linux keeps them in the LC_TIME locale; hosts and tests may set the answer.
#pragma once
#include <optional>
#include <string>

#include "platform/WinTypes.h"

using LCTYPE = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;  // "0" Monday ... "6" Sunday

// Copies the setting and its NUL into `data`; returns the characters written
// with the NUL. A `size` of 0 asks for the size needed. 0 when the type is
// unknown, the buffer too small or the setting unavailable.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);

// Replaces what the locale answers for the first day of the week: any text
// (normally "0" to "6"); an empty text makes the query fail. nullopt goes
// back to the host's LC_TIME locale. Returns the choice it replaces.
std::optional<std::u16string> SetUserFirstDayOfWeek(std::optional<std::u16string> text);
// The host locale's first day of the week in the setting's form: "0" Monday
// to "6" Sunday; "6" for the C locale, whose weeks start on Sunday.
std::u16string HostFirstDayOfWeek();
