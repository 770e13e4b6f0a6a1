// The device information record: one table of the field engine, shown
// only.
#include "session/DeviceInfoJson.h"

#include "common/Field.h"
#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"

namespace {

using namespace pf;

// Shared by both rows that show this byte and by IsUi52, so the number and the condition cannot
// drift apart when the offset changes.
constexpr size_t kUiTypeAt = 234;

// Maps 52 to 50 and passes other values through: 49 stays 49, 50 stays 50. A shown 50 is therefore
// ambiguous on its own, and the "UI52Type" row, conditioned on IsUi52, tells the two apart. It
// reads at[0] with no bounds check of its own, so the caller must pass at least one readable byte.
Json::Value ShowUiType(const Field&, const uint8_t* at, const FieldCtx&) {
  return Json::Value(at[0] == 52 ? 50 : static_cast<Json::Int>(at[0]));
}
// Only the showing function is set; the null slot fits a table that is checked as Use::ShowOnly
// below.
const FieldCodec kUiTypeCodec{&ShowUiType, nullptr};
// Looks at the stored byte in the whole record, not at the 50 that ShowUiType puts out. A record
// of 234 bytes or fewer does not reach the byte; le::U8 then gives 0 and the answer is false.
bool IsUi52(const FieldCtx& ctx) { return le::U8(ctx.record, ctx.size, kUiTypeAt) == 52; }

// Offsets here count from the start of the nested object, which kInfo places at 420, so
// "curShowMode" is byte 422 of the record.
constexpr Field kFishEye[] = {
    U8("isFishEye", 0), U8("isSupportHard_dec", 1), U8("curShowMode", 2), U8("curStreamNum", 3), U8("fishEyeflag", 4),
};
// Relative to 436 in the record: "PTZVersion" at 16 is byte 452. The names are the JSON keys, so
// their spelling must stay as it is.
constexpr Field kAutoFocus[] = {
    U32("mixZoomPosition", 0),   U32("maxZoomPosition", 4), U32("mixFocusPosition", 8),
    U32("maxFocusPosition", 12), U8("PTZVersion", 16),
};

// The page relies on these spellings exactly.
constexpr Field kInfo[] = {
    U32("LowType", 0),
    U32("HighType", 4),
    Text("DevVer", 8, 36),
    Text("DeviceName", 44, 36),
    Text("MacAddr", 80, 36),
    U32("DeviceID", 116),
    U32("UserSetRight", 120),
    U32("PreviewChannel", 124),
    U32("PlayBackChannel", 128),
    U32("BackupChannel", 132),
    U32("PtzControlChannel", 136),
    U8("UserPreview", 140),
    U8("UserPlayBack", 141),
    U8("UserBackup", 142),
    U8("UserPtzControl", 143),
    U32("UserKey", 160),
    U16("TotalFPS", 164),
    U8("ChannelNum", 166),
    U8("VideoFormat", 167),
    U8("AlarmInNum", 168),
    U8("AlarmOutNum", 169),
    U8("AIAnalyzeCap", 170),
    U8("AIAnalyzeChannels", 171),
    U8("SerialNum", 172),
    U8("ISAdmin", 173),
    U8("AudioNum", 174),
    U8("ResolutioFrameFix", 175),
    U8("PreviewOff", 176),
    U8("VideoCoverNum", 177),
    U8("SupportSpot", 178),
    U8("SubStreamMin", 179),
    U8("SubStreamMax", 180),
    U8("PlatformSupport", 181),
    U16("ChnInfoSize", 182),
    U8("SubStreamRestrict", 184),
    U8("DualtalkShowTag", 185),
    U8("RouterShowTag", 186),
    U8("LANShowTag", 187),
    U32("PlatFormShowTag", 188),
    Text("ProductName", 192, 24),
    U32("PlatFormSwitch", 216),
    U8("VideoActivateSwitch", 220),
    U8("MotionMode", 221),
    U8("ResolutionMode", 222),
    U8("HidePhonePage", 223),
    U8("UpgradeType", 224),
    U8("ElecLockFlag", 225),
    U16("TotalFPS_960", 226),
    Bits("WifiStatus", 228, 0, 1),
    Bits("RtspPageEnable", 228, 1, 1),
    Bits("FtpPageFlag", 228, 2, 1),
    Bits("c32PasswordFlag", 228, 3, 1),
    Bits("OskanDevStatusFlag", 228, 4, 1),
    Bits("FileSystemFlag", 228, 5, 1),
    Bits("ParvelP2pUidFlag", 228, 6, 1),
    Bits("EmailFlagSwitch", 228, 7, 1),
    Bits("EmailScheduleFlag", 229, 0, 1),
    Bits("PtzHiddenFlag", 229, 1, 1),
    Bits("c3GFlagSwitch", 229, 2, 1),
    Bits("c3GFlag", 229, 3, 1),
    Bits("RecordTypeFlag", 229, 4, 1),
    Bits("SystemIDCtrl", 229, 5, 1),
    Bits("FtpPcSendFlag", 229, 6, 1),
    Bits("CloudStorageFlag", 229, 7, 1),
    Bits("AutoMaintenance", 230, 0, 1),
    Bits("CloudSGSerSwitch", 230, 1, 4),
    Bits("ShieldColorSetFlag", 230, 5, 1),
    Bits("IntelligentAnalysis", 230, 6, 1),
    Bits("RemoteUpgradeMode", 230, 7, 1),
    Bits("CloudeSGType", 231, 0, 4),
    Bits("CloudeStorageMode", 231, 4, 1),
    Bits("VBRFlag", 231, 5, 1),
    Bits("RemoteFtpUpgradeSupport", 231, 6, 1),
    Bits("MainStreamMutex", 231, 7, 1),
    Bits("NewAapterQTParamFlag", 232, 0, 1),
    Bits("PtzSupported", 232, 1, 1),
    Bits("PasswordSwitch", 232, 2, 2),
    Bits("NvrFlag", 232, 4, 2),
    Bits("MaintainUserEnabled", 232, 6, 1),
    U8("MaxPOENum", 233),
    // The stored 52 is shown as 50 with "UI52Type" true.
    Custom("UiType", kUiTypeAt, 1, kUiTypeCodec),
    U8("UI52Type", kUiTypeAt).Shown(Show::Bool).ShowIf(&IsUi52),
    U8("ChipNum", 235),
    U32("ProtocolType", 236),
    Bits("showVersionFlag", 240, 5, 1),
    Bits("pppoeFlag", 240, 7, 1),
    Bits("hybirdDVRFlag", 244, 0, 4),
    Bits("customProtolFlag", 244, 5, 1),
    U8("AnalogChNum", 245),
    Bits("ZeroChFlag", 247, 1, 1),
    Bits("GetAlarmChns", 247, 2, 1),
    Bits("CoaxialFlag", 247, 3, 1),
    Bits("eSATAEnabled", 247, 4, 4),
    U8("RemoteSearchLogFlag", 286),
    Bits("HkDomeFlag", 287, 1, 1),
    Bits("NewEmailTest", 287, 4, 1),
    Bits("UserNameFlag", 287, 5, 1),
    U32("PreviewChannel_EX", 288).Array(8),
    U32("PlayBackChannel_EX", 320).Array(8),
    U32("BackupChannel_EX", 352).Array(8),
    U32("PtzControlChannel_Ex", 384).Array(8),
    U32("PageControl", 416),
    Object("FishEye", 420, kFishEye),
    U8("PreviewNum", 430),
    U8("DefualtStream", 431),
    U32("PageControl2", 432),
    Object("autoFocus", 436, kAutoFocus),
    U8("PirAreaMode", 461),
    U8("TalkMode", 462),
    U32("ControlBit", 464),
    U32("ControlBit2", 500),
    U32("ClientAutoLogoutTime", 508),
    U8("MaxCloudVideoUploadNum", 512),
    U8("UserId", 513),
    U32("PreviewCovert", 516).Array(8),
    U32("ControlBitArray", 552).Array(8),
    U32("SupportEncAbility", 584),
    Text("DeviceType", 588, 36),
    // Has no end of its own before the next field: bounded at 720.
    Text("SerialNumber", 624, 96),
    U8("MaxCloudPictureUploadNum", 720),
    U8("MaxFtpVideoUploadNum", 721),
    U8("MaxFtpPictureUploadNum", 722),
    U32("SupportedModifIpcNetmode", 728),
};

}  // namespace

void DeviceInfoToJson(const std::uint8_t* rec, std::size_t size, Json::Value& out) {
  // An object passed in keeps the members it already has, so the fields can be added to a larger
  // answer; a value of another type is replaced and its content lost.
  if (!out.isObject()) out = Json::Value(Json::objectValue);
  // The record goes in twice: as the base for the row offsets, and inside the context, where
  // IsUi52 reads it. Both must describe the same buffer and size.
  ShowFields(kInfo, rec, size, FieldCtx{nullptr, rec, size}, out);
}

// Checks the rows against kDeviceInfoSize, while DeviceInfoToJson works with whatever size its
// caller gives. The last row is four bytes at 728, so the table needs a record of at least 732
// bytes.
std::string CheckDeviceInfoTable() { return CheckFields(kInfo, kDeviceInfoSize, Use::ShowOnly); }

// Defined here because kInfo is private to this source. It converts a local copy of the record, so
// `info` stays alive and unchanged by others while the fields are read. The result is 0 on every
// path and says nothing about whether the record was filled.
int CDeviceSession::DevInfoToJson(Json::Value& out) const {
  DeviceInfo info = DeviceInfoCopy();
  DeviceInfoToJson(info.data(), info.size(), out);
  return 0;
}
