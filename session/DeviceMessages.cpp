// Device messages: one table row per code (the record size and how it is
// read), one field table per plain record. The page relies on these
// spellings exactly.
#include "session/DeviceMessages.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "common/Field.h"
#include "common/Json.h"
#include "sdk/LeBytes.h"

namespace {

using namespace pf;

// ---- Plain records ----

constexpr Field kLoginLock[] = {
    // 113
    I32("times", 4),
    U16("Year", 8),
    U8("Month", 10),
    U8("Day", 11),
    U8("Hour", 12),
    U8("Minute", 13),
    U8("Second", 14),
    Text("mac", 16, 32),
    Text("serialNumber", 48, 32),
    I32("loginlimitcount", 80),
    I32("locktime", 84),
};
constexpr Field kPosStatus[] = {
    // 203
    U8("pos", 0),
    U8("status", 1),
};
constexpr Field kChannelRecord[] = {
    // 207
    U32("Channel", 0),
    U32("Status", 4),
    Date("AlarmTime", 8),
    I8("RecState", 16),
};
constexpr Field kRecordState[] = {
    // 212
    U32("Type", 0), Date("AlarmTime", 4), U32("ChannelNum", 12), U8("RecordStatus", 16), U32("AllChanRecState", 20),
};
constexpr Field kDisk[] = {
    // 213
    U8("HddStatus", 0),
    Text("HddSN", 4, 32),
    Date("AlarmTime", 36),
};
constexpr Field kStreamNum[] = {
    // 252
    U8("curStreamNum", 2),
};
constexpr Field kLens[] = {
    // 253
    U32("ChannelMask", 4),    U32("curZoomValue", 8), U32("zoomStep", 12),
    U32("curFocusValue", 16), U32("focusStep", 20),   U8("autoFocusState", 24),
};
constexpr Field kPage[] = {
    // 257
    U32("chn", 4),
    U32("pageType", 8),
};
constexpr Field kLight[] = {
    // 258
    U32("chn", 4),        U8("FloodLightMode", 8), U8("FloodLightValue", 9), U8("AudioAlarmSwitch", 10),
    U8("FlashLight", 11), U8("LineOutVolume", 12), U8("FlashFrequency", 13), U8("isDualtalkWorking", 14),
};
constexpr Field kAutoLogout[] = {
    // 275
    U32("ClientAutoLogoutTime", 556),
};
// Seven users' preview rights, then the covert channels.
constexpr Field kUser[] = {U32("PreviewChannel", 0).Array(8), U8("UserPreview", 32)};
constexpr Field kUserPreview[] = {
    // 279
    Object("alluser", 0, kUser).Array(7, 40),
    U32("PreviewCovert", 280).Array(8),
};
constexpr Field kVersionNotice[] = {
    // 615
    Text("OldVersion", 0, 8),
    Text("NewVersion", 8, 8),
    Text("model", 16, 16),
    Text("message", 32, 256),
};

// ---- Channel alarm records ----

constexpr std::size_t kAlarmRecordSize = 616;  // devices with "GetAlarmChns"
constexpr std::size_t kShortAlarmRecordSize = 36;

constexpr Field kAlarmGroupLong[] = {
    U32("Channel", 0),
    I32("Status", 4),
    Date("AlarmTime", 8),
    U32("ProtocolType", 20),
    U32("Abilities", 24),
    U32("AlarmType", 100),
    U32("IPCDevTypeFlag", 92),
    U8("MsgValidFlagIPCWeb", 96),
    Bits("bBoxEnable", 99, 0, 1),
    Bits("bBoxDisplay", 99, 1, 1),
};
constexpr Field kAlarmGroupShort[] = {
    U32("Channel", 0),    I32("Status", 4),     Date("AlarmTime", 8),     U32("ProtocolType", 16),
    U32("Abilities", 20), U32("AlarmType", 24), U8("IPCDevTypeFlag", 28), U8("MsgValidFlagIPCWeb", 29),
};
constexpr Field kChannelStateLong[] = {
    // 190
    U32("Channel", 0),    I32("Status", 4),          Date("AlarmTime", 8),         I8("RecState", 16),
    I8("CurRecType", 17), I8("Schedule", 18),        I8("RecEnable", 19),          U32("ProtocolType", 20),
    U32("Abilities", 24), U32("IPCDevTypeFlag", 92), U8("InputNum", 97),           U8("OutputNum", 98),
    U8("bChnMode", 552),  U32("AbilitiesEx", 560),   U8("u8WirelessIpcType", 564),
};
constexpr Field kChannelStateShort[] = {
    // 190, kind 3
    U32("Channel", 0),       I32("Status", 4),     Date("AlarmTime", 8),
    U32("ProtocolType", 16), U32("Abilities", 20), U8("IPCDevTypeFlag", 28),
};

// Version notice of a camera in its status record (610, kind 6): the flag
// and the three texts it names.
constexpr Field kCameraVersion[] = {
    U8("VersFlag", 332),
    Text("OldVer", 44, 32),
    Text("NewVer", 76, 32),
    Text("DevType", 108, 32),
};

// ---- The codes ----

enum class Shape {
  kFields,         // a plain record
  kNothing,        // nothing read; null "Data"
  kAlarmGroup,     // channel alarm group, gated by device kind
  kChannelState,   // 190
  kChannelMask,    // 189
  kChannelModes,   // 259
  kJsonText,       // 287
  kDeviceStatus,   // 610
  kChannelStatus,  // 611
};

struct MessageRow {
  std::uint16_t code;
  Shape shape;
  std::size_t size;  // the record's size, the payload cut or padded to it (0: the shape decides)
  FieldList fields = {};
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
    {279, Shape::kFields, 312, kUserPreview},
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

Json::Value Fields(const std::vector<std::uint8_t>& rec, FieldList fields) {
  return ShowRecord(fields, rec.data(), rec.size());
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

    case Shape::kJsonText:
      out.data = JsonTextMessage(payload, length);
      break;

    case Shape::kDeviceStatus: {
      const std::vector<std::uint8_t> rec = RecordOf(payload, length, row->size);
      DeviceStatusToJson(out.data, rec.data(), rec.size());
      if (facts.deviceKind == 6) {
        // Version notice of a camera: the flag and the three texts it names.
        ShowFields(kCameraVersion, rec.data(), rec.size(), FieldCtx{nullptr, rec.data(), rec.size()}, out.data);
      }
      break;
    }

    case Shape::kChannelStatus:
      out.data = ChannelStatusList(payload, length, facts.channelNum);
      break;
  }
  return out;
}

std::string CheckDeviceMessageTables() {
  struct Table {
    const char* name;
    FieldList fields;
    std::size_t size;
  };
  const Table kOthers[] = {
      {"alarm group", kAlarmGroupLong, kAlarmRecordSize},
      {"short alarm group", kAlarmGroupShort, kShortAlarmRecordSize},
      {"channel state", kChannelStateLong, kAlarmRecordSize},
      {"short channel state", kChannelStateShort, kShortAlarmRecordSize},
      {"camera version", kCameraVersion, kDeviceStatusSize},
  };
  for (const MessageRow& row : kMessages) {
    std::string fault = CheckFields(row.fields, row.size, Use::ShowOnly);
    if (!fault.empty()) return "message " + std::to_string(row.code) + ": " + fault;
  }
  for (const Table& t : kOthers) {
    std::string fault = CheckFields(t.fields, t.size, Use::ShowOnly);
    if (!fault.empty()) return std::string(t.name) + ": " + fault;
  }
  return CheckDeviceStatusTables();
}
