// The record keys of a profile:
//   "records": {"days": 0-366 (3), "downloadSpeed": 1-1000 (8),
//               "segments": [{"channel": n (from 0, below the device's
//                             "channels"; absent: every channel),
//                             "begin": "YYYY-MM-DD HH:MM:SS", "end": "...",
//                             "type": record type bits (1)}],
//               "stalls": [{"channel": n (from 0, below the device's
//                           "channels"; absent: every channel),
//                           "at": "YYYY-MM-DD HH:MM:SS", "ms": 1-600000}]}
#include <json/json.h>

#include <cstdio>
#include <ctime>

#include "kxnet/Profile.h"

namespace kxnet {
namespace {

// Reads the text as UTC, whatever the time zone of the machine, and writes out only on success.
bool ParseTime(const Json::Value& v, int64_t& out) {
  if (!v.isString()) return false;
  std::tm tm{};
  char tail = 0;
  // The last conversion catches trailing text: "2024-02-01 08:00:00Z" fills seven fields and is
  // refused, as is a short text that fills fewer than six.
  if (std::sscanf(v.asCString(), "%4d-%2d-%2d %2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &tail) != 6)
    return false;
  if (tm.tm_year < 1970 || tm.tm_year > 2100 || tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 ||
      tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
    return false;
  // A tm counts years from 1900 and months from 0, so 2024-02 becomes 124 and 1. The range checks
  // above need the values as written.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  out = static_cast<int64_t>(timegm(&tm));
  return true;
}

// An absent key passes and leaves the default in out; a key that is present must be an integer
// from lo to hi. A required key therefore needs its own isMember test.
bool IntIn(const Json::Value& obj, const char* key, int lo, int hi, int& out) {
  if (!obj.isMember(key)) return true;
  const Json::Value& v = obj[key];
  if (!v.isInt() || v.asInt() < lo || v.asInt() > hi) return false;
  out = v.asInt();
  return true;
}

bool ParseStalls(const Json::Value& list, DeviceProfile& out, std::string& error) {
  // A missing key reads as null, which is allowed and makes the loop below run zero times.
  if (!list.isNull() && !list.isArray()) {
    error = "records \"stalls\" must be an array";
    return false;
  }
  for (const Json::Value& s : list) {
    RecordStall stall;
    // The object test must come first, since looking up a key in another kind of value is an error
    // in JsonCpp. A missing "at" reads as null, which ParseTime refuses.
    if (!s.isObject() || !ParseTime(s["at"], stall.at) || !s.isMember("ms") || !IntIn(s, "ms", 1, 600000, stall.ms) ||
        !IntIn(s, "channel", 0, 255, stall.channel)) {
      error =
          "each record stall needs an \"at\" (\"YYYY-MM-DD HH:MM:SS\"), \"ms\" of 1 to 600000 and a \"channel\" of 0 "
          "to 255";
      return false;
    }
    if (!ChannelOfDevice(stall.channel, out, "records \"stalls\"", error)) return false;
    out.records.stalls.push_back(stall);
  }
  return true;
}

}  // namespace

// Fills the profile in place: if the second segment is bad, the first is already stored when this
// returns false, so a caller must drop the profile on failure.
bool ParseRecords(const Json::Value& root, DeviceProfile& out, std::string& error) {
  const Json::Value& r = root["records"];
  if (r.isNull()) return true;
  if (!r.isObject()) {
    error = "\"records\" must be an object";
    return false;
  }
  if (!IntIn(r, "days", 0, 366, out.records.days) || !IntIn(r, "downloadSpeed", 1, 1000, out.records.downloadSpeed)) {
    error = "records \"days\" must be 0 to 366 and \"downloadSpeed\" 1 to 1000";
    return false;
  }
  const Json::Value& list = r["segments"];
  if (!list.isNull() && !list.isArray()) {
    error = "records \"segments\" must be an array";
    return false;
  }
  for (const Json::Value& s : list) {
    RecordSegment seg;
    // The type of a segment that names none.
    int type = kRecordNormal;
    // The end is exclusive, so equal times would be an empty segment and are refused; 08:00:00 to
    // 08:00:02 is two seconds.
    if (!s.isObject() || !ParseTime(s["begin"], seg.begin) || !ParseTime(s["end"], seg.end) || seg.end <= seg.begin ||
        !IntIn(s, "channel", 0, 255, seg.channel) || !IntIn(s, "type", 1, INT32_MAX, type)) {
      error =
          "each record segment needs \"begin\" before \"end\" (\"YYYY-MM-DD HH:MM:SS\"), "
          "a \"channel\" of 0 to 255 and a positive \"type\"";
      return false;
    }
    // The range above is the same for all devices; this one depends on the profile's own channel
    // count, which must be known by now.
    if (!ChannelOfDevice(seg.channel, out, "records \"segments\"", error)) return false;
    // Between 1 and INT32_MAX here, so the cast cannot change the value.
    seg.type = static_cast<uint32_t>(type);
    out.records.segments.push_back(seg);
  }
  return ParseStalls(r["stalls"], out, error);
}

}  // namespace kxnet
