/*
 * Runs the e-mail schedule page against a simulated two-channel device whose slot bytes are set by
 * hand. Each test reads first, because a write sends back the records and block held from that
 * read, then edits the JSON, writes it and checks the bytes that reached the device. Together the
 * tests pin down which bits a write rebuilds, which bytes it leaves alone and which element
 * supplies the device-wide week.
 */
#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

// The week starts at byte 4 and takes 7 * 48 = 336 bytes, so its last slot, (6, 47), is byte 339.
constexpr size_t EventSlot(int d, int s) { return 4 + 48 * d + s; }

struct EmailDevice {
  EmailDevice() {
    Bytes a = Sized(392), b = Sized(392);
    a[Slot(0, 0)] = 0xFF;  // every kind, and bit 7
    a[Slot(0, 1)] = 0x20;  // bit 5: "Pir" and "YUXAlarm2"
    b[Slot(3, 5)] = 0x04;  // "YUXEvent"
    block = Sized(1924);
    block[EventSlot(0, 2)] = 1;
    block[EventSlot(6, 47)] = 3;  // bit 0 counts
    block[1900] = 0x99;           // no key
    sim = std::make_unique<paramtest::SimLogin>(paramtest::DeviceProfile(Params({Param(578, {a, b}, block)}), 2));
  }
  Bytes block;
  std::unique_ptr<paramtest::SimLogin> sim;
  PageCall Call() const { return sim->Call(); }
  std::unique_ptr<CTablePage> pageHolder = paramtest::NewTablePage(578);
  // Must stay declared after pageHolder: members initialise in declaration order, and this binds
  // to the object it owns.
  CTablePage& page = *pageHolder;
};

TEST(EmailPlanTest, EveryRecordShowsItsKindsAndTheDeviceWideEventWeek) {
  EmailDevice d;
  Json::Value list = d.page.Query(d.Call(), 0).Value();
  ASSERT_EQ(list.size(), 2u);
  const Json::Value& a = list[0];
  EXPECT_EQ(a["Motion"][0]["MotionLo"].asUInt(), 1u);
  EXPECT_EQ(a["Alarm"][0]["AlarmLo"].asUInt(), 1u);
  EXPECT_EQ(a["YUXEvent"][0]["EventLo"].asUInt(), 1u);
  EXPECT_EQ(a["Intelli"][0]["IntelliLo"].asUInt(), 1u);
  EXPECT_EQ(a["YUXAlarm1"][0]["AlarmLo"].asUInt(), 1u);
  EXPECT_EQ(a["YUXAlarm3"][0]["AlarmLo"].asUInt(), 1u);
  EXPECT_EQ(a["Pir"][0]["PirLo"].asUInt(), 3u);
  EXPECT_EQ(a["YUXAlarm2"][0]["AlarmLo"].asUInt(), 3u);
  EXPECT_EQ(list[1]["YUXEvent"][3]["EventLo"].asUInt(), 1u << 5);
  EXPECT_EQ(a["Event"][0]["EventLo"].asUInt(), 4u);
  // "EventLo" holds slots 0 to 31 and "EventHi" the rest, so slot 47 is bit 47 - 32 = 15, or
  // 0x8000.
  EXPECT_EQ(a["Event"][6]["EventHi"].asUInt(), 0x8000u);
  EXPECT_EQ(a["Event"], list[1]["Event"]);
}

TEST(EmailPlanTest, PirWritesBitFiveBitSevenClearsAndTheFirstElementWritesEvent) {
  EmailDevice d;
  Json::Value list = d.page.Query(d.Call(), 0).Value();
  // "YUXAlarm2" is read-only, so this 0 must not clear the bit 5 that "Pir" sets for slot 1.
  list[0]["YUXAlarm2"][0]["AlarmLo"] = 0;
  list[0]["Pir"][0]["PirLo"] = 2;  // slot 1 only
  list[1]["Event"][0]["EventLo"] = 0xFFFF;
  list[0]["Event"][1]["EventLo"] = 1;
  ASSERT_EQ(d.page.Set(d.Call(), list), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  const Bytes& a = writes[0].items[0];
  EXPECT_EQ(a[Slot(0, 0)], 0x5F);  // bit 5 from "Pir", bit 7 gone
  EXPECT_EQ(a[Slot(0, 1)], 0x20);
  const Bytes& block = writes[0].whole;
  ASSERT_EQ(block.size(), 1924u);
  EXPECT_EQ(block[EventSlot(0, 2)], 1);
  EXPECT_EQ(block[EventSlot(0, 3)], 0);  // element 1's "Event" is not read
  EXPECT_EQ(block[EventSlot(1, 0)], 1);
  EXPECT_EQ(block[EventSlot(6, 47)], 1);  // rewritten whole as 0 or 1
  EXPECT_EQ(block[1900], 0x99);
  Json::Value again = d.page.Query(d.Call(), 0).Value();
  EXPECT_EQ(again[0]["YUXAlarm2"][0]["AlarmLo"].asUInt(), 2u);
}

// A write with no elements changes nothing: records and the event week go
// back as read. An element that lacks "Event" clears it, as any missing key
// clears its field.
TEST(EmailPlanTest, AnEmptyWriteKeepsTheEventWeek) {
  EmailDevice d;
  ASSERT_TRUE(d.page.Query(d.Call(), 0).Ok());
  ASSERT_EQ(d.page.Set(d.Call(), J("[]")), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  // With no element to take "Event" from, nothing is normalised: slot (6, 47) goes back as 3, not
  // 1.
  EXPECT_EQ(writes[0].whole, d.block);
  EXPECT_EQ(writes[0].items.size(), 2u);
  ASSERT_EQ(d.page.Set(d.Call(), J("[{}]")), ParamResultDone);
  Bytes cleared = Writes().back().whole;
  EXPECT_EQ(cleared[EventSlot(0, 2)], 0);
  EXPECT_EQ(cleared[1900], 0x99);
}

}  // namespace
