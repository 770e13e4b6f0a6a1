// What each remote test sends: the record built from the page's values on
// the field engine, the call that carries it and its time-out.
#include <cstring>
#include <string>

#include "common/Field.h"
#include "param/system/RemoteTestRecords.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {

// The two mail records share one layout with text fields of W bytes:
// 308 bytes with W 36 (tests 301, 412, 413), 1044 with W 128 (test 427).
template <uint32_t W>
struct MailLayout {
  // Two 16-bit values and four texts come first. With W 36 this is 4 + 144 = 148, the second text
  // block starts at 164 and the record ends at 308; with W 128 the three are 516, 532 and 1044.
  static constexpr uint32_t kTestType = 4 + 4 * W;
  // The first text of this second block has no field of its own: BuildRemoteTestRequest copies
  // "RecvEmail" into it once the fields are taken.
  static constexpr uint32_t kReceiverAgain = kTestType + 16;
  static constexpr uint32_t kSize = kReceiverAgain + 4 * W;
  static constexpr Field kFields[] = {
      U16("SSLSwitch", 0).AsInt().WhenPresent(),
      U16("Port", 2).AsInt().WhenPresent(),
      Text("SMTP", 4, W).WhenPresent(),
      Text("SendEmail", 4 + W, W).WhenPresent(),
      Text("RecvEmail", 4 + 2 * W, W).WhenPresent(),
      Text("SendEmailPW", 4 + 3 * W, W).WhenPresent(),
      U8("TestType", kTestType).AsUInt().WhenPresent(),
      U8("StopTest", kTestType + 1).AsUInt().WhenPresent(),
      Text("RecvEmail_1", kReceiverAgain + W, W).WhenPresent(),
      Text("RecvEmail_2", kReceiverAgain + 2 * W, W).WhenPresent(),
      Text("username", kReceiverAgain + 3 * W, W).WhenPresent(),
  };
};
using Mail = MailLayout<36>;
using MailEx = MailLayout<128>;
static_assert(Mail::kSize == 308 && MailEx::kSize == 1044);

constexpr Field kDdns[] = {
    U8("ServerAddr", 0).AsInt(),
    Text("HostName", 1, 36),
    Text("UserName", 37, 36),
    Text("UserPW", 73, 36),
    U8("s8C112UseLoginFlag", 110).AsInt(),
    U8("s8UseDDNS", 111).AsInt(),
    U8("s8IpType", 112).AsInt().WhenPresent(),
    Text("s8UserUrl", 124, 128).WhenPresent(),
};
constexpr Field kDisk[] = {U32("HddBitmap", 0).AsUInt(), U32("ChBitmap", 4).AsUInt()};
constexpr Field kMessage[] = {Text("RetMsgInfo", 4, 500)};
constexpr Field kFtp[] = {Text("FtpIpAddr", 0, 36), I32("FtpPort", 36).AsInt(), Text("FtpLoginName", 40, 36),
                          Text("FtpLoginPwd", 76, 36)};
// The eight extra masks run from 16 to 48, the end of the record. The word at 0 has no field
// because BuildRemoteTestRequest writes the record's size there.
constexpr Field kChannels[] = {U32("ChannelMask", 4).AsUInt(),
                               U32("ChannelMask_EX", 16).Array(8).AsDouble().WhenPresent()};

// Looks at the record being filled, not at the page's JSON, so it gives the right answer only
// after "mode" has been stored at byte 4.
bool Mode(const FieldCtx& c, uint8_t mode) { return c.size > 4 && c.record[4] == mode; }
// The modes reuse the same bytes: 136 and 137 carry one pair of values in mode 0 and another in
// mode 1, and offset 8 is the caption in both but the channel mask in mode 2. "mode" has to stay
// first, since every later condition reads it back from the record.
constexpr Field kMaintain[] = {
    U8("mode", 4).AsUInt(),
    U8("RepaireType", 136).AsUInt().TakeIf([](const FieldCtx& c) { return Mode(c, 0); }),
    U8("ErrorType", 137).AsUInt().TakeIf([](const FieldCtx& c) { return Mode(c, 0); }),
    U8("EquipMaintain", 136).AsUInt().TakeIf([](const FieldCtx& c) { return Mode(c, 1); }),
    U8("MaintainRes", 137).AsUInt().TakeIf([](const FieldCtx& c) { return Mode(c, 1); }),
    Text("caption", 8, 128).TakeIf([](const FieldCtx& c) { return Mode(c, 0) || Mode(c, 1); }),
    U32("ChannelMask", 8).AsUInt().TakeIf([](const FieldCtx& c) { return Mode(c, 2); }),
    U8("type", 12).AsUInt().TakeIf([](const FieldCtx& c) { return Mode(c, 2); }),
};
constexpr Field kScreen[] = {U8("ReqType", 0).AsUInt(), U8("ReqSubType", 1).AsUInt()};
constexpr Field kAddress[] = {Text("IP", 8, 32)};
constexpr Field kWifi[] = {Text("ssid", 0, 36), Text("pskValue", 200, 36)};

constexpr uint32_t kAlgorithmSize = 261152;
constexpr uint32_t kAlgParamWidth = kAlgorithmSize - 32;
// Like Mode, this reads the half-built record, so "type" must be stored at 8 before a field that
// depends on it.
bool AlgType(const FieldCtx& c, int32_t type) { return static_cast<int32_t>(le::U32(c.record, c.size, 8)) == type; }
constexpr Field kModeParam[] = {I32("type", 0).AsInt(), Text("param", 4, 512)};
// What follows offset 16 depends on "type": a name and a switch for 0, four entries of 520 bytes
// from 20 to 2100 for 1, a name and a long text for 3. These ranges overlap, so the conditions
// must exclude one another. Another type stores just its number.
constexpr Field kAlgorithm[] = {
    I32("type", 8).AsInt(),
    Text("CtrlAlgName", 16, 8).TakeIf([](const FieldCtx& c) { return AlgType(c, 0); }),
    U8("CtrlAlgEnable", 24).AsInt().TakeIf([](const FieldCtx& c) { return AlgType(c, 0); }),
    Object("modeParam", 20, kModeParam).Array(4, 520).TakeIf([](const FieldCtx& c) { return AlgType(c, 1); }),
    Text("paramAlgName", 24, 8).TakeIf([](const FieldCtx& c) { return AlgType(c, 3); }),
    Text("algParam", 32, kAlgParamWidth).TakeIf([](const FieldCtx& c) { return AlgType(c, 3); }),
};
constexpr Field kAlgorithmQuery[] = {I32("type", 8).AsInt()};

constexpr Field kReport[] = {U8("alarmType", 16).AsUInt(), U8("reportType", 17).AsUInt(), U8("censusType", 18).AsUInt(),
                             U32("channel", 20).AsUInt()};

// A test id, the fields of its record and its size (0: no record), the call
// and the time-out.
struct TestRow {
  int id;
  FieldList fields;
  // Also selects extra work in BuildRemoteTestRequest: sizes 48 and 144 get their own size written
  // into the first word. A new row with one of these sizes would get that too.
  uint32_t size;
  uint32_t timeoutMs;
  RemoteTestRequest::Call call = RemoteTestRequest::kPlain;
};

// An id missing here yields a request with type 0 and no callback. Test 336 has a size but no
// fields, so its record goes out as 32 zero bytes. For 436 just the call and the time-out are
// used, because BuildAlgorithm sizes the record itself.
const TestRow kTests[] = {
    {301, Mail::kFields, Mail::kSize, 60000, RemoteTestRequest::kLong},
    {413, Mail::kFields, Mail::kSize, 60000, RemoteTestRequest::kLong},
    {412, Mail::kFields, Mail::kSize, 60000, RemoteTestRequest::kStopLong},
    {427, MailEx::kFields, MailEx::kSize, 60000, RemoteTestRequest::kLong},
    {302, kDdns, 252, 12000},
    {303, {}, 0, 0},
    {309, kDisk, 20, 10000},
    {312, {}, 0, 10000},
    {333, {}, 0, 10000},
    {367, {}, 0, 10000},
    {438, {}, 0, 10000},
    {321, kMessage, 504, 30000},
    {323, kFtp, 128, 60000},
    {327, {}, 0, 6000},
    {329, kChannels, 48, 10000},
    {330, kChannels, 48, 10000},
    {334, kMaintain, 144, 6000},
    {336, {}, 32, 10000},
    {337, kScreen, 32, 10000},
    {365, kAddress, 72, 10000},
    {366, {}, 0, 30000},
    {403, {}, 0, 60000},
    {420, {}, 0, 60000},
    {425, {}, 0, 60000},
    {421, kWifi, 236, 60000},
    {436, kAlgorithmQuery, 16, 12000},
    {710, kReport, 24, 10000},
};

// "startTime" split at its first two "-": year, month, day as decimals.
bool TakeStartTime(const Json::Value& data, std::vector<uint8_t>& rec) {
  std::string text;
  if (!TakeText(data.isObject() ? data["startTime"] : Json::Value(), text)) return false;
  // Parts the text doesn't have stay 0: "2024-3" stores year 2024, month 3 and day 0.
  int64_t part[3] = {};
  size_t from = 0;
  for (int i = 0; i < 3 && from <= text.size(); ++i) {
    // The third piece isn't split again and takes the rest of the text. strtoll stops at the first
    // character that is no digit, so "2024-3-15 10:00" still gives day 15.
    size_t dash = i < 2 ? text.find('-', from) : std::string::npos;
    std::string piece = text.substr(from, dash == std::string::npos ? std::string::npos : dash - from);
    part[i] = std::strtoll(piece.c_str(), nullptr, 10);
    // Without a further dash, the position moves past the end and stops the loop. A dash at the
    // very end leaves it equal to the size, so one more empty piece is read, as 0.
    from = dash == std::string::npos ? text.size() + 1 : dash + 1;
  }
  // The casts keep the low bits and check no range: a month of 300 would be stored as 44.
  le::PutU16(rec.data(), rec.size(), 0, static_cast<uint16_t>(part[0]));
  le::PutU8(rec.data(), rec.size(), 2, static_cast<uint8_t>(part[1]));
  le::PutU8(rec.data(), rec.size(), 3, static_cast<uint8_t>(part[2]));
  return true;
}

bool TakeRecord(FieldList fields, const Json::Value& data, std::vector<uint8_t>& rec) {
  // A null value is read as if it were an object without keys; any other non-object is refused
  // below, before a field is looked up in it.
  const Json::Value& obj = data.isObject() ? data : Json::Value::nullSingleton();
  if (!data.isObject() && !data.isNull()) return false;
  // The context points at the same buffer the fields are written to, which is what lets Mode and
  // AlgType see values stored a moment earlier.
  return TakeFields(fields, obj, rec.data(), rec.size(), FieldCtx{nullptr, rec.data(), rec.size()});
}

// Test 436: by "subType", the algorithm record, its short query, or nothing.
bool BuildAlgorithm(const Json::Value& data, RemoteTestRequest& out) {
  int64_t subType = 0;
  if (!TakeInt(data.isObject() ? data["subType"] : Json::Value(), subType)) return false;
  if (subType == 0) {
    // Byte 12, where the full record carries its sub-type, stays 0 in this short form.
    out.record.assign(16, 0);
    return TakeRecord(kAlgorithmQuery, data, out.record);
  }
  if (subType != 1) {
    // Drops the type and time-out the caller has already filled in, so the result equals that of
    // an unknown test id.
    out = RemoteTestRequest();
    out.withCallback = false;
    return true;
  }
  out.record.assign(kAlgorithmSize, 0);
  // No field covers the sub-type byte, so it is set by hand.
  out.record[12] = 1;
  if (!TakeRecord(kAlgorithm, data, out.record)) return false;
  // Type 3 also carries the length of "algParam" at 16, so this has to follow the fields: "abc"
  // gives 3. A text that fills its whole width has no terminator, and strnlen then stops at the
  // width. For type 0 the same bytes hold "CtrlAlgName", hence the condition.
  if (AlgType(FieldCtx{nullptr, out.record.data(), out.record.size()}, 3))
    le::PutU32(out.record.data(), out.record.size(), 16,
               static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(out.record.data() + 32), kAlgParamWidth)));
  return true;
}

}  // namespace

bool BuildRemoteTestRequest(int testId, const Json::Value& data, RemoteTestRequest& out) {
  out = RemoteTestRequest();
  const TestRow* row = nullptr;
  for (const TestRow& r : kTests)
    if (r.id == testId) row = &r;
  if (!row) {  // a test the device is not asked by type: an all-zero request
    out.withCallback = false;
    return true;
  }
  out.call = row->call;
  out.testType = static_cast<uint16_t>(testId);
  out.timeoutMs = row->timeoutMs;
  // Must come before the generic path below, which would build the 16-byte query whatever the
  // sub-type is.
  if (testId == 436) return BuildAlgorithm(data, out);
  const bool message = testId == 321;
  // Without a message the test is still sent, with its type and time-out but no record. This comes
  // before TakeRecord, so here even data that is no object is accepted.
  if (message && (!data.isObject() || data["RetMsgInfo"].isNull())) return true;
  if (row->size == 0) return true;
  // Starts from zeros so that bytes without a field, and fields left out, have a defined value.
  out.record.assign(row->size, 0);
  if (!TakeRecord(row->fields, data, out.record)) return false;
  // Size 48 means tests 329 and 330, and 144 below means 334. Their fields start at 4, so the size
  // word overwrites none of them.
  if (row->size == 48) le::PutU32(out.record.data(), 48, 0, 48);
  if (row->size == 144) le::PutU32(out.record.data(), 144, 0, 144);
  // The date goes into bytes 0 to 3, ahead of the fields, which start at 16.
  if (testId == 710) return TakeStartTime(data, out.record);
  // Comparing the address of the field table covers 301, 412 and 413 at once, as they share it.
  // "RecvEmail" is copied from 76 to 164, and for the wide layout below from 260 to 532. It must
  // follow TakeRecord, or zeros would be copied.
  if (row->fields.data() == Mail::kFields)
    std::memcpy(out.record.data() + Mail::kReceiverAgain, out.record.data() + 4 + 2 * 36, 36);
  if (row->fields.data() == MailEx::kFields)
    std::memcpy(out.record.data() + MailEx::kReceiverAgain, out.record.data() + 4 + 2 * 128, 128);
  return true;
}
