// The dates and times the record search and playback commands take from the
// page. A part the page leaves out reads 0, as it always has; a part it
// gives must be one a device clock can hold, or the command is refused
// before it asks the device anything.
#pragma once
#include <json/json.h>

// The keys of one time in an object; null for a part the command has not.
struct TimeKeys {
  const char* year = nullptr;
  const char* month = nullptr;
  const char* day = nullptr;
  const char* hour = nullptr;
  const char* minute = nullptr;
  const char* second = nullptr;
};

inline constexpr TimeKeys kFullTimeKeys{"Year", "Month", "Day", "Hour", "Minute", "Second"};

// Whether every part of `keys` that `obj` gives is a whole number in its
// range: years 1970 to 2099, months 1 to 12, the days of that month (of any
// month when the year or month is left out), hours 0 to 23, minutes and
// seconds 0 to 59.
bool PossibleTime(const Json::Value& obj, const TimeKeys& keys);
