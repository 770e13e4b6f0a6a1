// The device status record (message 610) and the channel status records
// (message 611) as the page receives them. The page relies on these
// spellings exactly.
#include "session/DeviceMessages.h"

#include "common/Field.h"

namespace {

using namespace pf;

// Each row gives a key, its byte offset in the record and, through Array, a number of elements
// rather than bytes. Neighbouring rows fit together that way: "MotionStatusExt" holds 8 words of 4
// bytes from 384, so it ends at 416, where "IOStatusExt" starts. Bytes that belong to no row, such
// as 44 to 299, do not reach the page.
constexpr Field kDeviceStatus[] = {
    Date("AlarmTime", 0),
    U32("RecordEnable", 8),
    U32("RecordStatus", 12),
    U32("MotionEnable", 16),
    U32("MotionStatus", 20),
    U32("IOEnable", 24),
    U32("IOStatus", 28),
    U32("VLossStatus", 32),
    U8("HddStatus", 36).Array(8),
    U8("RecordAllStatus", 300).Array(32),
    U8("FtpNewVersFlag", 332),
    U8("zeroChSwitch", 335),
    U32("AudioStatus", 336),
    U32("IntelligentChnStatus", 344),
    U32("IntelligentChnStatusExt", 348).Array(6),
    U32("IntelligentStatus", 372),
    U32("CameraCoverSwitch", 376),
    U32("CameraCoverState", 380),
    U32("MotionStatusExt", 384).Array(8),
    U32("IOStatusExt", 416).Array(8),
    U8("RecordAllStatusExt", 448).Array(256),
    U32("PIRStatusExt", 704).Array(8),
    U32("SmokeStatusExt", 736).Array(8),
    U8("PageIntelligentChn", 768).Array(128),
    U8("InputNum", 896).Array(256),
    U8("OutputNum", 1152).Array(256),
    U32("PirEnable", 1408),
    U32("PirStatus", 1412),
    U8("PlaybackState", 1960),
    U8("PageIntelligentChnExt", 1993).Array(128),
};

// Offsets within the 304-byte part of a record.
constexpr Field kChannelStatus[] = {
    U32("DevTypeL", 0),   U32("DevTypeH", 4),           Text("CurChnName", 8, 20), I8("CurChnState", 28),
    I8("RecState", 29),   I8("CurRecType", 30),         I8("MDState", 31),         I8("IOState", 32),
    I8("VLossState", 33), I8("HddState", 34),           I8("MDSchedule", 35),      I8("AlarmSchedule", 36),
    U8("ChannelNum", 37), U8("IPCDevTypeFlag", 38),     U32("ProtocolType", 40),   U32("Abilities", 44),
    I8("chnMode", 176),   U8("u8WirelessIpcType", 177), U32("AbilitiesEx", 184),
};

}  // namespace

// The assignment replaces the whole of `out`, so keys it held before the call are gone.
void DeviceStatusToJson(Json::Value& out, const std::uint8_t* record, std::size_t size) {
  out = ShowRecord(kDeviceStatus, record, size);
}

Json::Value ChannelStatusToJson(const std::uint8_t* part, std::size_t size) {
  return ShowRecord(kChannelStatus, part, size);
}

// Returns an empty string when both tables pass. The first fault ends the check, so a channel
// status fault shows up only once the device status table passes.
std::string CheckDeviceStatusTables() {
  std::string fault = CheckFields(kDeviceStatus, kDeviceStatusSize, Use::ShowOnly);
  if (!fault.empty()) return "device status: " + fault;
  fault = CheckFields(kChannelStatus, kChannelStatusPart, Use::ShowOnly);
  // An empty result goes back without the prefix, since a text here counts as a fault.
  return fault.empty() ? fault : "channel status: " + fault;
}
