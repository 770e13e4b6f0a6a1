#include "control/TimeArgs.h"

#include <cstdint>
#include <optional>

#include "common/Calendar.h"
#include "common/JsonRead.h"

namespace {

// Recordings are timed from 1970, and no device clock runs past 2099.
constexpr std::int64_t kFirstRecordYear = 1970, kLastRecordYear = 2099;

// The part under `key`: nullopt when absent; a value when it is a whole
// number within [lo, hi]; -1 when it is given but impossible.
std::optional<std::int64_t> TimePartOf(const Json::Value& obj, const char* key, std::int64_t lo, std::int64_t hi) {
  if (!key || !JsonHas(obj, key)) return std::nullopt;
  const Json::Value& v = JsonMember(obj, key);
  std::optional<std::int64_t> n = JsonAsIntIn(v, lo, hi);
  return n && v.isIntegral() ? *n : -1;
}

}  // namespace

bool PossibleTime(const Json::Value& obj, const TimeKeys& keys) {
  const auto year = TimePartOf(obj, keys.year, kFirstRecordYear, kLastRecordYear);
  const auto month = TimePartOf(obj, keys.month, 1, 12);
  const auto day = TimePartOf(obj, keys.day, 1, 31);
  for (const auto& part : {year, month, day, TimePartOf(obj, keys.hour, 0, 23), TimePartOf(obj, keys.minute, 0, 59),
                           TimePartOf(obj, keys.second, 0, 59)})
    if (part == -1) return false;
  // 30 February: a day the month has not, once the month is known.
  if (day && month) return *day <= DaysInMonth(year.value_or(2000), *month);
  return true;
}
