// Device messages: one table row per code (the record size and how it is
// read), one field table per plain record. The page relies on these
// spellings exactly.
#include "session/DeviceMessages.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "common/Json.h"
#include "sdk/LeBytes.h"
#include "session/MessageFields.h"

namespace {

using K = FieldKind;

// ---- Plain records ----

const MessageField kLoginLock[] = {  // 113
    {"times", 4, K::kI32},       {"Year", 8, K::kU16},     {"Month", 10, K::kU8},
    {"Day", 11, K::kU8},         {"Hour", 12, K::kU8},     {"Minute", 13, K::kU8},
    {"Second", 14, K::kU8},      {"mac", 16, K::kText, 32}, {"serialNumber", 48, K::kText, 32},
    {"loginlimitcount", 80, K::kI32}, {"locktime", 84, K::kI32},
};
const MessageField kPosStatus[] = {  // 203
    {"pos", 0, K::kU8},
    {"status", 1, K::kU8},
};
const MessageField kChannelRecord[] = {  // 207
    {"Channel", 0, K::kU32},
    {"Status", 4, K::kU32},
    {"AlarmTime", 8, K::kDate},
    {"RecState", 16, K::kI8},
};
const MessageField kRecordState[] = {  // 212
    {"Type", 0, K::kU32},          {"AlarmTime", 4, K::kDate},       {"ChannelNum", 12, K::kU32},
    {"RecordStatus", 16, K::kU8},  {"AllChanRecState", 20, K::kU32},
};
const MessageField kDisk[] = {  // 213
    {"HddStatus", 0, K::kU8},
    {"HddSN", 4, K::kText, 32},
    {"AlarmTime", 36, K::kDate},
};
const MessageField kStreamNum[] = {  // 252
    {"curStreamNum", 2, K::kU8},
};
const MessageField kLens[] = {  // 253
    {"ChannelMask", 4, K::kU32},   {"curZoomValue", 8, K::kU32}, {"zoomStep", 12, K::kU32},
    {"curFocusValue", 16, K::kU32}, {"focusStep", 20, K::kU32},  {"autoFocusState", 24, K::kU8},
};
const MessageField kPage[] = {  // 257
    {"chn", 4, K::kU32},
    {"pageType", 8, K::kU32},
};
const MessageField kLight[] = {  // 258
    {"chn", 4, K::kU32},
    {"FloodLightMode", 8, K::kU8},
    {"FloodLightValue", 9, K::kU8},
    {"AudioAlarmSwitch", 10, K::kU8},
    {"FlashLight", 11, K::kU8},
    {"LineOutVolume", 12, K::kU8},
    {"FlashFrequency", 13, K::kU8},
    {"isDualtalkWorking", 14, K::kU8},
};
const MessageField kAutoLogout[] = {  // 275
    {"ClientAutoLogoutTime", 556, K::kU32},
};
const MessageField kVersionNotice[] = {  // 615
    {"OldVersion", 0, K::kText, 8},
    {"NewVersion", 8, K::kText, 8},
    {"model", 16, K::kText, 16},
    {"message", 32, K::kText, 256},
};

// ---- Channel alarm records ----

constexpr std::size_t kAlarmRecordSize = 616;  // devices with "GetAlarmChns"
constexpr std::size_t kShortAlarmRecordSize = 36;

const MessageField kAlarmGroupLong[] = {
    {"Channel", 0, K::kU32},
    {"Status", 4, K::kI32},
    {"AlarmTime", 8, K::kDate},
    {"ProtocolType", 20, K::kU32},
    {"Abilities", 24, K::kU32},
    {"AlarmType", 100, K::kU32},
    {"IPCDevTypeFlag", 92, K::kU32},
    {"MsgValidFlagIPCWeb", 96, K::kU8},
    {"bBoxEnable", 99, K::kBits, 1, 0},
    {"bBoxDisplay", 99, K::kBits, 1, 1},
};
const MessageField kAlarmGroupShort[] = {
    {"Channel", 0, K::kU32},       {"Status", 4, K::kI32},         {"AlarmTime", 8, K::kDate},
    {"ProtocolType", 16, K::kU32}, {"Abilities", 20, K::kU32},     {"AlarmType", 24, K::kU32},
    {"IPCDevTypeFlag", 28, K::kU8}, {"MsgValidFlagIPCWeb", 29, K::kU8},
};
const MessageField kChannelStateLong[] = {  // 190
    {"Channel", 0, K::kU32},       {"Status", 4, K::kI32},        {"AlarmTime", 8, K::kDate},
    {"RecState", 16, K::kI8},      {"CurRecType", 17, K::kI8},    {"Schedule", 18, K::kI8},
    {"RecEnable", 19, K::kI8},     {"ProtocolType", 20, K::kU32}, {"Abilities", 24, K::kU32},
    {"IPCDevTypeFlag", 92, K::kU32}, {"InputNum", 97, K::kU8},    {"OutputNum", 98, K::kU8},
    {"bChnMode", 552, K::kU8},     {"AbilitiesEx", 560, K::kU32}, {"u8WirelessIpcType", 564, K::kU8},
};
const MessageField kChannelStateShort[] = {  // 190, kind 3
    {"Channel", 0, K::kU32},       {"Status", 4, K::kI32},     {"AlarmTime", 8, K::kDate},
    {"ProtocolType", 16, K::kU32}, {"Abilities", 20, K::kU32}, {"IPCDevTypeFlag", 28, K::kU8},
};

// ---- The codes ----

enum class Shape {
  kFields,         // a plain record
  kNothing,        // nothing read; null "Data"
  kAlarmGroup,     // channel alarm group, gated by device kind
  kChannelState,   // 190
  kChannelMask,    // 189
  kChannelModes,   // 259
  kUserPreview,    // 279
  kJsonText,       // 287
  kDeviceStatus,   // 610
  kChannelStatus,  // 611
};

struct MessageRow {
  std::uint16_t code;
  Shape shape;
  std::size_t size;  // the record's size, the payload cut or padded to it (0: the shape decides)
  std::span<const MessageField> fields = {};
};

const MessageRow kMessages[] = {
    {113, Shape::kFields, 528, kLoginLock},
    {187, Shape::kAlarmGroup, 0},
    {189, Shape::kChannelMask, 616},
    {190, Shape::kChannelState, 0},
    {191, Shape::kAlarmGroup, 0},
    {192, Shape::kAlarmGroup, 0},
    {203, Shape::kFields, 4, kPosStatus},
    {205, Shape::kNothing, 0},
    {206, Shape::kNothing, 0},
    {207, Shape::kFields, 20, kChannelRecord},
    {212, Shape::kFields, 32, kRecordState},
    {213, Shape::kFields, 44, kDisk},
    {215, Shape::kAlarmGroup, 0},
    {216, Shape::kAlarmGroup, 0},
    {218, Shape::kAlarmGroup, 0},
    {251, Shape::kAlarmGroup, 0},
    {252, Shape::kFields, 16, kStreamNum},
    {253, Shape::kFields, 56, kLens},
    {257, Shape::kFields, 140, kPage},
    {258, Shape::kFields, 72, kLight},
    {259, Shape::kChannelModes, 616},
    {272, Shape::kAlarmGroup, 0},
    {275, Shape::kFields, 616, kAutoLogout},
    {279, Shape::kUserPreview, 312},
    {285, Shape::kAlarmGroup, 0},
    {287, Shape::kJsonText, 0},
    {610, Shape::kDeviceStatus, kDeviceStatusSize},
    {611, Shape::kChannelStatus, 0},
    {615, Shape::kFields, 320, kVersionNotice},
};

const MessageRow* FindMessage(std::uint16_t code) {
  for (const MessageRow& row : kMessages)
    if (row.code == code) return &row;
  return nullptr;
}

// The payload copied into a zeroed record of `size` bytes: what the device
// sent up to the record's end, zeros after a short payload.
std::vector<std::uint8_t> RecordOf(const std::uint8_t* payload, std::uint32_t length, std::size_t size) {
  std::vector<std::uint8_t> rec(size, 0);
  if (payload && length) std::memcpy(rec.data(), payload, std::min<std::size_t>(length, size));
  return rec;
}

Json::Value Fields(const std::vector<std::uint8_t>& rec, std::span<const MessageField> fields) {
  Json::Value out(Json::objectValue);
  WriteFields(out, rec.data(), rec.size(), fields);
  return out;
}

// Channel n of a channel mask record: whether it is selected, and its state.
struct MaskBit {
  bool selected;
  bool state;
};
MaskBit ChannelMaskBit(const std::vector<std::uint8_t>& rec, int n) {
  std::size_t selectAt = 0;
  std::size_t stateAt = 4;
  int bit = n;
  if (n >= 32) {
    selectAt = 28 + 4 * static_cast<std::size_t>((n - 32) / 32);
    stateAt = 60 + 4 * static_cast<std::size_t>((n - 32) / 32);
    bit = (n - 32) % 32;
  }
  return {((le::U32(rec.data(), rec.size(), selectAt) >> bit) & 1u) != 0,
          ((le::U32(rec.data(), rec.size(), stateAt) >> bit) & 1u) != 0};
}

Json::Value UserPreview(const std::vector<std::uint8_t>& rec) {
  Json::Value users(Json::arrayValue);
  for (std::size_t u = 0; u < 7; ++u) {
    const std::uint16_t at = static_cast<std::uint16_t>(40 * u);
    const MessageField user[] = {
        {"PreviewChannel", at, K::kU32s, 8},
        {"UserPreview", static_cast<std::uint16_t>(at + 32), K::kU8},
    };
    users.append(Fields(rec, user));
  }
  const MessageField covert[] = {{"PreviewCovert", 280, K::kU32s, 8}};
  Json::Value out = Fields(rec, covert);
  out["alluser"] = users;
  return out;
}

// The payload is JSON text; it need not end in a zero, and anything from
// a zero on is not part of it.
Json::Value JsonTextMessage(const std::uint8_t* payload, std::uint32_t length) {
  const auto* text = reinterpret_cast<const char*>(payload);
  const std::size_t n = static_cast<std::size_t>(std::find(text, text + length, '\0') - text);
  Json::Value parsed;
  if (!JsonParse(std::string(text, n), parsed)) return Json::Value();
  Json::Value out(Json::objectValue);
  for (const char* key : {"mainType", "subType", "infoData"})
    out[key] = parsed.isObject() ? parsed[key] : Json::Value();
  return out;
}

// One object per channel below "ChannelNum". The first word of the payload
// is the record size; only records that lie wholly within the payload are
// read, the others give an object of zeros.
Json::Value ChannelStatusList(const std::uint8_t* payload, std::uint32_t length, int channels) {
  const std::uint64_t recordSize = le::U32(payload, length, 0);
  Json::Value list(Json::arrayValue);
  for (int ch = 0; ch < channels; ++ch) {
    std::uint8_t slot[kChannelStatusSlot] = {};
    const std::uint64_t at = recordSize * static_cast<std::uint64_t>(ch);
    if (recordSize > 0 && at + recordSize <= length)
      std::memcpy(slot, payload + at, std::min<std::uint64_t>(recordSize, kChannelStatusSlot));
    list.append(ChannelStatusToJson(slot + kChannelStatusSkip, kChannelStatusPart));
  }
  return list;
}

}  // namespace

DeviceMessageFacts DeviceMessageFactsOf(int deviceKind, const std::uint8_t* info, std::size_t size) {
  DeviceMessageFacts facts;
  facts.deviceKind = deviceKind;
  facts.channelNum = le::U8(info, size, 166);
  facts.getAlarmChns = le::Bits(info, size, 247, 2, 1) != 0;
  return facts;
}

DecodedDeviceMessage DecodeDeviceMessage(std::uint16_t code, const void* payloadIn, std::uint32_t length,
                                         const DeviceMessageFacts& facts) {
  DecodedDeviceMessage out;
  const auto* payload = static_cast<const std::uint8_t*>(payloadIn);
  if (!payload) length = 0;
  const MessageRow* row = FindMessage(code);
  if (!row) return out;  // a code without a layout of its own: null "Data"

  switch (row->shape) {
    case Shape::kFields:
      out.data = Fields(RecordOf(payload, length, row->size), row->fields);
      break;

    case Shape::kNothing:
      break;

    case Shape::kAlarmGroup:
      // Only recorders report these, and kind-6 devices only message 272.
      if (!(facts.deviceKind == 4 || (facts.deviceKind == 6 && code == 272))) {
        out.post = false;
        break;
      }
      out.data = facts.getAlarmChns ? Fields(RecordOf(payload, length, kAlarmRecordSize), kAlarmGroupLong)
                                    : Fields(RecordOf(payload, length, kShortAlarmRecordSize), kAlarmGroupShort);
      break;

    case Shape::kChannelState:
      if (facts.getAlarmChns) {
        out.data = Fields(RecordOf(payload, length, kAlarmRecordSize), kChannelStateLong);
      } else if (facts.deviceKind == 3) {
        out.data = Json::Value(Json::objectValue);
        out.data["Data"] = Fields(RecordOf(payload, length, kShortAlarmRecordSize), kChannelStateShort);
      }
      break;

    case Shape::kChannelMask: {
      // The device expects the client to ask for the full status next.
      out.askDeviceStatus = true;
      if (facts.deviceKind != 6) break;
      const std::vector<std::uint8_t> rec = RecordOf(payload, length, row->size);
      out.data = Json::Value(Json::arrayValue);
      for (int n = 0; n < facts.channelNum; ++n) {
        const MaskBit bit = ChannelMaskBit(rec, n);
        if (!bit.selected) continue;
        Json::Value entry(Json::objectValue);
        entry["ch"] = n;
        entry["state"] = bit.state ? 1 : 0;
        out.data.append(entry);
      }
      break;
    }

    case Shape::kChannelModes: {
      const std::vector<std::uint8_t> rec = RecordOf(payload, length, row->size);
      const int mode = le::U8(rec.data(), rec.size(), 552);
      Json::Value modes(Json::arrayValue);
      for (int n = 0; n < facts.channelNum; ++n) {
        if (!ChannelMaskBit(rec, n).selected) continue;
        Json::Value entry(Json::objectValue);
        entry["Channel"] = n;
        entry["bChnMode"] = mode;
        modes.append(entry);
      }
      out.data = Json::Value(Json::objectValue);
      out.data["arrChMode"] = modes;
      break;
    }

    case Shape::kUserPreview:
      out.data = UserPreview(RecordOf(payload, length, row->size));
      break;

    case Shape::kJsonText:
      out.data = JsonTextMessage(payload, length);
      break;

    case Shape::kDeviceStatus: {
      const std::vector<std::uint8_t> rec = RecordOf(payload, length, row->size);
      DeviceStatusToJson(out.data, rec.data(), rec.size());
      if (facts.deviceKind == 6) {
        // Version notice of a camera: the flag and the three texts it names.
        const MessageField version[] = {
            {"VersFlag", 332, K::kU8},
            {"OldVer", 44, K::kText, 32},
            {"NewVer", 76, K::kText, 32},
            {"DevType", 108, K::kText, 32},
        };
        WriteFields(out.data, rec.data(), rec.size(), version);
      }
      break;
    }

    case Shape::kChannelStatus:
      out.data = ChannelStatusList(payload, length, facts.channelNum);
      break;
  }
  return out;
}
