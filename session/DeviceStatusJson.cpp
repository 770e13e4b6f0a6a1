// The device status record (message 610) and the channel status records
// (message 611) as the page receives them. The page relies on these
// spellings exactly.
#include "session/DeviceMessages.h"
#include "session/MessageFields.h"

namespace {

using K = FieldKind;

const MessageField kDeviceStatus[] = {
    {"AlarmTime", 0, K::kDate},
    {"RecordEnable", 8, K::kU32},
    {"RecordStatus", 12, K::kU32},
    {"MotionEnable", 16, K::kU32},
    {"MotionStatus", 20, K::kU32},
    {"IOEnable", 24, K::kU32},
    {"IOStatus", 28, K::kU32},
    {"VLossStatus", 32, K::kU32},
    {"HddStatus", 36, K::kU8s, 8},
    {"RecordAllStatus", 300, K::kU8s, 32},
    {"FtpNewVersFlag", 332, K::kU8},
    {"zeroChSwitch", 335, K::kU8},
    {"AudioStatus", 336, K::kU32},
    {"IntelligentChnStatus", 344, K::kU32},
    {"IntelligentChnStatusExt", 348, K::kU32s, 6},
    {"IntelligentStatus", 372, K::kU32},
    {"CameraCoverSwitch", 376, K::kU32},
    {"CameraCoverState", 380, K::kU32},
    {"MotionStatusExt", 384, K::kU32s, 8},
    {"IOStatusExt", 416, K::kU32s, 8},
    {"RecordAllStatusExt", 448, K::kU8s, 256},
    {"PIRStatusExt", 704, K::kU32s, 8},
    {"SmokeStatusExt", 736, K::kU32s, 8},
    {"PageIntelligentChn", 768, K::kU8s, 128},
    {"InputNum", 896, K::kU8s, 256},
    {"OutputNum", 1152, K::kU8s, 256},
    {"PirEnable", 1408, K::kU32},
    {"PirStatus", 1412, K::kU32},
    {"PlaybackState", 1960, K::kU8},
    {"PageIntelligentChnExt", 1993, K::kU8s, 128},
};

// Offsets within the 304-byte part of a record.
const MessageField kChannelStatus[] = {
    {"DevTypeL", 0, K::kU32},
    {"DevTypeH", 4, K::kU32},
    {"CurChnName", 8, K::kText, 20},
    {"CurChnState", 28, K::kI8},
    {"RecState", 29, K::kI8},
    {"CurRecType", 30, K::kI8},
    {"MDState", 31, K::kI8},
    {"IOState", 32, K::kI8},
    {"VLossState", 33, K::kI8},
    {"HddState", 34, K::kI8},
    {"MDSchedule", 35, K::kI8},
    {"AlarmSchedule", 36, K::kI8},
    {"ChannelNum", 37, K::kU8},
    {"IPCDevTypeFlag", 38, K::kU8},
    {"ProtocolType", 40, K::kU32},
    {"Abilities", 44, K::kU32},
    {"chnMode", 176, K::kI8},
    {"u8WirelessIpcType", 177, K::kU8},
    {"AbilitiesEx", 184, K::kU32},
};

}  // namespace

void DeviceStatusToJson(Json::Value& out, const std::uint8_t* record, std::size_t size) {
  out = Json::Value(Json::objectValue);
  WriteFields(out, record, size, kDeviceStatus);
}

Json::Value ChannelStatusToJson(const std::uint8_t* part, std::size_t size) {
  Json::Value out(Json::objectValue);
  WriteFields(out, part, size, kChannelStatus);
  return out;
}
