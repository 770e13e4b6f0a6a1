// The device information as the page receives it ("LoginRsp"): every key
// of a zero record, and devices of each kind the login distinguishes
// checked against hand-computed texts.
#include "session/DeviceInfoJson.h"

#include <gtest/gtest.h>

#include <utility>

#include "sdk/LeBytes.h"
#include "session/SessionTestUtil.h"

namespace sessiontest {
namespace {

// Written from the field table, keys in the writer's byte order.
const std::string kZeroText =
    R"({"AIAnalyzeCap":0,"AIAnalyzeChannels":0,"AlarmInNum":0,"AlarmOutNum":0,"AnalogChNum":0,"AudioNum":0,)"
    R"("AutoMaintenance":0,"BackupChannel":0,"BackupChannel_EX":[0,0,0,0,0,0,0,0],"ChannelNum":0,"ChipNum":)"
    R"(0,"ChnInfoSize":0,"ClientAutoLogoutTime":0,"CloudSGSerSwitch":0,"CloudStorageFlag":0,"CloudeSGType":)"
    R"(0,"CloudeStorageMode":0,"CoaxialFlag":0,"ControlBit":0,"ControlBit2":0,"ControlBitArray":[0,0,0,0,0,)"
    R"(0,0,0],"DefualtStream":0,"DevVer":"","DeviceID":0,"DeviceName":"","DeviceType":"","DualtalkShowTag":)"
    R"(0,"ElecLockFlag":0,"EmailFlagSwitch":0,"EmailScheduleFlag":0,"FileSystemFlag":0,"FishEye":{"curShowM)"
    R"(ode":0,"curStreamNum":0,"fishEyeflag":0,"isFishEye":0,"isSupportHard_dec":0},"FtpPageFlag":0,"FtpPcS)"
    R"(endFlag":0,"GetAlarmChns":0,"HidePhonePage":0,"HighType":0,"HkDomeFlag":0,"ISAdmin":0,"IntelligentAn)"
    R"(alysis":0,"LANShowTag":0,"LowType":0,"MacAddr":"","MainStreamMutex":0,"MaintainUserEnabled":0,"MaxCl)"
    R"(oudPictureUploadNum":0,"MaxCloudVideoUploadNum":0,"MaxFtpPictureUploadNum":0,"MaxFtpVideoUploadNum":)"
    R"(0,"MaxPOENum":0,"MotionMode":0,"NewAapterQTParamFlag":0,"NewEmailTest":0,"NvrFlag":0,"OskanDevStatus)"
    R"(Flag":0,"PageControl":0,"PageControl2":0,"ParvelP2pUidFlag":0,"PasswordSwitch":0,"PirAreaMode":0,"Pl)"
    R"(atFormShowTag":0,"PlatFormSwitch":0,"PlatformSupport":0,"PlayBackChannel":0,"PlayBackChannel_EX":[0,)"
    R"(0,0,0,0,0,0,0],"PreviewChannel":0,"PreviewChannel_EX":[0,0,0,0,0,0,0,0],"PreviewCovert":[0,0,0,0,0,0)"
    R"(,0,0],"PreviewNum":0,"PreviewOff":0,"ProductName":"","ProtocolType":0,"PtzControlChannel":0,"PtzCont)"
    R"(rolChannel_Ex":[0,0,0,0,0,0,0,0],"PtzHiddenFlag":0,"PtzSupported":0,"RecordTypeFlag":0,"RemoteFtpUpg)"
    R"(radeSupport":0,"RemoteSearchLogFlag":0,"RemoteUpgradeMode":0,"ResolutioFrameFix":0,"ResolutionMode":)"
    R"(0,"RouterShowTag":0,"RtspPageEnable":0,"SerialNum":0,"SerialNumber":"","ShieldColorSetFlag":0,"SubSt)"
    R"(reamMax":0,"SubStreamMin":0,"SubStreamRestrict":0,"SupportEncAbility":0,"SupportSpot":0,"SupportedMo)"
    R"(difIpcNetmode":0,"SystemIDCtrl":0,"TalkMode":0,"TotalFPS":0,"TotalFPS_960":0,"UiType":0,"UpgradeType)"
    R"(":0,"UserBackup":0,"UserId":0,"UserKey":0,"UserNameFlag":0,"UserPlayBack":0,"UserPreview":0,"UserPtz)"
    R"(Control":0,"UserSetRight":0,"VBRFlag":0,"VideoActivateSwitch":0,"VideoCoverNum":0,"VideoFormat":0,"W)"
    R"(ifiStatus":0,"ZeroChFlag":0,"autoFocus":{"PTZVersion":0,"maxFocusPosition":0,"maxZoomPosition":0,"mi)"
    R"(xFocusPosition":0,"mixZoomPosition":0},"c32PasswordFlag":0,"c3GFlag":0,"c3GFlagSwitch":0,"customProt)"
    R"(olFlag":0,"eSATAEnabled":0,"hybirdDVRFlag":0,"pppoeFlag":0,"showVersionFlag":0})";

// Each change is a piece of the zero text and its replacement, applied in order to the same
// string, so a later pair searches text that earlier pairs have already altered. Because the
// result is the whole object, a key that changes without being listed makes the comparison fail as
// well.
std::string Expected(std::initializer_list<std::pair<std::string, std::string>> changes) {
  std::string text = kZeroText;
  for (const auto& [from, to] : changes) {
    // Only the first match counts, so a pair needs enough text to be unique. The closing quote and
    // colon do this for similar names: "ControlBit":0 does not match inside "ControlBit2":0.
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // A missing piece is reported above and then skipped, because replace at npos would throw
    // std::out_of_range. The remaining pairs are still applied, so the caller's comparison shows
    // their differences too.
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  // JsonWrite ends its text with a newline, which kZeroText leaves out.
  return text + "\n";
}

// Converts a record held in memory, with no login involved. It writes through JsonWrite just as
// LoginRspOf does, so both routes can be compared with texts built from kZeroText.
std::string ToText(const DeviceInfo& info) {
  Json::Value out;
  DeviceInfoToJson(info.data(), info.size(), out);
  return JsonWrite(out);
}

TEST(DeviceInfoJson, ZeroRecord) {
  // The table is checked first, so a row that does not fit the record is reported by its own
  // message and not just as a difference in the long text below.
  EXPECT_EQ(CheckDeviceInfoTable(), "");
  DeviceInfo zero{};
  EXPECT_EQ(ToText(zero), kZeroText + "\n");
}

// Sets one byte at a time in a zero record and compares the whole text, which shows both that the
// bits reach their keys and that they disturb no others. The last part covers a large unsigned
// number and a text that fills its field.
TEST(DeviceInfoJson, FieldEdges) {
  // The bytes are chosen to show where bit fields begin and end. At 230, 0x1E is binary 00011110
  // and gives 15, so the value starts at bit 1. At 232, 0x3C sets bits 2 to 5, which appear as two
  // values of 3. At 228, 0xFF turns eight keys to 1, one bit each, while at 287 the same byte
  // changes only three keys. At 234, the value 52 becomes 50 and adds the key "UI52Type", whereas
  // 53 passes through unchanged.
  struct Case {
    size_t offset;
    uint8_t byte;
    std::vector<std::pair<std::string, std::string>> changes;
  } cases[] = {
      {228,
       0xFF,
       {{"\"WifiStatus\":0", "\"WifiStatus\":1"},
        {"\"RtspPageEnable\":0", "\"RtspPageEnable\":1"},
        {"\"FtpPageFlag\":0", "\"FtpPageFlag\":1"},
        {"\"c32PasswordFlag\":0", "\"c32PasswordFlag\":1"},
        {"\"OskanDevStatusFlag\":0", "\"OskanDevStatusFlag\":1"},
        {"\"FileSystemFlag\":0", "\"FileSystemFlag\":1"},
        {"\"ParvelP2pUidFlag\":0", "\"ParvelP2pUidFlag\":1"},
        {"\"EmailFlagSwitch\":0", "\"EmailFlagSwitch\":1"}}},
      {230, 0x1E, {{"\"CloudSGSerSwitch\":0", "\"CloudSGSerSwitch\":15"}}},
      {247, 0xF0, {{"\"eSATAEnabled\":0", "\"eSATAEnabled\":15"}}},
      {232, 0x3C, {{"\"PasswordSwitch\":0", "\"PasswordSwitch\":3"}, {"\"NvrFlag\":0", "\"NvrFlag\":3"}}},
      {234, 52, {{"\"UiType\":0", "\"UI52Type\":true,\"UiType\":50"}}},
      {234, 53, {{"\"UiType\":0", "\"UiType\":53"}}},
      {240, 0x5F, {}},  // bits 5 and 7 clear; the others are not read
      {287,
       0xFF,
       {{"\"HkDomeFlag\":0", "\"HkDomeFlag\":1"},
        {"\"NewEmailTest\":0", "\"NewEmailTest\":1"},
        {"\"UserNameFlag\":0", "\"UserNameFlag\":1"}}},
  };
  for (const Case& c : cases) {
    // A fresh zero record for each case keeps one case's byte from showing up in the next.
    DeviceInfo info{};
    info[c.offset] = c.byte;
    std::string expected = kZeroText;
    // Expected takes an initializer list and the cases hold vectors, so the replacement is done
    // here. Each text to replace must occur in kZeroText, since find's npos would make replace
    // throw.
    for (const auto& [from, to] : c.changes) expected.replace(expected.find(from), from.size(), to);
    EXPECT_EQ(ToText(info), expected + "\n") << c.offset;
  }
  DeviceInfo info{};
  // 4000000000 is above 2147483647, the largest signed 32-bit value. Read as signed it would
  // appear as -294967296, so this proves the word is treated as unsigned.
  le::PutU32(info.data(), info.size(), 464, 4000000000u);
  EXPECT_NE(ToText(info).find("\"ControlBit\":4000000000,"), std::string::npos);
  std::string full(36, 'N');  // no NUL inside the field
  le::PutText(info.data(), info.size(), 44, 36, full);
  // The name occupies bytes 44 to 79, so byte 80 is the first one after it. A reader that ran on
  // to the next zero would append the M, and the closing quote in the expected text would then not
  // match.
  info[80] = 'M';
  EXPECT_NE(ToText(info).find("\"DeviceName\":\"" + full + "\","), std::string::npos);
}

using DeviceKinds = SessionTest;

// Logs in to a device of the profile and answers the "LoginRsp" text.
std::string LoginRspOf(int n, int kind, const Json::Value& extra) {
  // The device has to exist before the page sends its login command.
  AddDevice(n, kind, extra);
  PageHarness page;
  DeviceIdOf(page.Send(LoginCommand(n)));
  // The login result arrives as an event, not as the answer to the command, so the text can be
  // read only after waiting for main type 0, subtype 101.
  Json::Value login = WaitFor(page, 0, 101);
  return JsonWrite(login["Data"]["LoginRsp"]);
}

// Describes one raw value to place in the simulated record: its byte offset and, under a key
// naming the width, the value. Field(226, "u16", 960) gives {"at":226,"u16":960}. The tests use it
// to set bytes by position instead of by key name.
Json::Value Field(int at, const char* kind, const Json::Value& value) {
  Json::Value f;
  f["at"] = at;
  f[kind] = value;
  return f;
}

// The kind appears in the second byte of "HighType": 3 * 256 = 768 here, and likewise 1024, 1536
// and 512 for kinds 4, 6 and 2 in the tests below. "ChannelNum" is 4 although this test does not
// set it, so that value comes from the simulated device.
TEST_F(DeviceKinds, DvrOfKindThree) {
  Json::Value extra;
  extra["deviceInfo"]["DeviceName"] = "DVR-3";
  extra["deviceInfo"]["UiType"] = 52;
  extra["deviceInfo"]["TotalFPS"] = 400;
  // 960 is 0x03C0, so both bytes of the 16-bit value must be read to get it back.
  extra["deviceInfoFields"].append(Field(226, "u16", 960));
  EXPECT_EQ(LoginRspOf(1, 3, extra),
            Expected({{"\"ChannelNum\":0", "\"ChannelNum\":4"},
                      {"\"ISAdmin\":0", "\"ISAdmin\":1"},  // the simulated admin account
                      {"\"DeviceName\":\"\"", "\"DeviceName\":\"DVR-3\""},
                      {"\"HighType\":0", "\"HighType\":768"},
                      {"\"TotalFPS\":0,\"TotalFPS_960\":0", "\"TotalFPS\":400,\"TotalFPS_960\":960"},
                      {"\"UiType\":0", "\"UI52Type\":true,\"UiType\":50"}}));
}

TEST_F(DeviceKinds, NvrOfKindFour) {
  Json::Value extra;
  extra["deviceInfo"]["ControlBit"] = 4000000000u;
  extra["deviceInfo"]["SerialNumber"] = std::string(96, 'S');
  // 0x5E is the 0x1E of FieldEdges with bit 6 added, so "CloudSGSerSwitch" must still be 15 with a
  // neighbouring bit set.
  extra["deviceInfoFields"].append(Field(230, "u8", 0x5E));
  extra["deviceInfoFields"].append(Field(720, "u8", 9));
  EXPECT_EQ(LoginRspOf(2, 4, extra),
            Expected({{"\"ChannelNum\":0", "\"ChannelNum\":4"},
                      {"\"ISAdmin\":0", "\"ISAdmin\":1"},  // the simulated admin account
                      {"\"CloudSGSerSwitch\":0", "\"CloudSGSerSwitch\":15"},
                      {"\"ControlBit\":0", "\"ControlBit\":4000000000"},
                      {"\"HighType\":0", "\"HighType\":1024"},
                      {"\"IntelligentAnalysis\":0", "\"IntelligentAnalysis\":1"},
                      {"\"MaxCloudPictureUploadNum\":0", "\"MaxCloudPictureUploadNum\":9"},
                      {"\"SerialNumber\":\"\"", "\"SerialNumber\":\"" + std::string(96, 'S') + "\""}}));
}

TEST_F(DeviceKinds, CameraOfKindSix) {
  Json::Value extra;
  // 36 characters fill the name field completely and leave no room for a terminating zero, now
  // checked through a real login.
  extra["deviceInfo"]["DeviceName"] = std::string(36, 'C');
  extra["deviceInfo"]["MacAddr"] = "00:11:22:33:44:55";
  extra["deviceInfoFields"].append(Field(228, "u8", 0xFF));
  // 0xF6 is binary 11110110. The upper four bits give "eSATAEnabled" 15, and bit 2 is the
  // "GetAlarmChns" flag that DeviceMessageFactsOf also reads.
  extra["deviceInfoFields"].append(Field(247, "u8", 0xF6));
  extra["deviceInfoFields"].append(Field(420, "u8", 1));
  // This value and the next both land in the nested "autoFocus" object. Their expected change is a
  // single run of three keys, which also pins the "maxFocusPosition" between them at 0.
  extra["deviceInfoFields"].append(Field(440, "u32", 3000));
  extra["deviceInfoFields"].append(Field(452, "u8", 2));
  EXPECT_EQ(LoginRspOf(3, 6, extra),
            Expected({{"\"ChannelNum\":0", "\"ChannelNum\":4"},
                      {"\"ISAdmin\":0", "\"ISAdmin\":1"},  // the simulated admin account
                      {"\"DeviceName\":\"\"", "\"DeviceName\":\"" + std::string(36, 'C') + "\""},
                      {"\"EmailFlagSwitch\":0", "\"EmailFlagSwitch\":1"},
                      {"\"FileSystemFlag\":0", "\"FileSystemFlag\":1"},
                      {"\"isFishEye\":0", "\"isFishEye\":1"},
                      {"\"FtpPageFlag\":0", "\"FtpPageFlag\":1"},
                      {"\"GetAlarmChns\":0", "\"GetAlarmChns\":1"},
                      {"\"HighType\":0", "\"HighType\":1536"},
                      {"\"MacAddr\":\"\"", "\"MacAddr\":\"00:11:22:33:44:55\""},
                      {"\"OskanDevStatusFlag\":0", "\"OskanDevStatusFlag\":1"},
                      {"\"ParvelP2pUidFlag\":0", "\"ParvelP2pUidFlag\":1"},
                      {"\"RtspPageEnable\":0", "\"RtspPageEnable\":1"},
                      {"\"WifiStatus\":0", "\"WifiStatus\":1"},
                      {"\"ZeroChFlag\":0", "\"ZeroChFlag\":1"},
                      {"\"PTZVersion\":0,\"maxFocusPosition\":0,\"maxZoomPosition\":0",
                       "\"PTZVersion\":2,\"maxFocusPosition\":0,\"maxZoomPosition\":3000"},
                      {"\"c32PasswordFlag\":0", "\"c32PasswordFlag\":1"},
                      {"\"eSATAEnabled\":0", "\"eSATAEnabled\":15"}}));
}

TEST_F(DeviceKinds, OtherKindWithCapabilityWords) {
  Json::Value extra;
  Json::Value words(Json::arrayValue);
  // The first and last words differ, so a reversed or shifted array would be noticed. 4294967295
  // has all 32 bits set and would appear as -1 if read as signed.
  for (unsigned w : {65u, 0u, 0u, 0u, 0u, 0u, 0u, 4294967295u}) words.append(w);
  extra["deviceInfo"]["ControlBitArray"] = words;
  extra["deviceInfo"]["DeviceType"] = "IPC";
  extra["deviceInfo"]["ProductName"] = "KX-C2";
  extra["deviceInfoFields"].append(Field(0, "u32", 17));
  EXPECT_EQ(LoginRspOf(4, 2, extra),
            Expected({{"\"ChannelNum\":0", "\"ChannelNum\":4"},
                      {"\"ISAdmin\":0", "\"ISAdmin\":1"},  // the simulated admin account
                      {"\"ControlBitArray\":[0,0,0,0,0,0,0,0]", "\"ControlBitArray\":[65,0,0,0,0,0,0,4294967295]"},
                      {"\"DeviceType\":\"\"", "\"DeviceType\":\"IPC\""},
                      {"\"HighType\":0", "\"HighType\":512"},
                      {"\"LowType\":0", "\"LowType\":17"},
                      {"\"ProductName\":\"\"", "\"ProductName\":\"KX-C2\""}}));
}

}  // namespace
}  // namespace sessiontest
