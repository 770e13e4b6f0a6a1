// Device messages end to end: a simulated device pushes a message over a
// logged-in connection and the page receives the event.
#include <gtest/gtest.h>

#include "sdk/LeBytes.h"
#include "session/SessionTestUtil.h"

namespace sessiontest {
namespace {

using DeviceMessageEvents = SessionTest;

// A device at 10.9.0.<n> of `kind`; `alarmChns` sets "GetAlarmChns"; it
// answers the device-status command with a status record whose word at 8
// ("RecordEnable") is 4242.
void AddMessageDevice(int n, int kind, bool alarmChns) {
  Json::Value extra;
  if (alarmChns) extra["deviceInfoFields"] = Parse(R"([{"at":247,"u8":4}])");
  extra["replies"] = Parse(R"([{"main":890,"sub":610,"pushes":[
      {"message":610,"size":2220,"fields":[{"at":8,"u32":4242}]}]}])");
  AddDevice(n, kind, extra);
}

// Logs the page in to device n; the session's login handle.
KxHandle LogIn(PageHarness& page, int n) {
  int id = DeviceIdOf(page.Send(LoginCommand(n)));
  EXPECT_TRUE(WaitFor(page, 0, 101).isObject());
  return LoginHandle(id);
}

std::vector<uint8_t> AlarmRecord(std::size_t size) {
  std::vector<uint8_t> rec(size, 0);
  le::PutU32(rec.data(), rec.size(), 0, 2);  // Channel
  le::PutU32(rec.data(), rec.size(), 4, 1);  // Status
  le::PutU16(rec.data(), rec.size(), 8, 2026);
  le::PutU8(rec.data(), rec.size(), 10, 12);
  le::PutU8(rec.data(), rec.size(), 11, 14);
  if (size == 616) {
    le::PutU32(rec.data(), rec.size(), 100, 3);  // AlarmType
    le::PutU8(rec.data(), rec.size(), 99, 1);    // bBoxEnable
  } else {
    le::PutU32(rec.data(), rec.size(), 24, 3);  // AlarmType
  }
  return rec;
}

TEST_F(DeviceMessageEvents, RecorderAlarmReachesThePage) {
  AddMessageDevice(1, 4, true);
  PageHarness page;
  KxHandle login = LogIn(page, 1);
  ASSERT_NE(login, 0);
  std::vector<uint8_t> rec = AlarmRecord(616);
  ASSERT_EQ(KxNetTestPushMessage(login, 215, rec.data(), static_cast<int>(rec.size())), 1);
  auto event = page.WaitEventContaining(R"("SubType":215)");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->id, 1);  // SendMsgToWeb
  EXPECT_EQ(
      event->text,
      R"({"Data":{"Abilities":0,"AlarmTime":"2026-12-14-00-00-00","AlarmType":3,"Channel":2,"IPCDevTypeFlag":0,)"
      R"("MsgValidFlagIPCWeb":0,"ProtocolType":0,"Status":1,"bBoxDisplay":0,"bBoxEnable":1},"MainType":3,"SubType":215})"
      "\n");
}

TEST_F(DeviceMessageEvents, AlarmGroupFromAnotherKindNeverReachesThePage) {
  AddMessageDevice(1, 3, false);
  PageHarness page;
  KxHandle login = LogIn(page, 1);
  std::vector<uint8_t> rec = AlarmRecord(36);
  ASSERT_EQ(KxNetTestPushMessage(login, 215, rec.data(), static_cast<int>(rec.size())), 1);
  // Messages arrive in order: once 190 is here, 215 was dropped.
  ASSERT_EQ(KxNetTestPushMessage(login, 190, rec.data(), static_cast<int>(rec.size())), 1);
  Json::Value state = WaitFor(page, 3, 190);
  EXPECT_EQ(state["Data"]["Data"]["Channel"].asUInt(), 2u);  // kind 3 nests the short record
  EXPECT_TRUE(EventsOf(page, 3, 215).empty());
}

// A message that arrives while the login's 101 still waits for the start
// call to return waits behind it: it is decoded with the device information
// of that login and reaches the page after the login event.
TEST_F(DeviceMessageEvents, MessageDuringTheLoginWaitsBehindItsLoginEvent) {
  Json::Value extra;
  extra["deviceInfoFields"] = Parse(R"([{"at":247,"u8":4}])");
  extra["pushes"] = Parse(R"([{"message":215,"size":616,"fields":[{"at":0,"u32":2},{"at":4,"u32":1}]}])");
  AddDevice(1, 4, extra);
  KxNetTestSetEarlyReplies(1);
  PageHarness page;
  DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(page.WaitEventContaining(R"("SubType":215)"));
  std::vector<int> order;  // the SubTypes of the login and message events
  for (const FiredEvent& e : page.Events()) {
    Json::Value v = Parse(e.text);
    if (v["SubType"] == 101 || v["SubType"] == 215) order.push_back(v["SubType"].asInt());
  }
  EXPECT_EQ(order, (std::vector<int>{101, 215}));
}

TEST_F(DeviceMessageEvents, ChannelMaskAsksForTheDeviceStatus) {
  AddMessageDevice(1, 4, false);
  PageHarness page;
  KxHandle login = LogIn(page, 1);
  // The login itself asks a recorder for its status once.
  WaitFor(page, 3, 610);
  const std::size_t asked = Calls("KxNetSimpleCmd", login).size();
  std::vector<uint8_t> mask(616, 0);
  le::PutU32(mask.data(), mask.size(), 0, 1);
  ASSERT_EQ(KxNetTestPushMessage(login, 189, mask.data(), static_cast<int>(mask.size())), 1);
  Json::Value event = WaitFor(page, 3, 189);
  ASSERT_TRUE(event.isObject());
  EXPECT_TRUE(event["Data"].isNull());  // not a camera
  std::vector<KxNetTestCall> cmds = Calls("KxNetSimpleCmd", login);
  ASSERT_EQ(cmds.size(), asked + 1);
  EXPECT_EQ(cmds.back().arg1, 890);
  EXPECT_EQ(cmds.back().arg2, 610);
  // The device answers with its status.
  Json::Value status = WaitFor(page, 3, 610, 2);
  EXPECT_EQ(status["Data"]["RecordEnable"].asUInt(), 4242u);
}

TEST_F(DeviceMessageEvents, CameraReportsChannelStatesAndVersions) {
  AddMessageDevice(1, 6, false);  // four channels
  PageHarness page;
  KxHandle login = LogIn(page, 1);
  std::vector<uint8_t> mask(616, 0);
  le::PutU32(mask.data(), mask.size(), 0, 0b10011);  // channels 0, 1 and 4 (beyond the four)
  le::PutU32(mask.data(), mask.size(), 4, 0b00010);
  ASSERT_EQ(KxNetTestPushMessage(login, 189, mask.data(), static_cast<int>(mask.size())), 1);
  Json::Value event = WaitFor(page, 3, 189);
  EXPECT_EQ(JsonWrite(event["Data"]), R"([{"ch":0,"state":0},{"ch":1,"state":1}])"
                                      "\n");
  // A short payload: what is there is read, the rest is zero.
  ASSERT_EQ(KxNetTestPushMessage(login, 203, "\x05", 1), 1);
  EXPECT_EQ(JsonWrite(WaitFor(page, 3, 203)["Data"]), R"({"pos":5,"status":0})"
                                                      "\n");
}

}  // namespace
}  // namespace sessiontest
