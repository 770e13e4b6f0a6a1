// Test support of the alarm and analytics pages: hand-made device records
// served by a simulated device, and the bytes the pages write back.
#pragma once
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/Field.h"
#include "param/ParamTestSupport.h"
#include "sdk/KxNetTest.h"
#include "sdk/LeBytes.h"

namespace alarmtest {

using Bytes = std::vector<uint8_t>;

inline std::string Hex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}

// A record of `size` bytes with its size word and every other byte set to a
// pattern that differs by record (`seed`) and by place.
inline Bytes Pattern(size_t size, uint32_t seed) {
  Bytes r(size);
  uint32_t x = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    r[i] = static_cast<uint8_t>(x >> 16);
  }
  le::PutU32(r.data(), r.size(), 0, static_cast<uint32_t>(size));
  return r;
}

// A patterned record whose texts the page writes read as a device's do:
// letters up to half the field, zeros after. What a read shows of them is
// then all they hold, and writing it back gives the same bytes.
inline Bytes PadTexts(pf::FieldList fields, Bytes r) {
  for (const pf::Field& f : fields) {
    if (f.kind != pf::Kind::Text || (f.flags & pf::kReadOnly) || f.offset + f.Extent() > r.size()) continue;
    for (uint32_t k = 0; k < (f.count ? f.count : 1); ++k)
      for (uint32_t i = 0; i < f.width; ++i) {
        uint8_t& b = r[f.offset + k * f.Step() + i];
        b = i < f.width / 2 ? static_cast<uint8_t>('a' + b % 26) : 0;
      }
  }
  return r;
}

// A zeroed record holding its size.
inline Bytes Sized(size_t size) {
  Bytes r(size, 0);
  le::PutU32(r.data(), r.size(), 0, static_cast<uint32_t>(size));
  return r;
}

// One "params" entry of a profile: these exact records (and block), a list
// of its own when `perChannel` is false.
inline Json::Value Param(uint32_t type, const std::vector<Bytes>& items, const Bytes& whole = {},
                         bool perChannel = true, size_t itemSize = 0) {
  Json::Value p(Json::objectValue);
  p["type"] = type;
  p["itemSize"] = static_cast<Json::UInt>(items.empty() ? itemSize : items[0].size());
  if (!whole.empty()) {
    p["wholeSize"] = static_cast<Json::UInt>(whole.size());
    Json::Value f(Json::objectValue);
    f["at"] = 0;
    f["hex"] = Hex(whole.data(), whole.size());
    p["whole"].append(f);
  }
  p["perChannel"] = perChannel;
  if (!perChannel) p["count"] = static_cast<Json::UInt>(items.size());
  p["items"] = Json::Value(Json::arrayValue);
  for (const Bytes& r : items) {
    Json::Value f(Json::objectValue);
    f["at"] = 0;
    f["hex"] = Hex(r.data(), r.size());
    Json::Value fields(Json::arrayValue);
    fields.append(f);
    p["items"].append(fields);
  }
  return p;
}

inline Json::Value Params(std::initializer_list<Json::Value> list) {
  Json::Value params(Json::arrayValue);
  for (const Json::Value& p : list) params.append(p);
  return params;
}

// The device's alarm-output count as the session's device information says.
inline void SetAlarmOutputs(CDeviceSession* session, uint8_t count) {
  DeviceInfo info = session->DeviceInfoCopy();
  info[169] = count;
  session->SetDeviceInfoForTesting(info);
}

inline std::vector<KxNetTestWrite> Writes() { return KxNetTestWrites(); }

// The records of the one write made so far (fails the test otherwise).
inline std::vector<Bytes> OnlyWrite() {
  std::vector<KxNetTestWrite> writes = KxNetTestWrites();
  EXPECT_EQ(writes.size(), 1u);
  return writes.empty() ? std::vector<Bytes>() : writes.back().items;
}

// A little-endian field of a record.
inline uint32_t U32At(const Bytes& r, size_t at) { return le::U32(r.data(), r.size(), at); }
// Day d, slot s of a schedule record whose days start at byte 8.
constexpr size_t Slot(int d, int s) { return 8 + 48 * d + s; }
using paramtest::Text;

}  // namespace alarmtest
