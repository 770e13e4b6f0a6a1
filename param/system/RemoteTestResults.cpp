// How each remote test's answer reads: the buffer the answer is copied into
// and its fields. A text without a width of its own runs to the next field
// or to the buffer's end, never past it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/Field.h"
#include "param/system/RemoteTestRecords.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {

constexpr Field kDisk[] = {U8("HddNO", 0), U8("Process", 1), U8("State", 2)};
constexpr Field kMessage[] = {I8("InfoFlag", 0), I8("ErrCode", 1), Text("RetMsg", 4, 500)};
constexpr Field kScreen[] = {U8("SplitMode", 4), U8("PreviewMode", 5), U8("ChnList", 8).Array(32)};
constexpr Field kCommand[] = {U8("MainType", 0), U8("SubType", 1), I32("RetValue", 4)};
constexpr Field kAddress[] = {U32("ipValid", 4)};
// Tests 367 and 438 read the same word with different signs: with all bits set, 367 shows -1 and
// 438 shows 4294967295.
constexpr Field kSigned[] = {I32("RetVal", 4)};
constexpr Field kUnsigned[] = {U32("RetVal", 4)};
constexpr Field kError[] = {Text("RetMsg", 0, 36), I32("ErrCode", 36)};
constexpr Field kWifi[] = {Text("ssid", 0, 36), Text("mac", 36, 32), Text("security", 68, 128), I32("rssi", 196),
                           Text("pskValue", 200, 36)};
constexpr uint32_t kWifiEntry = 236;
constexpr Field kItem[] = {I32("item", 0)};
// Each list is 32 words of 4 bytes, so the first ends at 136, where the second begins, and the
// second ends at 264, within the 296 bytes read.
constexpr Field kReport[] = {U8("alarmType", 0), U8("version", 1), U32("channel", 4), Items("report", 8, kItem, 32),
                             Items("reportExt", 136, kItem, 32)};
constexpr Field kDefault[] = {I32("RetVal", 0), Text("RetMsg", 4, 500)};

// Test 436: the answer's own type and sub-type choose what else it holds.
constexpr uint32_t kAlgorithmSize = 261152;
// True just for answers with sub-type 0. With another sub-type, the fields that depend on this
// stay out and the page gets "type" and "subType" alone.
bool Alg(const FieldCtx& c, int32_t type) {
  return le::U8(c.record, c.size, 12) == 0 && le::I32(c.record, c.size, 8) == type;
}
constexpr Field kModeParam[] = {I32("isSet", 0), I32("type", 4), Text("param", 8, 512)};
constexpr Field kStatus[] = {Text("alg_list", 0, 8)};
// The offsets differ from the request's: "modeParam" starts at 16 here, not 20, and each entry
// begins with "isSet". The types share bytes from 16 on, so exactly the fields of the answer's
// type may be shown.
constexpr Field kAlgorithm[] = {
    I32("type", 8),
    U8("subType", 12),
    Text("CtrlAlgName", 16, 8).ShowIf([](const FieldCtx& c) { return Alg(c, 0); }),
    U8("CtrlAlgEnable", 24).ShowIf([](const FieldCtx& c) { return Alg(c, 0); }),
    Object("modeParam", 16, kModeParam).Array(4, 520).ShowIf([](const FieldCtx& c) { return Alg(c, 1); }),
    I32("alg_num", 16).ShowIf([](const FieldCtx& c) { return Alg(c, 2); }),
    Text("paramAlgName", 24, 8).ShowIf([](const FieldCtx& c) { return Alg(c, 3); }),
    Text("algParam", 32, kAlgorithmSize - 32).ShowIf([](const FieldCtx& c) { return Alg(c, 3); }),
};

struct ResultRow {
  int id;
  uint32_t buffer;  // bytes of the answer read
  FieldList fields;
};

const ResultRow kResults[] = {
    {309, 16, kDisk},    {321, 504, kMessage},
    {336, 40, kScreen},  {337, 512, kCommand},
    {365, 72, kAddress}, {367, 72, kSigned},
    {403, 40, kError},   {438, 72, kUnsigned},
    {710, 296, kReport}, {436, kAlgorithmSize, kAlgorithm},
};

const ResultRow kDefaultRow{0, 504, kDefault};

// Test 436, type 2: eight names of 8 bytes, then eight statuses.
Json::Value AlgorithmStatus(const std::vector<uint8_t>& b) {
  // Names occupy 24 to 87 and statuses 88 to 119. All eight pairs are listed, whatever "alg_num"
  // says. Passing 8 bytes per name keeps a name without a terminator from running into the next.
  Json::Value list(Json::arrayValue);
  for (uint32_t j = 0; j < 8; ++j) {
    Json::Value entry = ShowRecord(kStatus, b.data() + 24 + 8 * j, 8);
    entry["alg_status"] = le::I32(b.data(), b.size(), 88 + 4 * j);
    list.append(entry);
  }
  return list;
}

}  // namespace

bool DecodeRemoteTestResult(int testId, const void* data, int size, Json::Value& out) {
  out = Json::Value(Json::objectValue);
  // For these tests an empty answer still makes an event: 420 reports a "COUNT" of 0, and the
  // other two read a zeroed buffer. A null pointer is refused even for them.
  const bool fromZeros = testId == 333 || testId == 420 || testId == 425;
  if (!data || size < 0 || (size == 0 && !fromZeros)) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  const size_t length = static_cast<size_t>(size);
  // The event goes out with an empty object; the answer's bytes are not read.
  if (testId == 366) return true;
  if (testId == 420) {  // the whole answer, one entry per 236 bytes
    // Whole division drops an incomplete last entry: 500 bytes give 2 entries and the last 28 are
    // ignored. With no complete entry, "DATA" is left out.
    const size_t count = length / kWifiEntry;
    out["COUNT"] = static_cast<Json::Int>(count);
    if (count == 0) return true;
    Json::Value& list = out["DATA"] = Json::Value(Json::arrayValue);
    for (size_t i = 0; i < count; ++i) list.append(ShowRecord(kWifi, bytes + i * kWifiEntry, kWifiEntry));
    return true;
  }
  if (testId == 425) {
    // A short answer leaves the rest at 0: with 16 bytes the total is read and the used bandwidth
    // shows as 0.
    uint8_t b[24] = {};
    std::memcpy(b, bytes, std::min<size_t>(length, sizeof b));
    // A double holds whole numbers exactly up to 2 to the power 53; larger values are rounded.
    out["TotalBandWidth"] = static_cast<double>(le::U64(b, sizeof b, 8));
    out["UsedBandWidth"] = static_cast<double>(le::U64(b, sizeof b, 16));
    return true;
  }
  const ResultRow* row = &kDefaultRow;
  for (const ResultRow& r : kResults)
    if (r.id == testId) row = &r;
  std::vector<uint8_t> buffer(row->buffer, 0);
  // A longer answer is cut to the row's buffer and a shorter one is padded with zeros, so the
  // fields can be read at fixed offsets whatever size arrived.
  std::memcpy(buffer.data(), bytes, std::min<size_t>(length, buffer.size()));
  ShowFields(row->fields, buffer.data(), buffer.size(), FieldCtx{nullptr, buffer.data(), buffer.size()}, out);
  // A constant, not taken from the answer.
  if (testId == 710) out["filename"] = true;
  // Checked on the padded copy, so AlgorithmStatus can read up to byte 119 even when the answer
  // was shorter.
  if (testId == 436 && Alg(FieldCtx{nullptr, buffer.data(), buffer.size()}, 2))
    out["statusParam"] = AlgorithmStatus(buffer);
  return true;
}
