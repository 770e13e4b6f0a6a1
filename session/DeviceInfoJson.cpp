#include "session/DeviceInfoJson.h"

#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"

namespace {

enum class Kind {
  kU32,    // unsigned
  kU16,    // integer
  kU8,     // integer
  kBits,   // integer: `width` bits from bit `low` of the byte
  kText,   // string: bytes up to the first NUL within `width` bytes
  kArray,  // array of 8 unsigned words
  kUiType, // "UiType", with "UI52Type" for the stored 52
};

struct InfoRow {
  const char* key;
  std::uint16_t offset;
  Kind kind;
  std::uint8_t low = 0;
  std::uint8_t width = 0;     // bits for kBits, bytes for kText
  const char* group = nullptr;  // nested object, or null
};

constexpr const char* kFishEye = "FishEye";
constexpr const char* kAutoFocus = "autoFocus";

// The page relies on these spellings exactly.
const InfoRow kRows[] = {
    {"LowType", 0, Kind::kU32},
    {"HighType", 4, Kind::kU32},
    {"DevVer", 8, Kind::kText, 0, 36},
    {"DeviceName", 44, Kind::kText, 0, 36},
    {"MacAddr", 80, Kind::kText, 0, 36},
    {"DeviceID", 116, Kind::kU32},
    {"UserSetRight", 120, Kind::kU32},
    {"PreviewChannel", 124, Kind::kU32},
    {"PlayBackChannel", 128, Kind::kU32},
    {"BackupChannel", 132, Kind::kU32},
    {"PtzControlChannel", 136, Kind::kU32},
    {"UserPreview", 140, Kind::kU8},
    {"UserPlayBack", 141, Kind::kU8},
    {"UserBackup", 142, Kind::kU8},
    {"UserPtzControl", 143, Kind::kU8},
    {"UserKey", 160, Kind::kU32},
    {"TotalFPS", 164, Kind::kU16},
    {"ChannelNum", 166, Kind::kU8},
    {"VideoFormat", 167, Kind::kU8},
    {"AlarmInNum", 168, Kind::kU8},
    {"AlarmOutNum", 169, Kind::kU8},
    {"AIAnalyzeCap", 170, Kind::kU8},
    {"AIAnalyzeChannels", 171, Kind::kU8},
    {"SerialNum", 172, Kind::kU8},
    {"ISAdmin", 173, Kind::kU8},
    {"AudioNum", 174, Kind::kU8},
    {"ResolutioFrameFix", 175, Kind::kU8},
    {"PreviewOff", 176, Kind::kU8},
    {"VideoCoverNum", 177, Kind::kU8},
    {"SupportSpot", 178, Kind::kU8},
    {"SubStreamMin", 179, Kind::kU8},
    {"SubStreamMax", 180, Kind::kU8},
    {"PlatformSupport", 181, Kind::kU8},
    {"ChnInfoSize", 182, Kind::kU16},
    {"SubStreamRestrict", 184, Kind::kU8},
    {"DualtalkShowTag", 185, Kind::kU8},
    {"RouterShowTag", 186, Kind::kU8},
    {"LANShowTag", 187, Kind::kU8},
    {"PlatFormShowTag", 188, Kind::kU32},
    {"ProductName", 192, Kind::kText, 0, 24},
    {"PlatFormSwitch", 216, Kind::kU32},
    {"VideoActivateSwitch", 220, Kind::kU8},
    {"MotionMode", 221, Kind::kU8},
    {"ResolutionMode", 222, Kind::kU8},
    {"HidePhonePage", 223, Kind::kU8},
    {"UpgradeType", 224, Kind::kU8},
    {"ElecLockFlag", 225, Kind::kU8},
    {"TotalFPS_960", 226, Kind::kU16},
    {"WifiStatus", 228, Kind::kBits, 0, 1},
    {"RtspPageEnable", 228, Kind::kBits, 1, 1},
    {"FtpPageFlag", 228, Kind::kBits, 2, 1},
    {"c32PasswordFlag", 228, Kind::kBits, 3, 1},
    {"OskanDevStatusFlag", 228, Kind::kBits, 4, 1},
    {"FileSystemFlag", 228, Kind::kBits, 5, 1},
    {"ParvelP2pUidFlag", 228, Kind::kBits, 6, 1},
    {"EmailFlagSwitch", 228, Kind::kBits, 7, 1},
    {"EmailScheduleFlag", 229, Kind::kBits, 0, 1},
    {"PtzHiddenFlag", 229, Kind::kBits, 1, 1},
    {"c3GFlagSwitch", 229, Kind::kBits, 2, 1},
    {"c3GFlag", 229, Kind::kBits, 3, 1},
    {"RecordTypeFlag", 229, Kind::kBits, 4, 1},
    {"SystemIDCtrl", 229, Kind::kBits, 5, 1},
    {"FtpPcSendFlag", 229, Kind::kBits, 6, 1},
    {"CloudStorageFlag", 229, Kind::kBits, 7, 1},
    {"AutoMaintenance", 230, Kind::kBits, 0, 1},
    {"CloudSGSerSwitch", 230, Kind::kBits, 1, 4},
    {"ShieldColorSetFlag", 230, Kind::kBits, 5, 1},
    {"IntelligentAnalysis", 230, Kind::kBits, 6, 1},
    {"RemoteUpgradeMode", 230, Kind::kBits, 7, 1},
    {"CloudeSGType", 231, Kind::kBits, 0, 4},
    {"CloudeStorageMode", 231, Kind::kBits, 4, 1},
    {"VBRFlag", 231, Kind::kBits, 5, 1},
    {"RemoteFtpUpgradeSupport", 231, Kind::kBits, 6, 1},
    {"MainStreamMutex", 231, Kind::kBits, 7, 1},
    {"NewAapterQTParamFlag", 232, Kind::kBits, 0, 1},
    {"PtzSupported", 232, Kind::kBits, 1, 1},
    {"PasswordSwitch", 232, Kind::kBits, 2, 2},
    {"NvrFlag", 232, Kind::kBits, 4, 2},
    {"MaintainUserEnabled", 232, Kind::kBits, 6, 1},
    {"MaxPOENum", 233, Kind::kU8},
    {"UiType", 234, Kind::kUiType},
    {"ChipNum", 235, Kind::kU8},
    {"ProtocolType", 236, Kind::kU32},
    {"showVersionFlag", 240, Kind::kBits, 5, 1},
    {"pppoeFlag", 240, Kind::kBits, 7, 1},
    {"hybirdDVRFlag", 244, Kind::kBits, 0, 4},
    {"customProtolFlag", 244, Kind::kBits, 5, 1},
    {"AnalogChNum", 245, Kind::kU8},
    {"ZeroChFlag", 247, Kind::kBits, 1, 1},
    {"GetAlarmChns", 247, Kind::kBits, 2, 1},
    {"CoaxialFlag", 247, Kind::kBits, 3, 1},
    {"eSATAEnabled", 247, Kind::kBits, 4, 4},
    {"RemoteSearchLogFlag", 286, Kind::kU8},
    {"HkDomeFlag", 287, Kind::kBits, 1, 1},
    {"NewEmailTest", 287, Kind::kBits, 4, 1},
    {"UserNameFlag", 287, Kind::kBits, 5, 1},
    {"PreviewChannel_EX", 288, Kind::kArray},
    {"PlayBackChannel_EX", 320, Kind::kArray},
    {"BackupChannel_EX", 352, Kind::kArray},
    {"PtzControlChannel_Ex", 384, Kind::kArray},
    {"PageControl", 416, Kind::kU32},
    {"isFishEye", 420, Kind::kU8, 0, 0, kFishEye},
    {"isSupportHard_dec", 421, Kind::kU8, 0, 0, kFishEye},
    {"curShowMode", 422, Kind::kU8, 0, 0, kFishEye},
    {"curStreamNum", 423, Kind::kU8, 0, 0, kFishEye},
    {"fishEyeflag", 424, Kind::kU8, 0, 0, kFishEye},
    {"PreviewNum", 430, Kind::kU8},
    {"DefualtStream", 431, Kind::kU8},
    {"PageControl2", 432, Kind::kU32},
    {"mixZoomPosition", 436, Kind::kU32, 0, 0, kAutoFocus},
    {"maxZoomPosition", 440, Kind::kU32, 0, 0, kAutoFocus},
    {"mixFocusPosition", 444, Kind::kU32, 0, 0, kAutoFocus},
    {"maxFocusPosition", 448, Kind::kU32, 0, 0, kAutoFocus},
    {"PTZVersion", 452, Kind::kU8, 0, 0, kAutoFocus},
    {"PirAreaMode", 461, Kind::kU8},
    {"TalkMode", 462, Kind::kU8},
    {"ControlBit", 464, Kind::kU32},
    {"ControlBit2", 500, Kind::kU32},
    {"ClientAutoLogoutTime", 508, Kind::kU32},
    {"MaxCloudVideoUploadNum", 512, Kind::kU8},
    {"UserId", 513, Kind::kU8},
    {"PreviewCovert", 516, Kind::kArray},
    {"ControlBitArray", 552, Kind::kArray},
    {"SupportEncAbility", 584, Kind::kU32},
    {"DeviceType", 588, Kind::kText, 0, 36},
    // Has no end of its own before the next field: bounded at 720.
    {"SerialNumber", 624, Kind::kText, 0, 96},
    {"MaxCloudPictureUploadNum", 720, Kind::kU8},
    {"MaxFtpVideoUploadNum", 721, Kind::kU8},
    {"MaxFtpPictureUploadNum", 722, Kind::kU8},
    {"SupportedModifIpcNetmode", 728, Kind::kU32},
};

}  // namespace

void DeviceInfoToJson(const std::uint8_t* rec, std::size_t size, Json::Value& out) {
  if (!out.isObject()) out = Json::Value(Json::objectValue);
  Json::Value fishEye(Json::objectValue);
  Json::Value autoFocus(Json::objectValue);
  for (const InfoRow& row : kRows) {
    Json::Value& target = !row.group ? out : (row.group == kFishEye ? fishEye : autoFocus);
    switch (row.kind) {
      case Kind::kU32:
        target[row.key] = Json::UInt(le::U32(rec, size, row.offset));
        break;
      case Kind::kU16:
        target[row.key] = Json::Int(le::U16(rec, size, row.offset));
        break;
      case Kind::kU8:
        target[row.key] = Json::Int(le::U8(rec, size, row.offset));
        break;
      case Kind::kBits:
        target[row.key] = Json::Int(le::Bits(rec, size, row.offset, row.low, row.width));
        break;
      case Kind::kText:
        target[row.key] = le::Text(rec, size, row.offset, row.width);
        break;
      case Kind::kArray: {
        Json::Value words(Json::arrayValue);
        for (std::size_t i = 0; i < 8; ++i) words.append(Json::UInt(le::U32(rec, size, row.offset + 4 * i)));
        target[row.key] = words;
        break;
      }
      case Kind::kUiType: {
        int ui = le::U8(rec, size, row.offset);
        if (ui == 52) {
          target[row.key] = 50;
          target["UI52Type"] = true;
        } else {
          target[row.key] = ui;
        }
        break;
      }
    }
  }
  out[kFishEye] = fishEye;
  out[kAutoFocus] = autoFocus;
}

int CDeviceSession::DevInfoToJson(Json::Value& out) const {
  DeviceInfo info = DeviceInfoCopy();
  DeviceInfoToJson(info.data(), info.size(), out);
  return 0;
}
