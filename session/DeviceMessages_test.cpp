// Device messages as the page sees them: payload bytes in, event text out;
// and payloads of every length and content never read past their end.
#include "session/DeviceMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/Json.h"
#include "sdk/KxNet.h"
#include "sdk/LeBytes.h"

namespace {

// A payload built field by field.
class Payload {
 public:
  // Every byte starts at zero, so a case writes only the fields it wants to see in the event; all
  // others are expected back as 0, an empty text or a cleared bit.
  explicit Payload(std::size_t size) : m_bytes(size, 0) {}
  Payload& u8(std::size_t at, uint8_t v) { return Check(le::PutU8(m_bytes.data(), m_bytes.size(), at, v)); }
  Payload& u16(std::size_t at, uint16_t v) { return Check(le::PutU16(m_bytes.data(), m_bytes.size(), at, v)); }
  Payload& u32(std::size_t at, uint32_t v) { return Check(le::PutU32(m_bytes.data(), m_bytes.size(), at, v)); }
  // `width` is the field's full size in the record, not the length of `t`. Neighbouring fields
  // begin right after it, as in the version notice, where texts of width 8, 8, 16 and 256 sit at
  // 0, 8, 16 and 32.
  Payload& text(std::size_t at, std::size_t width, const std::string& t) {
    return Check(le::PutText(m_bytes.data(), m_bytes.size(), at, width, t));
  }
  // 2024-03-05-14-07-09
  Payload& date(std::size_t at) {
    // The year takes two bytes and the other five parts one each, so a date fills seven bytes from
    // `at`. The test values are all different, so a swapped pair of parts shows up in the text.
    return u16(at, 2024).u8(at + 2, 3).u8(at + 3, 5).u8(at + 4, 14).u8(at + 5, 7).u8(at + 6, 9);
  }
  // The reference points into this object. The cases call this at the end of a chain on a
  // temporary and copy the vector within the same expression; binding the result to a reference
  // there would leave it dangling.
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

 private:
  // Each setter goes through here, so a mistyped offset fails the test instead of silently leaving
  // a zero. It has to be EXPECT: the ASSERT macros return without a value and do not compile in a
  // function that returns one.
  Payload& Check(bool ok) {
    EXPECT_TRUE(ok) << "field outside the test payload";
    return *this;
  }
  std::vector<uint8_t> m_bytes;
};

// The parameter order differs from the struct's: the flag comes before the channel count. An int
// converts to bool without an error, so `Facts(4, 34)` would compile as flag true and channel
// count 0; write `Facts(4, false, 34)`.
DeviceMessageFacts Facts(int kind, bool getAlarmChns = false, int channelNum = 0) {
  DeviceMessageFacts f;
  f.deviceKind = kind;
  f.getAlarmChns = getAlarmChns;
  f.channelNum = channelNum;
  return f;
}

// The event the page receives, or "" when the message is dropped.
std::string EventText(uint16_t code, const std::vector<uint8_t>& payload, const DeviceMessageFacts& facts) {
  DecodedDeviceMessage m = DecodeDeviceMessage(code, payload.data(), static_cast<uint32_t>(payload.size()), facts);
  // A dropped message and a posted one without data must stay distinguishable: the first gives "",
  // the second an event whose "Data" is null. No real event text is empty, so "" is free to be the
  // marker.
  if (!m.post) return "";
  Json::Value event(Json::objectValue);
  event["MainType"] = 3;
  event["SubType"] = code;
  event["Data"] = m.data;
  std::string text = JsonWrite(event);
  // JsonWrite ends its text with a line feed, which the expected texts built by `Event` do not
  // have. Comparisons made directly on JsonWrite further down keep the "\n" instead.
  text.pop_back();  // the line feed
  return text;
}

constexpr const char* kDate = "2024-03-05-14-07-09";
// `data` is pasted in as finished JSON, so the argument "null" means the JSON null. The members
// stand in alphabetical order because Json::Value keeps object members sorted by key, and the
// whole text is compared literally.
std::string Event(int code, const std::string& data) {
  return R"({"Data":)" + data + R"(,"MainType":3,"SubType":)" + std::to_string(code) + "}";
}
std::string WithDate(std::string text) {
  // Replaces every "$D", searching from the start again after each one. The loop ends because
  // kDate itself contains no "$D".
  for (std::size_t at; (at = text.find("$D")) != std::string::npos;) text.replace(at, 2, kDate);
  return text;
}

// `payload` owns its bytes, so a case stays valid after the Payload it was built from is gone.
// `name` becomes part of the test's name.
struct MessageCase {
  const char* name;
  uint16_t code;
  DeviceMessageFacts facts;
  std::vector<uint8_t> payload;
  std::string event;  // "" : dropped
};

std::vector<MessageCase> Cases() {
  // The short alarm record of 36 bytes. The two all-ones fields pin down signedness: the 32-bit
  // word at 4 must read as Status -1, while the byte at 28 must read as IPCDevTypeFlag 255.
  const Payload shortAlarm =
      Payload(36).u32(0, 2).u32(4, 0xFFFFFFFF).date(8).u32(16, 7).u32(20, 8).u32(24, 9).u8(28, 0xFF).u8(29, 1);
  const std::string shortAlarmData = WithDate(
      R"({"Abilities":8,"AlarmTime":"$D","AlarmType":9,"Channel":2,"IPCDevTypeFlag":255,"MsgValidFlagIPCWeb":1,"ProtocolType":7,"Status":-1})");
  // The long record of 616 bytes, used for two codes that read it differently. The bytes at 16 to
  // 19 show up as RecState, CurRecType, Schedule and RecEnable in message 190 but not in 215,
  // while AlarmType 12 at 100 shows up only in 215.
  const Payload longAlarm = Payload(616)
                                .u32(0, 1)
                                .u32(4, 1)
                                .date(8)
                                .u8(16, 0xFF)
                                .u8(17, 2)
                                .u8(18, 3)
                                .u8(19, 1)
                                .u32(20, 5)
                                .u32(24, 6)
                                .u32(92, 7)
                                .u8(96, 1)
                                .u8(97, 4)
                                .u8(98, 2)
                                .u8(99, 2)
                                .u32(100, 12)
                                .u8(552, 1)
                                .u32(560, 0x80000000)
                                .u8(564, 3);
  const std::string longAlarmData = WithDate(
      R"({"Abilities":6,"AlarmTime":"$D","AlarmType":12,"Channel":1,"IPCDevTypeFlag":7,"MsgValidFlagIPCWeb":1,"ProtocolType":5,"Status":1,"bBoxDisplay":1,"bBoxEnable":0})");

  // Channel masks keep channels 0 to 31 in the word at 0 and go on with channel 32 in the word at
  // 28, so bit 8 there is channel 32 + 8 = 40 in ChannelModes. In UserPreview each user takes 40
  // bytes: user 6 starts at 240, its last mask word is at 268 and its UserPreview byte at 272, and
  // the eight PreviewCovert words follow from 280 to 308.
  std::vector<MessageCase> cases = {
      {"LoginLock", 113, Facts(4),
       Payload(528)
           .u32(4, 3)
           .u16(8, 2024)
           .u8(10, 3)
           .u8(11, 5)
           .u8(12, 14)
           .u8(13, 7)
           .u8(14, 9)
           .text(16, 32, "00:11:22:33:44:55")
           .text(48, 32, "SN-1")
           .u32(80, 5)
           .u32(84, 0xFFFFFFFF)
           .bytes(),
       Event(
           113,
           R"({"Day":5,"Hour":14,"Minute":7,"Month":3,"Second":9,"Year":2024,"locktime":-1,"loginlimitcount":5,"mac":"00:11:22:33:44:55","serialNumber":"SN-1","times":3})")},
      {"AlarmGroupShortRecord", 187, Facts(4), shortAlarm.bytes(), Event(187, shortAlarmData)},
      {"AlarmGroupLongRecord", 215, Facts(4, true), longAlarm.bytes(), Event(215, longAlarmData)},
      {"AlarmGroupFromKind3IsDropped", 215, Facts(3), shortAlarm.bytes(), ""},
      {"AlarmGroup272FromKind6", 272, Facts(6), shortAlarm.bytes(), Event(272, shortAlarmData)},
      {"AlarmGroup285FromKind6IsDropped", 285, Facts(6), shortAlarm.bytes(), ""},
      {"ChannelMaskOfKind6", 189, Facts(6, false, 34),
       // Channels 0, 33 (state on) and 35 (beyond ChannelNum) selected.
       Payload(616).u32(0, 1).u32(28, (1u << 1) | (1u << 3)).u32(60, 1u << 1).bytes(),
       Event(189, R"([{"ch":0,"state":0},{"ch":33,"state":1}])")},
      {"ChannelMaskOfOtherKinds", 189, Facts(4, false, 34), Payload(616).u32(0, 1).bytes(), Event(189, "null")},
      {"ChannelStateLong", 190, Facts(5, true), longAlarm.bytes(),
       Event(
           190,
           WithDate(
               R"({"Abilities":6,"AbilitiesEx":2147483648,"AlarmTime":"$D","Channel":1,"CurRecType":2,"IPCDevTypeFlag":7,"InputNum":4,"OutputNum":2,"ProtocolType":5,"RecEnable":1,"RecState":-1,"Schedule":3,"Status":1,"bChnMode":1,"u8WirelessIpcType":3})"))},
      {"ChannelStateShortOfKind3", 190, Facts(3), shortAlarm.bytes(),
       Event(
           190,
           WithDate(
               R"({"Data":{"Abilities":8,"AlarmTime":"$D","Channel":2,"IPCDevTypeFlag":255,"ProtocolType":7,"Status":-1}})"))},
      {"ChannelStateShortOfKind5", 190, Facts(5), shortAlarm.bytes(), Event(190, "null")},
      {"PosStatus", 203, Facts(4), Payload(4).u8(0, 2).u8(1, 0xFF).bytes(), Event(203, R"({"pos":2,"status":255})")},
      {"NothingRead205", 205, Facts(4), Payload(16).u32(0, 9).bytes(), Event(205, "null")},
      {"NothingRead206", 206, Facts(4), {}, Event(206, "null")},
      {"ChannelRecord", 207, Facts(4), Payload(20).u32(0, 4).u32(4, 1).date(8).u8(16, 0xFF).bytes(),
       Event(207, WithDate(R"({"AlarmTime":"$D","Channel":4,"RecState":-1,"Status":1})"))},
      {"RecordState", 212, Facts(4), Payload(32).u32(0, 2).date(4).u32(12, 16).u8(16, 1).u32(20, 0xFFFF).bytes(),
       Event(212, WithDate(R"({"AlarmTime":"$D","AllChanRecState":65535,"ChannelNum":16,"RecordStatus":1,"Type":2})"))},
      {"Disk", 213, Facts(4), Payload(44).u8(0, 3).text(4, 32, "WD-123").date(36).bytes(),
       Event(213, WithDate(R"({"AlarmTime":"$D","HddSN":"WD-123","HddStatus":3})"))},
      {"StreamNum", 252, Facts(4), Payload(16).u8(2, 3).bytes(), Event(252, R"({"curStreamNum":3})")},
      {"Lens", 253, Facts(4), Payload(56).u32(4, 1).u32(8, 200).u32(12, 5).u32(16, 300).u32(20, 6).u8(24, 1).bytes(),
       Event(
           253,
           R"({"ChannelMask":1,"autoFocusState":1,"curFocusValue":300,"curZoomValue":200,"focusStep":6,"zoomStep":5})")},
      {"Page", 257, Facts(4), Payload(140).u32(4, 2).u32(8, 7).bytes(), Event(257, R"({"chn":2,"pageType":7})")},
      {"Light", 258, Facts(4),
       Payload(72).u32(4, 1).u8(8, 2).u8(9, 80).u8(10, 1).u8(11, 0).u8(12, 9).u8(13, 4).u8(14, 1).bytes(),
       Event(
           258,
           R"({"AudioAlarmSwitch":1,"FlashFrequency":4,"FlashLight":0,"FloodLightMode":2,"FloodLightValue":80,"LineOutVolume":9,"chn":1,"isDualtalkWorking":1})")},
      {"ChannelModes", 259, Facts(4, false, 64), Payload(616).u32(0, 1).u32(28, 1u << 8).u8(552, 2).bytes(),
       Event(259, R"({"arrChMode":[{"Channel":0,"bChnMode":2},{"Channel":40,"bChnMode":2}]})")},
      {"AutoLogout", 275, Facts(4), Payload(616).u32(556, 300).bytes(), Event(275, R"({"ClientAutoLogoutTime":300})")},
      {"UserPreview", 279, Facts(4),
       Payload(312).u32(0, 1).u8(32, 1).u32(40 * 6 + 28, 0xFFFFFFFF).u8(40 * 6 + 32, 2).u32(280, 5).u32(308, 9).bytes(),
       Event(279, R"({"PreviewCovert":[5,0,0,0,0,0,0,9],"alluser":[)"
                  R"({"PreviewChannel":[1,0,0,0,0,0,0,0],"UserPreview":1},)"
                  R"({"PreviewChannel":[0,0,0,0,0,0,0,0],"UserPreview":0},)"
                  R"({"PreviewChannel":[0,0,0,0,0,0,0,0],"UserPreview":0},)"
                  R"({"PreviewChannel":[0,0,0,0,0,0,0,0],"UserPreview":0},)"
                  R"({"PreviewChannel":[0,0,0,0,0,0,0,0],"UserPreview":0},)"
                  R"({"PreviewChannel":[0,0,0,0,0,0,0,0],"UserPreview":0},)"
                  R"({"PreviewChannel":[0,0,0,0,0,0,0,4294967295],"UserPreview":2}]})")},
      {"VersionNotice", 615, Facts(6),
       Payload(320).text(0, 8, "1.0").text(8, 8, "1.1").text(16, 16, "IPC-B2").text(32, 256, "new firmware").bytes(),
       Event(615, R"({"NewVersion":"1.1","OldVersion":"1.0","message":"new firmware","model":"IPC-B2"})")},
      {"CodeWithoutLayout188", 188, Facts(4), Payload(64).u32(0, 1).bytes(), Event(188, "null")},
      {"CodeWithoutLayout700", 700, Facts(6), {}, Event(700, "null")},
  };
  // Copies the characters without a terminating zero, so the payload's length alone marks the end
  // of the text, as a device may send it.
  auto json = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
  // Only infoData, mainType and subType are passed on; the extra member "x" must not reach the
  // page.
  cases.push_back({"JsonText", 287, Facts(4), json(R"({"mainType":1,"subType":2,"infoData":{"a":[1]},"x":3})"),
                   Event(287, R"({"infoData":{"a":[1]},"mainType":1,"subType":2})")});
  std::vector<uint8_t> zeroEnded = json(R"({"subType":5})");
  zeroEnded.push_back(0);
  zeroEnded.push_back('x');  // after the text's end: not part of it
  // Members the text does not have appear as null rather than being left out, so the page finds
  // the same three keys whatever the device sent.
  cases.push_back(
      {"JsonTextEndsAtZero", 287, Facts(4), zeroEnded, Event(287, R"({"infoData":null,"mainType":null,"subType":5})")});
  // Valid JSON that is not an object still gives the three keys, all null. Text that fails to
  // parse, the next case, gives a null "Data" without any keys.
  cases.push_back({"JsonTextNotAnObject", 287, Facts(4), json("[1,2]"),
                   Event(287, R"({"infoData":null,"mainType":null,"subType":null})")});
  cases.push_back({"JsonTextThatDoesNotParse", 287, Facts(4), json(R"({"mainType":)"), Event(287, "null")});
  return cases;
}

class MessageTable : public ::testing::TestWithParam<MessageCase> {};

// Comparing the whole text checks more than the values: an extra or missing member fails it, and
// so does a wrong signedness, since -1 and 4294967295 are written differently.
TEST_P(MessageTable, PayloadGivesEvent) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(EventText(c.code, c.payload, c.facts), c.event);
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, so a new case needs a `name` that keeps to that.
INSTANTIATE_TEST_SUITE_P(EveryCode, MessageTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceMessages, EveryTableFitsItsRecord) { EXPECT_EQ(CheckDeviceMessageTables(), ""); }

// The codes that share the alarm translation. 272 is the only one that a device of kind 6 gets
// through as well.
const uint16_t kAlarmGroup[] = {187, 191, 192, 215, 216, 218, 251, 272, 285};

TEST(DeviceMessages, AlarmGroupIsGatedByDeviceKind) {
  const std::vector<uint8_t> payload = Payload(36).u32(0, 1).bytes();
  for (uint16_t code : kAlarmGroup) {
    for (int kind : {0, 3, 4, 5, 6}) {
      DecodedDeviceMessage m = DecodeDeviceMessage(code, payload.data(), 36, Facts(kind));
      // Kind 4 passes all nine codes and kind 6 only 272; kinds 0, 3 and 5 pass none. For example,
      // 285 from kind 6 is dropped although its payload is well formed.
      const bool expected = kind == 4 || (kind == 6 && code == 272);
      EXPECT_EQ(m.post, expected) << code << " kind " << kind;
      // Json::Value compares the type before the number, so the `u` matters: a Channel stored as a
      // signed 1 would not equal 1u. The plain and `u` literals in the tests below are chosen to
      // match the stored type.
      if (expected) { EXPECT_EQ(m.data["Channel"], 1u) << code; }
    }
  }
}

TEST(DeviceMessages, OnlyMessage189AsksForTheDeviceStatus) {
  for (int code = 0; code < 1024; ++code) {
    for (int kind : {4, 6}) {
      // The empty payload shows that the request depends on the code alone, not on the content,
      // and the two kinds show that it does not depend on the device kind either.
      DecodedDeviceMessage m = DecodeDeviceMessage(static_cast<uint16_t>(code), nullptr, 0, Facts(kind));
      EXPECT_EQ(m.askDeviceStatus, code == 189) << code;
    }
  }
}

TEST(DeviceMessages, DeviceStatusRecord) {
  // Arrays get a value in their first and last element, which pins both offset and length.
  // RecordAllStatus, for instance, is set at 300 and 331, giving 32 bytes, and
  // IntelligentChnStatusExt at 348 and 368, giving six words.
  Payload p(kDeviceStatusSize);
  p.date(0)
      .u32(8, 0xFFFF)
      .u32(32, 0x80000001)
      .u8(36, 0xFF)
      .u8(43, 1)
      .u8(300, 1)
      .u8(331, 2)
      .u8(332, 1)
      .u8(335, 1)
      .u32(348, 11)
      .u32(368, 16)
      .u32(384, 3)
      .u32(412, 0xFFFFFFFF)
      .u8(448, 1)
      .u8(703, 0xFF)
      .u32(736, 4)
      .u8(768, 5)
      .u8(895, 6)
      .u8(896, 7)
      .u8(1151, 8)
      .u8(1152, 9)
      .u8(1407, 10)
      .u32(1408, 1)
      .u32(1412, 2)
      .u8(1960, 3)
      .u8(1993, 4)
      .u8(2120, 5)
      .text(44, 32, "V1")
      .text(76, 32, "V2")
      .text(108, 32, "IPC");
  DecodedDeviceMessage m = DecodeDeviceMessage(610, p.bytes().data(), kDeviceStatusSize, Facts(4));
  const Json::Value& d = m.data;
  ASSERT_TRUE(d.isObject());
  // The count catches members that are added or lost without being named below. It is 30 here and
  // 34 for kind 6, which adds VersFlag, OldVer, NewVer and DevType.
  EXPECT_EQ(d.size(), 30u);
  EXPECT_EQ(d["AlarmTime"], kDate);
  EXPECT_EQ(d["RecordEnable"], 65535u);
  EXPECT_EQ(d["VLossStatus"], 0x80000001u);
  EXPECT_EQ(JsonWrite(d["HddStatus"]), "[255,0,0,0,0,0,0,1]\n");  // unsigned bytes
  EXPECT_EQ(d["RecordAllStatus"].size(), 32u);
  EXPECT_EQ(d["RecordAllStatus"][0], 1);
  EXPECT_EQ(d["RecordAllStatus"][31], 2);
  EXPECT_EQ(d["FtpNewVersFlag"], 1);
  EXPECT_EQ(d["zeroChSwitch"], 1);
  EXPECT_EQ(JsonWrite(d["IntelligentChnStatusExt"]), "[11,0,0,0,0,16]\n");
  EXPECT_EQ(d["MotionStatusExt"][0], 3u);
  EXPECT_EQ(d["MotionStatusExt"][7], 4294967295u);
  EXPECT_EQ(d["RecordAllStatusExt"].size(), 256u);
  EXPECT_EQ(d["RecordAllStatusExt"][0], 1);
  EXPECT_EQ(d["RecordAllStatusExt"][255], 255);
  EXPECT_EQ(d["SmokeStatusExt"][0], 4u);
  EXPECT_EQ(d["PageIntelligentChn"][0], 5);
  EXPECT_EQ(d["PageIntelligentChn"][127], 6);
  EXPECT_EQ(d["InputNum"][0], 7);
  EXPECT_EQ(d["InputNum"][255], 8);
  EXPECT_EQ(d["OutputNum"][0], 9);
  EXPECT_EQ(d["OutputNum"][255], 10);
  EXPECT_EQ(d["PirEnable"], 1u);
  EXPECT_EQ(d["PirStatus"], 2u);
  EXPECT_EQ(d["PlaybackState"], 3);
  EXPECT_EQ(d["PageIntelligentChnExt"].size(), 128u);
  EXPECT_EQ(d["PageIntelligentChnExt"][0], 4);
  EXPECT_EQ(d["PageIntelligentChnExt"][127], 5);
  // The record does hold "V1" at 44, so the member is absent because of the device kind, not
  // because the field is empty.
  EXPECT_FALSE(d.isMember("OldVer"));

  // A camera's status also names the firmware versions it offers.
  m = DecodeDeviceMessage(610, p.bytes().data(), kDeviceStatusSize, Facts(6));
  EXPECT_EQ(m.data.size(), 34u);
  EXPECT_EQ(m.data["VersFlag"], 1);
  EXPECT_EQ(m.data["OldVer"], "V1");
  EXPECT_EQ(m.data["NewVer"], "V2");
  EXPECT_EQ(m.data["DevType"], "IPC");
}

// A channel status record of `size` bytes for channel `ch`.
void PutChannelRecord(std::vector<uint8_t>& buf, std::size_t at, uint32_t size, int ch) {
  // The record opens with its own length, which tells the reader where the next record starts.
  // Offsets here count from that word, so `at + 8` is the first byte of the part handed to
  // ChannelStatusToJson.
  le::PutU32(buf.data(), buf.size(), at, size);
  le::PutU32(buf.data(), buf.size(), at + 8, 0x100 + ch);  // DevTypeL
  le::PutText(buf.data(), buf.size(), at + 16, 20, "Cam" + std::to_string(ch));
  // 0xFF here and in chnMode must come out as -1: both are signed bytes, unlike the HddStatus
  // bytes of message 610.
  le::PutU8(buf.data(), buf.size(), at + 37, 0xFF);                      // RecState
  le::PutU8(buf.data(), buf.size(), at + 45, static_cast<uint8_t>(ch));  // ChannelNum
  le::PutU8(buf.data(), buf.size(), at + 184, 0xFF);                     // chnMode
  le::PutU32(buf.data(), buf.size(), at + 192, 77);                      // AbilitiesEx
}

TEST(DeviceMessages, ChannelStatusRecords) {
  // Two whole records and most of a third, for a device of four channels.
  std::vector<uint8_t> buf(312 * 3 - 10, 0);
  for (int ch = 0; ch < 3; ++ch) PutChannelRecord(buf, 312 * ch, 312, ch);
  DecodedDeviceMessage m = DecodeDeviceMessage(611, buf.data(), static_cast<uint32_t>(buf.size()), Facts(4, false, 4));
  // The list has as many entries as ChannelNum says, not as many as the payload holds.
  ASSERT_EQ(m.data.size(), 4u);
  EXPECT_EQ(
      JsonWrite(m.data[1]),
      R"({"Abilities":0,"AbilitiesEx":77,"AlarmSchedule":0,"ChannelNum":1,"CurChnName":"Cam1","CurChnState":0,"CurRecType":0,"DevTypeH":0,"DevTypeL":257,"HddState":0,"IOState":0,"IPCDevTypeFlag":0,"MDSchedule":0,"MDState":0,"ProtocolType":0,"RecState":-1,"VLossState":0,"chnMode":-1,"u8WirelessIpcType":0})"
      "\n");
  EXPECT_EQ(m.data[0]["CurChnName"], "Cam0");
  // The cut third record and the missing fourth give objects of zeros.
  for (int ch : {2, 3}) {
    // "Cam2" does lie inside the buffer, yet the entry is empty: a record that is not there in
    // full is skipped as a whole, not read in part.
    EXPECT_EQ(m.data[ch]["CurChnName"], "") << ch;
    EXPECT_EQ(m.data[ch]["DevTypeL"], 0u) << ch;
  }

  // Records longer than the slot: each starts at its own size, only the
  // slot's part is read.
  std::vector<uint8_t> wide(400 * 2, 0);
  // The second record starts at 400. A reader that stepped by the slot size would look at 312,
  // inside the first record, and miss "Cam1".
  for (int ch = 0; ch < 2; ++ch) PutChannelRecord(wide, 400 * ch, 400, ch);
  m = DecodeDeviceMessage(611, wide.data(), static_cast<uint32_t>(wide.size()), Facts(4, false, 2));
  ASSERT_EQ(m.data.size(), 2u);
  EXPECT_EQ(m.data[1]["CurChnName"], "Cam1");
  EXPECT_EQ(m.data[1]["AbilitiesEx"], 77u);
}

// ---- Payloads the device gets wrong ----

// Every code the table knows, a neighbour, and one it does not.
const uint16_t kCodes[] = {113, 187, 189, 190, 191, 192, 203, 205, 206, 207, 212, 213, 215, 216, 218, 251,
                           252, 253, 257, 258, 259, 272, 275, 279, 285, 287, 610, 611, 615, 188, 700};

// Channel counts past 32 reach the extended mask words; the largest count
// once, since its channel status list is the costliest translation.
std::vector<DeviceMessageFacts> EveryFacts() {
  std::vector<DeviceMessageFacts> all;
  // Six combinations: both flag values for each of three kinds. Only kind 6 with the flag set uses
  // 255 channels, the other five use 40.
  for (int kind : {3, 4, 6})
    for (bool chns : {false, true}) all.push_back(Facts(kind, chns, kind == 6 && chns ? 255 : 40));
  return all;
}

// Decodes a payload held in a buffer of exactly its length, so that a read
// past its end is caught by the address sanitizer.
DecodedDeviceMessage DecodeExact(uint16_t code, const std::vector<uint8_t>& bytes, const DeviceMessageFacts& facts) {
  // A vector may hold more memory than its size, as one shrunk by `resize` does, and a read into
  // that spare part could go unnoticed. This block ends with the payload's last byte.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  // The buffer is freed on return while the callers still read `data`, so the translation must not
  // keep pointers into the payload.
  return DecodeDeviceMessage(code, exact.get(), static_cast<uint32_t>(bytes.size()), facts);
}

TEST(DeviceMessages, ShortPayloadsReadOnlyWhatIsThere) {
  for (uint16_t code : kCodes) {
    for (const DeviceMessageFacts& facts : EveryFacts()) {
      DecodedDeviceMessage none = DecodeDeviceMessage(code, nullptr, 0, facts);
      // A null payload counts as empty even when a length comes with it; trusting the 5000 would
      // mean reading through a null pointer.
      DecodedDeviceMessage nullWithLength = DecodeDeviceMessage(code, nullptr, 5000, facts);
      EXPECT_EQ(none.data, nullWithLength.data) << code;
      // Several lengths are one byte short of a record: 35 of 36, 311 of 312, 615 of 616 and 2219
      // of 2220. The results are not compared; the check is that nothing reads past the end.
      for (std::size_t len : {1, 3, 7, 35, 99, 311, 555, 615, 2219})
        DecodeExact(code, std::vector<uint8_t>(len, 0xFF), facts);
    }
  }
  // Fields beyond a short payload read as zero; those within it are kept.
  DecodedDeviceMessage m =
      DecodeExact(207, Payload(20).u32(0, 4).u32(4, 1).date(8).u8(16, 1).bytes() /*whole*/, Facts(4));
  EXPECT_EQ(m.data["RecState"], 1);
  std::vector<uint8_t> cut = Payload(20).u32(0, 4).u32(4, 1).date(8).u8(16, 1).bytes();
  // The date starts at 8, so ten bytes keep just the two bytes of its year: 2024 survives and the
  // other parts read as 00. RecState at 16 is lost and becomes 0.
  cut.resize(10);
  m = DecodeExact(207, cut, Facts(4));
  EXPECT_EQ(JsonWrite(m.data), R"({"AlarmTime":"2024-00-00-00-00-00","Channel":4,"RecState":0,"Status":1})"
                               "\n");
  // A channel status payload too short for its size word gives zero objects.
  m = DecodeExact(611, {0x38, 0x01}, Facts(4, false, 2));
  ASSERT_EQ(m.data.size(), 2u);
  EXPECT_EQ(m.data[0]["DevTypeL"], 0u);
}

TEST(DeviceMessages, OversizedPayloadsAreCutToTheirRecord) {
  // A text field that runs to the record's end stops there, not in the
  // bytes that follow.
  std::vector<uint8_t> notice(400, 'A');
  DecodedDeviceMessage m = DecodeExact(615, notice, Facts(4));
  // With no zero byte anywhere, the field's width alone has to end the text; otherwise OldVersion
  // would run on into NewVersion.
  EXPECT_EQ(m.data["OldVersion"], std::string(8, 'A'));
  EXPECT_EQ(m.data["message"].asString().size(), 256u);
  std::vector<uint8_t> disk(4096, 0x41);
  m = DecodeExact(213, disk, Facts(4));
  EXPECT_EQ(m.data["HddSN"].asString().size(), 32u);
  // Channel masks never look past the record, whatever ChannelNum claims.
  m = DecodeExact(259, std::vector<uint8_t>(5000, 0xFF), Facts(4, false, 255));
  EXPECT_EQ(m.data["arrChMode"].size(), 255u);
}

TEST(DeviceMessages, ChannelStatusSizeWordCannotMisleadTheReader) {
  // Each size aims at a different slip: 0 would never move on, 1 and 4 overlap the size word
  // itself, 311 and 313 lie beside the slot size, 0x80000000 is negative when taken as signed, and
  // 0xFFFFFFFF wraps when added to a 32-bit offset.
  for (uint32_t size : {0u, 1u, 4u, 311u, 312u, 313u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    std::vector<uint8_t> buf(1000, 0x5A);
    le::PutU32(buf.data(), buf.size(), 0, size);
    DecodedDeviceMessage m = DecodeExact(611, buf, Facts(4, false, 255));
    EXPECT_EQ(m.data.size(), 255u) << size;
  }
}

TEST(DeviceMessages, GarbagePayloadsOfEveryShape) {
  // The fixed seed repeats the same payloads in every run, so a failure can be reproduced. Adding
  // a code or a round shifts the payloads of everything after it.
  std::mt19937 random(20261214);
  for (uint16_t code : kCodes) {
    for (const DeviceMessageFacts& facts : EveryFacts()) {
      for (int round = 0; round < 8; ++round) {
        // Lengths from 0 to 2999 fall both below and above the largest record, the 2220 bytes of
        // message 610.
        std::vector<uint8_t> bytes(random() % 3000);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        // A random size word is nearly always far larger than the payload, which would end the
        // walk at the first record. Every second round therefore uses a size from 1 to 400, so
        // that later records are reached too.
        if (code == 611 && round % 2 == 0 && bytes.size() >= 4)
          le::PutU32(bytes.data(), bytes.size(), 0, 1 + random() % 400);  // a plausible record size
        DecodeExact(code, bytes, facts);
      }
    }
  }
  // Garbage JSON text: dropped to null, never an exception.
  for (const char* text : {"{", "\xff\xfe", "[[[[[[[[", "{\"mainType\":1e999999}", "nul"}) {
    std::string t(text);
    DecodedDeviceMessage m = DecodeExact(287, std::vector<uint8_t>(t.begin(), t.end()), Facts(4));
    // Unreadable text still posts the event, so the page learns that message 287 arrived. An
    // exception from the parser would fail the test by itself.
    EXPECT_TRUE(m.post);
  }
}

TEST(DeviceMessages, FactsComeFromTheDeviceInformation) {
  std::vector<uint8_t> info(KXNET_DEVICE_INFO_SIZE, 0);
  // ChannelNum is read from byte 166 of the record and GetAlarmChns from bit 2 (0x04) of byte 247.
  info[166] = 64;
  info[247] = 0x04;
  DeviceMessageFacts f = DeviceMessageFactsOf(6, info.data(), info.size());
  EXPECT_EQ(f.deviceKind, 6);
  EXPECT_EQ(f.channelNum, 64);
  EXPECT_TRUE(f.getAlarmChns);
  // 0xFB is the complement of 0x04, so the flag must come from that single bit and not from the
  // byte being nonzero.
  info[247] = 0xFB;  // every other bit
  EXPECT_FALSE(DeviceMessageFactsOf(6, info.data(), info.size()).getAlarmChns);
  // The buffer still holds 64 at byte 166, but with a size of 100 that byte lies outside the
  // record and must read as 0.
  EXPECT_EQ(DeviceMessageFactsOf(4, info.data(), 100).channelNum, 0);
}

}  // namespace
