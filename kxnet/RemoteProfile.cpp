// The remote-test and upgrade keys of a profile:
//   "remoteTests": [{"test": id, "result": n (1), "size": bytes, "fields":
//                    [field...], "null": bool, "delayMs", "times" (1),
//                    "everyMs", "early": bool, "never": bool}]
//       a test id without an entry is answered at once with 504 zero bytes
//   "upgrade": {"codes": [{"code", "info"} | {"code", "progress": [value,
//               part]}], "everyMs" (10), "failCode" (393)}
//       without it the device reports 390, 402 with 50 and 100, then 391
#include <json/json.h>

#include <limits>
#include "kxnet/Profile.h"

namespace kxnet {
namespace {

// Caps "size" at 1048576 bytes, because ParseTest allocates that many zero bytes for the answer.
constexpr int kMaxAnswer = 1 << 20;
constexpr int kMaxMs = 3600000;

// Reads an optional whole number. A missing or null key yields `fallback`, which is not checked
// against the range. On failure `out` is left alone and `error` names the key and its limits.
bool Int(const Json::Value& obj, const char* key, int64_t lo, int64_t hi, int64_t fallback, int64_t& out,
         std::string& error) {
  const Json::Value& v = obj[key];
  if (v.isNull()) {
    out = fallback;
    return true;
  }
  // The isInt64 check comes before asInt64, since jsoncpp throws on an unsigned value above the
  // signed range. Such a number is refused here instead.
  if (!v.isIntegral() || (v.isInt64() ? v.asInt64() < lo || v.asInt64() > hi : true)) {
    error =
        std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return false;
  }
  out = v.asInt64();
  return true;
}

// Unlike Int, this reports no error: a missing key or a value of another type, such as 1 or
// "true", reads as false.
bool Flag(const Json::Value& obj, const char* key) { return obj[key].isBool() && obj[key].asBool(); }

bool ParseTest(const Json::Value& t, RemoteTestScript& out, std::string& error) {
  if (!t.isObject()) {
    error = "a remote test must be an object";
    return false;
  }
  int64_t id, result, size, delay, times, every;
  // Int would turn a missing id into its fallback 0, so the key's presence is tested first.
  if (!t.isMember("test")) {
    error = "a remote test needs \"test\"";
    return false;
  }
  if (!Int(t, "test", 0, 65535, 0, id, error) || !Int(t, "result", INT32_MIN, INT32_MAX, 1, result, error) ||
      !Int(t, "size", 0, kMaxAnswer, 0, size, error) || !Int(t, "delayMs", 0, kMaxMs, 0, delay, error) ||
      !Int(t, "times", 1, 1000, 1, times, error) || !Int(t, "everyMs", 0, kMaxMs, 0, every, error))
    return false;
  out.testId = static_cast<int>(id);
  out.result = static_cast<int>(result);
  // Replaces the default 504 bytes even when "size" is absent, so an entry with just a "test" key
  // answers with an empty record. This must come before ApplyFields, which works on the sized
  // buffer: size 16 with 2 at 0 and 9 at 2 gives 2, 0, 9, then zeros.
  out.answer.assign(static_cast<size_t>(size), 0);
  out.nullAnswer = Flag(t, "null");
  out.delayMs = static_cast<int>(delay);
  out.times = static_cast<int>(times);
  out.everyMs = static_cast<int>(every);
  out.early = Flag(t, "early");
  out.never = Flag(t, "never");
  return !t.isMember("fields") || ApplyFields(t["fields"], out.answer, error);
}

bool ParseStep(const Json::Value& s, UpgradeStep& out, std::string& error) {
  if (!s.isObject() || !s.isMember("code")) {
    error = "an upgrade code must be an object with \"code\"";
    return false;
  }
  int64_t code, info;
  if (!Int(s, "code", INT32_MIN, INT32_MAX, 0, code, error) ||
      !Int(s, "info", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), 0, info, error))
    return false;
  out.code = static_cast<int>(code);
  out.info = info;
  const Json::Value& p = s["progress"];
  if (p.isNull()) return true;
  int64_t value, part;
  // Int looks values up by key, so the two array elements are copied into an object to reuse its
  // range check and messages. With [1, 200], the 200 is refused as "part", which ends at 127.
  Json::Value pair(Json::objectValue);
  if (p.isArray() && p.size() == 2) {
    pair["value"] = p[0];
    pair["part"] = p[1];
  }
  if (!p.isArray() || p.size() != 2 || !Int(pair, "value", INT32_MIN, INT32_MAX, 0, value, error) ||
      !Int(pair, "part", -128, 127, 0, part, error)) {
    // Int has already written a message for a bad element. An empty one means the shape was wrong,
    // which relies on `error` being empty on entry.
    if (error.empty()) error = "\"progress\" must be [value, part]";
    return false;
  }
  out.progress = true;
  out.value = static_cast<int32_t>(value);
  out.part = static_cast<int8_t>(part);
  return true;
}

}  // namespace

// Both keys are optional and leave the profile's defaults when absent. On failure `out` may
// already hold the tests parsed before the bad entry, so a caller must not use it then.
bool ParseRemoteTasks(const Json::Value& root, DeviceProfile& out, std::string& error) {
  const Json::Value& tests = root["remoteTests"];
  if (!tests.isNull()) {
    if (!tests.isArray()) {
      error = "\"remoteTests\" must be an array";
      return false;
    }
    for (const Json::Value& t : tests) {
      RemoteTestScript script;
      if (!ParseTest(t, script, error)) return false;
      out.remoteTests.push_back(std::move(script));
    }
  }
  const Json::Value& upgrade = root["upgrade"];
  if (upgrade.isNull()) return true;
  if (!upgrade.isObject() || !upgrade["codes"].isArray()) {
    error = "\"upgrade\" must be an object with \"codes\"";
    return false;
  }
  int64_t every, fail;
  if (!Int(upgrade, "everyMs", 0, kMaxMs, 10, every, error) ||
      !Int(upgrade, "failCode", INT32_MIN, INT32_MAX, 393, fail, error))
    return false;
  // UpgradeScript starts with default steps, which must go before the scripted ones are appended.
  // An empty "codes" array therefore gives an upgrade that reports nothing.
  out.upgrade.steps.clear();
  out.upgrade.everyMs = static_cast<int>(every);
  out.upgrade.failCode = static_cast<int>(fail);
  for (const Json::Value& s : upgrade["codes"]) {
    UpgradeStep step;
    if (!ParseStep(s, step, error)) return false;
    out.upgrade.steps.push_back(step);
  }
  return true;
}

}  // namespace kxnet
