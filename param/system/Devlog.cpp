// Searches the device log for a time range and a log kind and answers the
// entries as {"logArr": [...]}, each with its time, level, kind, operation
// and the details of its kind under "LogInfo".
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "param/PageRegistry.h"
#include "param/system/Devlog.h"
#include "sdk/KxNetBackup.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {

// A log time: reserved byte, second, minute, hour, day, month, 16-bit year.
Json::Value ShowLogTime(const Field&, const uint8_t* at, const FieldCtx&) {
  // The longest text these values can give, "65535-255-255 255:255:255", is 25 characters plus the
  // terminator, so it fits even when the device sends impossible dates.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", le::U16(at, 8, 6), at[5], at[4], at[3], at[2],
                at[1]);
  return Json::Value(text);
}
constexpr FieldCodec kLogTimeCodec{&ShowLogTime, nullptr};
constexpr Field LogTime(const char* key, uint32_t at) { return Custom(key, at, 8, kLogTimeCodec); }

// Offsets here and in the kind tables count from the start of the entry; the details lie between
// byte 16 and byte 64, where kEntrySize ends.
constexpr Field kEntry[] = {LogTime("time", 0), U8("Level", 8), U8("MainType", 9), U16("Operation", 12)};

// The details of each kind; texts end at the next field.
constexpr Field kKind0[] = {Text("UserName", 16, 12), LogTime("TimeSrc", 28), LogTime("TimeDst", 36),
                            Text("IPaddr", 44, 20)};
constexpr Field kKind1[] = {Text("UserName", 16, 16), Text("IPaddr", 32, 32)};
constexpr Field kKind2[] = {U32("ChnID", 16), U8("Record", 20)};
constexpr Field kKind3[] = {Text("UserName", 16, 12), Text("DstUser", 28, 12), Text("IPaddr", 40, 24)};
constexpr Field kKind4[] = {Text("UserName", 16, 16), LogTime("StartTime", 32), LogTime("EndTime", 40),
                            Text("IPaddr", 48, 16)};
// SeriorNo stops after byte 46 because byte 47 is the signed Result.
constexpr Field kKind5[] = {Text("UserName", 16, 12), U32("HddID", 28), Text("SeriorNo", 32, 15), I8("Result", 47),
                            Text("IPaddr", 48, 16)};
constexpr Field kKind6[] = {Text("UserName", 16, 16), U8("Record", 32), Text("IPaddr", 48, 16)};
// The position in this list is the MainType value it describes, so a new kind goes at the end;
// inserting one earlier would shift the later kinds.
constexpr FieldList kKinds[] = {kKind0, kKind1, kKind2, kKind3, kKind4, kKind5, kKind6};
// Every kind: the text at the start of the details.
constexpr Field kEveryKind[] = {Text("MaxSize", 16, 48)};

// The device decides the count and entry size; more than this is no log.
constexpr uint64_t kMaxLogBytes = 64ull << 20;

// The result of TakeUInt is ignored because BuildQuery has already taken the same twelve members
// successfully. Byte 0 keeps the zero that BuildQuery filled in.
void PutLogTime(uint8_t* at, const Json::Value& r, const char* suffix) {
  auto number = [&](const char* name) {
    int64_t n = 0;
    TakeUInt(r.get(std::string(name) + suffix, Json::Value()), n);
    return n;
  };
  at[1] = static_cast<uint8_t>(number("second"));
  at[2] = static_cast<uint8_t>(number("minute"));
  at[3] = static_cast<uint8_t>(number("hour"));
  at[4] = static_cast<uint8_t>(number("day"));
  at[5] = static_cast<uint8_t>(number("month"));
  le::PutU16(at, 8, 6, static_cast<uint16_t>(number("year")));
}

}  // namespace

// Every member is checked before the first one is written, so a refused request leaves the query
// all zero.
bool Devlog::BuildQuery(const Json::Value& r, std::array<uint8_t, kLogQuerySize>& query) {
  query.fill(0);
  if (!r.isObject()) return false;
  for (const char* name : {"year", "month", "day", "hour", "minute", "second"})
    for (const char* suffix : {"1", "2"}) {
      int64_t n = 0;
      if (!TakeUInt(r.get(std::string(name) + suffix, Json::Value()), n)) return false;
    }
  int64_t kind = 0, subKind = 0;
  if (!TakeInt(r.get("MainType", Json::Value()), kind) || !TakeInt(r.get("SubType", Json::Value()), subKind))
    return false;
  // The start time fills bytes 0 to 7 and the end time bytes 8 to 15; the kind follows at 16 and
  // the sub-kind at 20.
  PutLogTime(query.data(), r, "1");
  PutLogTime(query.data() + 8, r, "2");
  le::PutI32(query.data(), query.size(), 16, static_cast<int32_t>(kind));
  le::PutU16(query.data(), query.size(), 20, static_cast<uint16_t>(subKind));
  return true;
}

void Devlog::LogItemCallback(const void* data, int flag, void* user) {
  if (!data || !flag || !user) return;
  auto* page = static_cast<Devlog*>(user);
  const int32_t count = le::I32(data, 8, 0);
  const int32_t size = le::I32(data, 8, 4);
  // The product is taken in 64 bits, where two positive 32-bit values cannot overflow. With
  // 64-byte entries the limit admits 1048576 of them. A count of zero passes as an empty log.
  if (count < 0 || size <= 0 || uint64_t(count) * uint64_t(size) > kMaxLogBytes) return;
  page->m_nLogCount = count;
  page->m_nLogItemSize = size;
  const uint8_t* entries = static_cast<const uint8_t*>(data) + 8;
  // Assigning replaces an earlier delivery instead of adding to it, and the page's own copy is
  // what QueryJson reads afterwards.
  page->m_pLogItems.assign(entries, entries + size_t(count) * size_t(size));
  page->m_bDelivered = true;
}

PageAnswer Devlog::QueryJson(const PageCall& call, const Json::Value& request) {
  if (!BuildQuery(request, m_LogQuery)) return PageStatus::Err;
  // Cleared before the search so that one delivering nothing cannot show the previous entries. A
  // request refused above leaves them in place.
  m_nLogCount = 0;
  m_nLogItemSize = 0;
  m_pLogItems.clear();
  m_bDelivered = false;
  LogQueryParam param{m_LogQuery.data(), this, &Devlog::LogItemCallback};
  if (!KxNetQueryLog(call.Login(), &param)) return PageStatus::Err;
  // An empty log and an ignored delivery both answer the bare success status, without a "logArr".
  if (!m_bDelivered || m_nLogCount == 0) return PageStatus::Suc;
  Json::Value answer(Json::objectValue);
  Json::Value& list = answer["logArr"];
  list = Json::Value(Json::arrayValue);
  for (int i = 0; i < m_nLogCount; ++i) {
    std::array<uint8_t, kEntrySize> entry{};
    // The device's entry size is the stride, kEntrySize the most that is copied: with 80-byte
    // entries, entry 2 starts at byte 160 and gives its first 64 bytes. A shorter entry leaves
    // zeros behind it, so the field tables can always read 64 bytes.
    std::memcpy(entry.data(), m_pLogItems.data() + size_t(i) * size_t(m_nLogItemSize),
                std::min<size_t>(kEntrySize, size_t(m_nLogItemSize)));
    const FieldCtx ctx{this, entry.data(), entry.size()};
    Json::Value shown(Json::objectValue);
    ShowFields(kEntry, entry.data(), entry.size(), ctx, shown);
    Json::Value info(Json::objectValue);
    const uint8_t kind = entry[9];
    // A kind of 7 or more has no table and shows only the common text.
    if (kind < std::size(kKinds)) ShowFields(kKinds[kind], entry.data(), entry.size(), ctx, info);
    ShowFields(kEveryKind, entry.data(), entry.size(), ctx, info);
    shown["LogInfo"] = std::move(info);
    list.append(std::move(shown));
  }
  return answer;
}

KX_REGISTER_PAGE(160608, Devlog);
