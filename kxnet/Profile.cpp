// Profile JSON:
// {
//   "name": text, "address": text, "port": number,          (required)
//   "p2pId": text (the device answers logins to this ID on any port),
//   "kind": 0-15, "channels": 0-255,
//   "accounts": [{"user", "password", "admin": bool, "readOnly": bool,
//                 "deny": [ParamType...]}],
//   "deviceInfo": {named field: value, ...}, "deviceInfoFields": [field...],
//   "params": [{"type", "itemSize", "wholeSize", "perChannel": bool (true),
//               "count" (records of a list), "item": [field...] (every record),
//               "items": [[field...] per record], "whole": [field...],
//               "defaults": {"item", "items", "whole"},
//               "channelAt": {"at", "width": 1 or 4} | {"selector": true}}],
//   "autoParams": bool,
//   "pushes": [push...], "replies": [{"main", "sub", "pushes": [push...]}],
//   "temporary": [{"type", "itemSize", "items": [[field...]...]}],
//   "ptzPreset": number, "ptzDelayMs": number,
//   "log": {"itemSize", "entries": [[field...] per entry]},
//   "backup": {"size", "fields": [field...]} (the block, header as given),
//   "streams": [{"width", "height", "fps", "gop", "encoding", "kbps"} by stream type], "audio": bool,
//   "jsonParam": text or JSON value, "jsonSetAnswer": text or JSON value
//   "remoteTests": [...], "upgrade": {...} (see RemoteProfile.cpp)
//   "linkDrops": [{"after", "ms"}], "awayWhile": path, "refuseWhile": path
//                (see LinkDropProfile.cpp)
// }
// push: {"afterMs", "message": code, "size", "fields": [field...]}
//     | {"afterMs", "alarmReport": JSON value, "reportType"}
//     | {"afterMs", "alarmParam": JSON value}
//     each optionally with "times" (1 to 1000, default 1) and "everyMs":
//     repeated that often, every so many milliseconds, while the link lasts
// field: {"at", "u8"|"u16"|"u32"|"i32"|"u64": number} | {"at", "text", "width"}
//      | {"at", "bytes": [numbers]} | {"at", "hex": text}
//      | {"repeat": {"count", "stride", "at", "indexAt", "indexWidth",
//                    "fields": [field...]}}
// Every parameter record and common block starts with its own size as u32.
#include "kxnet/Profile.h"

#include <json/json.h>

#include <memory>
#include <sstream>
#include "sdk/KxNet.h"
#include "sdk/KxNetBackup.h"
#include "sdk/LeBytes.h"

namespace kxnet {
namespace {

// Builds a DeviceProfile from profile JSON, turning field lists into the byte records a device
// answers with. Text is parsed into a JSON value, which passes through a catching wrapper to
// ParseProfileValue; that fills the profile section by section. Records are allocated at full size
// and zeroed first, then ApplyFields writes into them through ApplyField and ApplyRepeat, which
// call each other for nested repeats. Channel count and kind are read early because the device
// information and the per-channel tables depend on them. The first failure stops the parse,
// returns false and leaves its reason in the shared error string, with the profile possibly half
// filled.
bool ReadInt(const Json::Value& v, int64_t& out) {
  if (v.isInt64()) {
    out = v.asInt64();
    return true;
  }
  if (v.isUInt64()) {
    // Values above the int64 range wrap to negative: 18446744073709551615 becomes -1. A "u64"
    // field casts back and so recovers the full number, while a range check starting at 0 refuses
    // it.
    out = static_cast<int64_t>(v.asUInt64());
    return true;
  }
  return false;
}

// Reads a required number. A missing key yields a null value, which ReadInt refuses, so absent,
// non-numeric and out-of-range input share one message. Both bounds are inclusive, and out may
// already be overwritten when the range check fails.
bool MemberInt(const Json::Value& obj, const char* key, int64_t lo, int64_t hi, int64_t& out, std::string& error) {
  if (!ReadInt(obj[key], out) || out < lo || out > hi) {
    error = std::string("\"") + key + "\" must be a number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return false;
  }
  return true;
}

// A missing key, a value that is not an integer and an obj that is not an object all give the
// fallback without an error. Range checks are left to the caller.
int64_t OptionalInt(const Json::Value& obj, const char* key, int64_t fallback) {
  int64_t v = fallback;
  if (obj.isObject() && obj.isMember(key)) ReadInt(obj[key], v);
  return v;
}

bool HexValue(char c, int& v) {
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else return false;
  return true;
}

// Declared ahead because ApplyRepeat and ApplyField call each other.
bool ApplyField(const Json::Value& f, size_t base, Bytes& rec, std::string& error);

// Applies the same field list count times, moving the base by stride each round. With base 0, "at"
// 8 and "stride" 16, round 2 starts at 8 + 2 * 16 = 40, so a field at 4 lands at 44. Nested
// repeats work because the round's start is passed down as the new base.
bool ApplyRepeat(const Json::Value& r, size_t base, Bytes& rec, std::string& error) {
  int64_t count = OptionalInt(r, "count", 0), stride = OptionalInt(r, "stride", 0);
  int64_t at = OptionalInt(r, "at", 0), indexAt = OptionalInt(r, "indexAt", -1);
  int64_t indexWidth = OptionalInt(r, "indexWidth", 4);
  // A missing "count" is 0 and writes nothing, but "fields" must be an array even then.
  if (count < 0 || count > 4096 || stride < 0 || at < 0 || !r["fields"].isArray()) {
    error = "bad \"repeat\"";
    return false;
  }
  for (int64_t i = 0; i < count; ++i) {
    size_t start = base + static_cast<size_t>(at + i * stride);
    for (const Json::Value& f : r["fields"])
      if (!ApplyField(f, start, rec, error)) return false;
    // The default of -1 means no index is written. The index goes in after the round's fields, so
    // it wins where they overlap; it counts from 0 and its offset is relative to the round's
    // start.
    if (indexAt >= 0) {
      size_t off = start + static_cast<size_t>(indexAt);
      // Width 1 stores a single byte, so round 256 would store 0 again; other widths are treated
      // as 4.
      bool ok = indexWidth == 1 ? le::PutU8(rec.data(), rec.size(), off, static_cast<uint8_t>(i))
                                : le::PutU32(rec.data(), rec.size(), off, static_cast<uint32_t>(i));
      if (!ok) {
        error = "\"repeat\" index outside the record";
        return false;
      }
    }
  }
  return true;
}

// Writes one field into a record that already has its final size; nothing here grows it. On
// failure, bytes written by earlier fields, or by the first part of this one, stay in the record.
bool ApplyField(const Json::Value& f, size_t base, Bytes& rec, std::string& error) {
  if (!f.isObject()) {
    error = "a field must be an object";
    return false;
  }
  // Tested before "at" is required, since a repeat carries its own "at" inside its object.
  if (f.isMember("repeat")) return ApplyRepeat(f["repeat"], base, rec, error);
  int64_t at = 0;
  if (!MemberInt(f, "at", 0, 1 << 24, at, error)) return false;
  size_t off = base + static_cast<size_t>(at);
  uint8_t* p = rec.data();
  size_t n = rec.size();
  bool ok = false;
  int64_t v = 0;
  // The first key in this order that holds a usable value decides the type. A numeric key with a
  // non-integer value, such as "u8": "5", falls through the chain and ends in the "needs one of"
  // error. Numbers are cut to the field's width rather than range-checked: "u8": 300 stores 44.
  if (f.isMember("u8") && ReadInt(f["u8"], v)) ok = le::PutU8(p, n, off, static_cast<uint8_t>(v));
  else if (f.isMember("u16") && ReadInt(f["u16"], v)) ok = le::PutU16(p, n, off, static_cast<uint16_t>(v));
  else if (f.isMember("u32") && ReadInt(f["u32"], v)) ok = le::PutU32(p, n, off, static_cast<uint32_t>(v));
  else if (f.isMember("i32") && ReadInt(f["i32"], v)) ok = le::PutI32(p, n, off, static_cast<int32_t>(v));
  else if (f.isMember("u64") && ReadInt(f["u64"], v)) ok = le::PutU64(p, n, off, static_cast<uint64_t>(v));
  else if (f["text"].isString()) {
    std::string text = f["text"].asString();
    // Without "width" the field takes one byte more than the text: "abc" gets 4.
    int64_t width = OptionalInt(f, "width", static_cast<int64_t>(text.size()) + 1);
    ok = width >= 0 && le::PutText(p, n, off, static_cast<size_t>(width), text);
  } else if (f["bytes"].isArray()) {
    // The whole run is checked against the record before its first byte is written; a bad element
    // later in the list still fails the field.
    ok = le::Fits(n, off, f["bytes"].size());
    for (Json::ArrayIndex i = 0; ok && i < f["bytes"].size(); ++i)
      ok = ReadInt(f["bytes"][i], v) && le::PutU8(p, n, off + i, static_cast<uint8_t>(v));
  } else if (f["hex"].isString()) {
    std::string hex = f["hex"].asString();
    // Two digits make one byte, so an odd length is refused. This Fits check must come before the
    // loop, because the loop stores through p directly without a bounds check of its own.
    ok = hex.size() % 2 == 0 && le::Fits(n, off, hex.size() / 2);
    for (size_t i = 0; ok && i < hex.size() / 2; ++i) {
      int hi = 0, lo = 0;
      ok = HexValue(hex[2 * i], hi) && HexValue(hex[2 * i + 1], lo);
      // For example "1F" gives 1 * 16 + 15 = 31.
      if (ok) p[off + i] = static_cast<uint8_t>(hi * 16 + lo);
    }
  } else {
    error = "a field needs one of u8, u16, u32, i32, u64, text, bytes, hex, repeat";
    return false;
  }
  if (!ok)
    error = "field at " + std::to_string(at) + " does not fit its record of " + std::to_string(rec.size()) +
            " bytes or has a bad value";
  return ok;
}

// The named fields a profile may set in the device information.
struct InfoField {
  // Must match the JSON key exactly, including case.
  const char* name;
  // Counted in bytes from the start of the device information block.
  uint16_t offset;
  char kind;  // 'b' u8, 'w' u16, 'd' u32, 't' text, 'a' u32[8]
  // ApplyInfo reads this for texts alone; the other kinds have their size fixed by the code that
  // writes them.
  uint16_t width;
};
// Names must stay unique: the lookup runs through the whole table, so a later duplicate would hide
// the earlier entry. A new entry needs a kind that ApplyInfo handles, as unknown letters reach its
// integer branch and write nothing.
const InfoField kInfoFields[] = {
    {"LowType", 0, 'd', 4},
    {"HighType", 4, 'd', 4},
    {"DevVer", 8, 't', 36},
    {"DeviceName", 44, 't', 36},
    {"MacAddr", 80, 't', 36},
    {"DeviceID", 116, 'd', 4},
    {"UserSetRight", 120, 'd', 4},
    {"PreviewChannel", 124, 'd', 4},
    {"PlayBackChannel", 128, 'd', 4},
    {"BackupChannel", 132, 'd', 4},
    {"PtzControlChannel", 136, 'd', 4},
    {"UserPreview", 140, 'b', 1},
    {"UserPlayBack", 141, 'b', 1},
    {"UserBackup", 142, 'b', 1},
    {"UserPtzControl", 143, 'b', 1},
    {"UserKey", 160, 'd', 4},
    {"TotalFPS", 164, 'w', 2},
    {"ChannelNum", 166, 'b', 1},
    {"VideoFormat", 167, 'b', 1},
    {"AlarmInNum", 168, 'b', 1},
    {"AlarmOutNum", 169, 'b', 1},
    {"AIAnalyzeCap", 170, 'b', 1},
    {"AIAnalyzeChannels", 171, 'b', 1},
    {"SerialNum", 172, 'b', 1},
    {"ISAdmin", 173, 'b', 1},
    {"AudioNum", 174, 'b', 1},
    {"SubStreamMin", 179, 'b', 1},
    {"SubStreamMax", 180, 'b', 1},
    {"ChnInfoSize", 182, 'w', 2},
    {"DualtalkShowTag", 185, 'b', 1},
    {"ProductName", 192, 't', 24},
    {"UiType", 234, 'b', 1},
    {"ProtocolType", 236, 'd', 4},
    {"AnalogChNum", 245, 'b', 1},
    {"PreviewChannel_EX", 288, 'a', 32},
    {"PlayBackChannel_EX", 320, 'a', 32},
    {"BackupChannel_EX", 352, 'a', 32},
    {"PtzControlChannel_Ex", 384, 'a', 32},
    {"PageControl", 416, 'd', 4},
    {"PreviewNum", 430, 'b', 1},
    {"PageControl2", 432, 'd', 4},
    {"TalkMode", 462, 'b', 1},
    {"ControlBit", 464, 'd', 4},
    {"ControlBit2", 500, 'd', 4},
    {"PreviewCovert", 516, 'a', 32},
    {"ControlBitArray", 552, 'a', 32},
    {"SupportEncAbility", 584, 'd', 4},
    {"DeviceType", 588, 't', 36},
    {"SerialNumber", 624, 't', 96},
};

// Overwrites just the named fields and leaves the rest of the block as the caller prepared it. An
// absent object is fine, but an unknown name is an error, so a misspelt key does not pass
// unnoticed.
bool ApplyInfo(const Json::Value& info, Bytes& rec, std::string& error) {
  if (info.isNull()) return true;
  if (!info.isObject()) {
    error = "\"deviceInfo\" must be an object";
    return false;
  }
  for (const std::string& key : info.getMemberNames()) {
    const InfoField* field = nullptr;
    for (const InfoField& f : kInfoFields)
      if (key == f.name) field = &f;
    if (!field) {
      error = "unknown device information field \"" + key + "\"";
      return false;
    }
    const Json::Value& v = info[key];
    int64_t n = 0;
    bool ok = true;
    switch (field->kind) {
      case 't':
        ok = v.isString() && le::PutText(rec.data(), rec.size(), field->offset, field->width, v.asString());
        break;
      case 'a':
        // Up to eight words, each 4 bytes after the last: element 2 of PreviewChannel_EX goes to
        // 288 + 8 = 296. A shorter array leaves the remaining words unchanged.
        ok = v.isArray() && v.size() <= 8;
        for (Json::ArrayIndex i = 0; ok && i < v.size(); ++i)
          ok = ReadInt(v[i], n) && le::PutU32(rec.data(), rec.size(), field->offset + 4 * i, static_cast<uint32_t>(n));
        break;
      default:
        // The three integer kinds share one read, and the kind letter then selects the single
        // store that runs. Values are cut to its width, so 257 in a 'b' field stores 1.
        ok = ReadInt(v, n);
        if (ok && field->kind == 'b') le::PutU8(rec.data(), rec.size(), field->offset, static_cast<uint8_t>(n));
        if (ok && field->kind == 'w') le::PutU16(rec.data(), rec.size(), field->offset, static_cast<uint16_t>(n));
        if (ok && field->kind == 'd') le::PutU32(rec.data(), rec.size(), field->offset, static_cast<uint32_t>(n));
    }
    if (!ok) {
      error = "bad value for device information field \"" + key + "\"";
      return false;
    }
  }
  return true;
}

// Reads the timing shared by the push kinds, then the body. If several body keys are present,
// "message" wins over "alarmReport", and that over "alarmParam".
bool ParsePush(const Json::Value& p, ScriptedPush& out, std::string& error) {
  if (!p.isObject()) {
    error = "a push must be an object";
    return false;
  }
  out.afterMs = static_cast<int>(OptionalInt(p, "afterMs", 0));
  out.times = static_cast<int>(OptionalInt(p, "times", 1));
  out.everyMs = static_cast<int>(OptionalInt(p, "everyMs", 0));
  // Both delays may be at most one hour. At least one sending is required, and a push without
  // "times" is sent once.
  if (out.afterMs < 0 || out.afterMs > 3600000 || out.everyMs < 0 || out.everyMs > 3600000 || out.times < 1 ||
      out.times > 1000) {
    error = "\"afterMs\", \"everyMs\" or \"times\" out of range";
    return false;
  }
  if (p.isMember("message")) {
    int64_t code = 0, size = 0;
    if (!MemberInt(p, "message", 0, 65535, code, error)) return false;
    size = OptionalInt(p, "size", 0);
    if (size < 0 || size > (1 << 20)) {
      error = "push \"size\" out of range";
      return false;
    }
    out.kind = ScriptedPush::kMessage;
    out.code = static_cast<uint16_t>(code);
    // The payload gets its full zeroed size before the fields are applied, because they cannot
    // extend it. A message with fields therefore needs a "size" that covers them.
    out.payload.assign(static_cast<size_t>(size), 0);
    return !p.isMember("fields") || ApplyFields(p["fields"], out.payload, error);
  }
  Json::StreamWriterBuilder writer;
  // An empty indentation puts the JSON on one line, and emitUTF8 keeps non-ASCII characters as
  // they are instead of escaping them.
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  if (p.isMember("alarmReport")) {
    out.kind = ScriptedPush::kAlarmReport;
    out.json = Json::writeString(writer, p["alarmReport"]);
    out.reportType = static_cast<uint8_t>(OptionalInt(p, "reportType", 0));
    return true;
  }
  if (p.isMember("alarmParam")) {
    out.kind = ScriptedPush::kAlarmParam;
    out.json = Json::writeString(writer, p["alarmParam"]);
    return true;
  }
  error = "a push needs \"message\", \"alarmReport\" or \"alarmParam\"";
  return false;
}

// Appends to out in list order, without clearing it. A missing list means no pushes; after a bad
// entry, those before it remain in out.
bool ParsePushes(const Json::Value& list, std::vector<ScriptedPush>& out, std::string& error) {
  if (list.isNull()) return true;
  if (!list.isArray()) {
    error = "pushes must be an array";
    return false;
  }
  for (const Json::Value& p : list) {
    ScriptedPush push;
    if (!ParsePush(p, push, error)) return false;
    out.push_back(std::move(push));
  }
  return true;
}

// A record of `size` bytes holding its size first, then the template
// fields, then the fields of its own entry.
bool BuildRecord(uint32_t size, const Json::Value& common, const Json::Value& own, Bytes& out, std::string& error) {
  // The order decides who wins: the size word, then the template, then the record's own fields,
  // each able to overwrite what came before. A field at 0 therefore replaces the size.
  out.assign(size, 0);
  le::PutU32(out.data(), out.size(), 0, size);
  // The null tests make both lists optional; ApplyFields itself refuses a value that is not an
  // array.
  if (!common.isNull() && !ApplyFields(common, out, error)) return false;
  return own.isNull() || ApplyFields(own, out, error);
}

// Builds the records of one table and its common block, for current values and defaults alike.
// From the table it takes only the two sizes; a size of 0 leaves the matching output empty.
bool BuildSet(const ParamTable& table, size_t count, const Json::Value& src, std::vector<Bytes>& items, Bytes& whole,
              std::string& error) {
  items.clear();
  // The template is checked even when no record is built from it.
  Bytes probe;
  if (table.itemSize && !BuildRecord(table.itemSize, src["item"], Json::Value::nullSingleton(), probe, error))
    return false;
  if (table.itemSize)
    for (size_t i = 0; i < count; ++i) {
      Bytes rec;
      // Indexing past the end of a JSON array gives null, so records without an entry consist of
      // size and template alone. With a count of 4 and two "items", records 2 and 3 are built that
      // way.
      const Json::Value& own =
          src["items"].isArray() ? src["items"][static_cast<Json::ArrayIndex>(i)] : Json::Value::nullSingleton();
      if (!BuildRecord(table.itemSize, src["item"], own, rec, error)) return false;
      items.push_back(std::move(rec));
    }
  whole.clear();
  if (table.wholeSize && !BuildRecord(table.wholeSize, Json::Value::nullSingleton(), src["whole"], whole, error))
    return false;
  return true;
}

// Fills one parameter table. The sizes must be settled before BuildSet runs, and channels must be
// the device's final count, since it sets how many records a per-channel table has.
bool ParseParam(const Json::Value& p, int channels, ParamTable& out, std::string& error) {
  if (!p.isObject()) {
    error = "a parameter must be an object";
    return false;
  }
  int64_t v = 0;
  if (!MemberInt(p, "type", 0, 0xFFFFFFFFLL, v, error)) return false;
  out.type = static_cast<uint32_t>(v);
  out.itemSize = static_cast<uint32_t>(OptionalInt(p, "itemSize", 0));
  out.wholeSize = static_cast<uint32_t>(OptionalInt(p, "wholeSize", 0));
  // A record that exists needs at least 4 bytes because BuildRecord stores its size there as a
  // u32. A negative size is caught too: -1 turns into 4294967295, far above the limit.
  if (out.itemSize > (1 << 20) || out.wholeSize > (1 << 20) || (out.itemSize && out.itemSize < 4) ||
      (out.wholeSize && out.wholeSize < 4)) {
    error = "parameter " + std::to_string(out.type) + ": sizes must be 0 or 4 to 1048576";
    return false;
  }
  // Per-channel is the default; nothing but a JSON false turns it off.
  out.perChannel = !p["perChannel"].isBool() || p["perChannel"].asBool();
  // A per-channel table ignores "count" and has one record per channel. A list uses "count", or
  // the number of "items" when that is missing: three items give three records.
  int64_t count = out.perChannel ? channels : OptionalInt(p, "count", p["items"].size());
  if (count < 0 || count > 4096) {
    error = "parameter " + std::to_string(out.type) + ": bad \"count\"";
    return false;
  }
  if (p.isMember("channelAt")) {
    // {"selector": true}: records name their channel by a selector word at 4.
    const Json::Value& selector = p["channelAt"].isObject() ? p["channelAt"]["selector"] : Json::Value();
    out.channelSelector = selector.isBool() && selector.asBool();
    // With a selector the offset defaults to 4; without one the default of -1 makes the check
    // below refuse a missing "at". An explicit "at" is used in both cases.
    out.channelAt = static_cast<int>(OptionalInt(p["channelAt"], "at", out.channelSelector ? 4 : -1));
    out.channelWidth = static_cast<int>(OptionalInt(p["channelAt"], "width", 4));
    if (out.channelAt < 0 || (out.channelWidth != 1 && out.channelWidth != 4)) {
      error = "parameter " + std::to_string(out.type) + ": bad \"channelAt\"";
      return false;
    }
  }
  if (!BuildSet(out, static_cast<size_t>(count), p, out.items, out.whole, error)) return false;
  // Defaults share the table's count and sizes but not its template: "defaults" needs its own
  // "item", or its records hold just their size and own entries. Without a "defaults" object the
  // starting values are copied and serve as the defaults.
  if (p["defaults"].isObject())
    return BuildSet(out, static_cast<size_t>(count), p["defaults"], out.defaultItems, out.defaultWhole, error);
  out.defaultItems = out.items;
  out.defaultWhole = out.whole;
  return true;
}

// Both sections are optional, and one that is not an object is skipped as if absent.
bool ParseLogAndBackup(const Json::Value& root, DeviceProfile& out, std::string& error) {
  const Json::Value& log = root["log"];
  if (log.isObject()) {
    int64_t size = OptionalInt(log, "itemSize", 0);
    if (size < 0 || size > 4096 || log["entries"].size() > 65536) {
      error = "log \"itemSize\" or \"entries\" out of range";
      return false;
    }
    // Kept apart from the entries, so a log with no entries still differs from no log.
    out.hasLog = true;
    out.logItemSize = static_cast<uint32_t>(size);
    for (const Json::Value& entry : log["entries"]) {
      // Log records start as plain zeros. Unlike parameter records they get no leading size word
      // unless a field writes one.
      Bytes rec(out.logItemSize, 0);
      if (!ApplyFields(entry, rec, error)) return false;
      out.logEntries.push_back(std::move(rec));
    }
  }
  const Json::Value& backup = root["backup"];
  if (backup.isObject()) {
    int64_t size = OptionalInt(backup, "size", 0);
    if (size < 0 || size > KXNET_BACKUP_BLOCK_SIZE) {
      error = "backup \"size\" out of range";
      return false;
    }
    // Sized first, as the fields can only write inside it; without "size" the block is empty.
    out.backup.assign(static_cast<size_t>(size), 0);
    if (backup.isMember("fields") && !ApplyFields(backup["fields"], out.backup, error)) return false;
  }
  return true;
}

}  // namespace

// Declared ahead so that the catching ParseProfile can call it.
bool ParseProfileValue(const Json::Value& root, DeviceProfile& out, std::string& error);

// Applies a list in order with offsets counted from the record's start, so a later field
// overwrites an earlier one at the same place. It stops at the first bad field and leaves the
// earlier ones written.
bool ApplyFields(const Json::Value& fields, Bytes& record, std::string& error) {
  if (!fields.isArray()) {
    error = "fields must be an array";
    return false;
  }
  for (const Json::Value& f : fields)
    if (!ApplyField(f, 0, record, error)) return false;
  return true;
}

// With 4 channels, 3 passes and 4 fails. Only the upper bound is tested, and profile.channels must
// already be set.
bool ChannelOfDevice(int channel, const DeviceProfile& profile, const char* key, std::string& error) {
  if (channel < profile.channels) return true;
  error = std::string(key) + " \"channel\" " + std::to_string(channel) + " is not below the device's \"channels\" (" +
          std::to_string(profile.channels) + "): channels count from 0";
  return false;
}

// Parses the text and hands the value to the overload below. On a syntax error out is left
// untouched, while the overload resets it.
bool ParseProfile(const std::string& text, DeviceProfile& out, std::string& error) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errs;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errs)) {
    error = "not JSON: " + errs;
    return false;
  }
  return ParseProfile(root, out, error);
}

// The JSON library throws when a key is looked up in a value that is neither object nor null. For
// example "replies": [5] reads "main" and "sub" as 0, then throws at "pushes", and ends here as an
// ordinary error.
bool ParseProfile(const Json::Value& root, DeviceProfile& out, std::string& error) {
  // A value of an unexpected kind deep inside must not end the process.
  try {
    return ParseProfileValue(root, out, error);
  } catch (const std::exception& e) {
    error = std::string("bad profile: ") + e.what();
    return false;
  }
}

bool ParseProfileValue(const Json::Value& root, DeviceProfile& out, std::string& error) {
  // Starts from an empty profile, so nothing from an earlier parse into the same object survives.
  out = DeviceProfile();
  if (!root.isObject()) {
    error = "a profile must be an object";
    return false;
  }
  if (!root["address"].isString() || root["address"].asString().empty()) {
    error = "\"address\" must be a text";
    return false;
  }
  out.address = root["address"].asString();
  // The address stands in for a missing name, so it has to be read first.
  out.name = root["name"].isString() ? root["name"].asString() : out.address;
  out.p2pId = root["p2pId"].isString() ? root["p2pId"].asString() : std::string();
  int64_t v = 0;
  if (!MemberInt(root, "port", 0, 65535, v, error)) return false;
  out.port = static_cast<uint32_t>(v);
  if (root.isMember("kind") && !MemberInt(root, "kind", 0, 15, v, error)) return false;
  // v still holds the port when "kind" is absent, so it may be used only if the key exists;
  // "channels" below follows the same pattern.
  out.kind = root.isMember("kind") ? static_cast<int>(v) : 0;
  if (root.isMember("channels") && !MemberInt(root, "channels", 0, 255, v, error)) return false;
  out.channels = root.isMember("channels") ? static_cast<int>(v) : 0;

  const Json::Value& accounts = root["accounts"];
  if (!accounts.isNull() && !accounts.isArray()) {
    error = "\"accounts\" must be an array";
    return false;
  }
  for (const Json::Value& a : accounts) {
    if (!a.isObject() || !a["user"].isString() || !a["password"].isString()) {
      error = "an account needs \"user\" and \"password\" texts";
      return false;
    }
    Account acc;
    acc.user = a["user"].asString();
    acc.password = a["password"].asString();
    // Only a JSON true grants the flag; 1 or "true" counts as false.
    acc.admin = a["admin"].isBool() && a["admin"].asBool();
    acc.readOnly = a["readOnly"].isBool() && a["readOnly"].asBool();
    // Entries that are not integers are skipped without an error.
    for (const Json::Value& d : a["deny"])
      if (ReadInt(d, v)) acc.deniedParams.insert(static_cast<uint32_t>(v));
    out.accounts.push_back(std::move(acc));
  }

  // The block is built in layers: zeros, kind and channel count, named fields, then raw fields,
  // the later ones winning. With "channels" 4 and a ChannelNum of 8, the block says 8 while
  // out.channels, and so the tables, stay at 4. A HighType given by name also replaces the kind
  // bits.
  out.deviceInfo.assign(KXNET_DEVICE_INFO_SIZE, 0);
  le::PutU8(out.deviceInfo.data(), out.deviceInfo.size(), 5,
            static_cast<uint8_t>(out.kind & 0x0F));  // kind: bits 8 to 11 of HighType
  le::PutU8(out.deviceInfo.data(), out.deviceInfo.size(), 166, static_cast<uint8_t>(out.channels));
  if (!ApplyInfo(root["deviceInfo"], out.deviceInfo, error)) return false;
  if (root.isMember("deviceInfoFields") && !ApplyFields(root["deviceInfoFields"], out.deviceInfo, error)) return false;

  if (!root["params"].isNull() && !root["params"].isArray()) {
    error = "\"params\" must be an array";
    return false;
  }
  for (const Json::Value& p : root["params"]) {
    ParamTable table;
    if (!ParseParam(p, out.channels, table, error)) return false;
    out.params.push_back(std::move(table));
  }
  out.autoParams = root["autoParams"].isBool() && root["autoParams"].asBool();
  if (!ParsePushes(root["pushes"], out.pushes, error)) return false;
  // A missing "main" or "sub" is read as 0, and each reply gets its own list of pushes.
  for (const Json::Value& r : root["replies"]) {
    CommandReply reply;
    reply.mainType = static_cast<uint32_t>(OptionalInt(r, "main", 0));
    reply.subType = static_cast<uint32_t>(OptionalInt(r, "sub", 0));
    if (!ParsePushes(r["pushes"], reply.pushes, error)) return false;
    out.replies.push_back(std::move(reply));
  }
  for (const Json::Value& t : root["temporary"]) {
    SearchTable table;
    table.type = static_cast<uint32_t>(OptionalInt(t, "type", 0));
    int64_t size = OptionalInt(t, "itemSize", 0);
    // Checked while still 64 bits wide, before the size is narrowed for the table.
    if (size < 0 || size > (1 << 20)) {
      error = "temporary \"itemSize\" out of range";
      return false;
    }
    table.itemSize = static_cast<uint32_t>(size);
    for (const Json::Value& item : t["items"]) {
      // Zeroed to the table's item size with no size word added; each item must be an array of
      // fields.
      Bytes rec(table.itemSize, 0);
      if (!ApplyFields(item, rec, error)) return false;
      table.items.push_back(std::move(rec));
    }
    out.temporary.push_back(std::move(table));
  }
  if (!ParseLogAndBackup(root, out, error)) return false;
  out.ptzPreset = static_cast<int32_t>(OptionalInt(root, "ptzPreset", 1));
  out.ptzDelayMs = static_cast<int>(OptionalInt(root, "ptzDelayMs", 0));
  if (out.ptzDelayMs < 0 || out.ptzDelayMs > 60000) {
    error = "\"ptzDelayMs\" out of range";
    return false;
  }
  // These parsers run last and receive the profile with its channels, accounts and tables already
  // filled in. The chain stops at the first failure, so its message is not overwritten by a later
  // section.
  if (!ParseJsonParams(root, out, error)) return false;
  if (!ParseRemoteTasks(root, out, error)) return false;
  return ParseStreams(root, out, error) && ParseRecords(root, out, error) && ParseLinkDrops(root, out, error);
}

}  // namespace kxnet
