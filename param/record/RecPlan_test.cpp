// The schedule pages: where each kind's flag lies, what a write keeps of the
// other bits, the smart settings of the record schedule, and the records of
// type 520 that two pages share.
#include <gtest/gtest.h>

#include "param/record/RecordTestSupport.h"

using namespace recordtest;

namespace {

// Records of type 520 (record 0 with the smart switch on, record 1 off),
// slot byte 0 and slot word 0 of day 0 as given.
std::vector<Bytes> PlanRecords(uint8_t slotByte = 0, uint32_t slotWord = 0) {
  std::vector<Bytes> records = Records(520, 2268, 2);
  for (Bytes& r : records) {
    r[kPlanBytes] = slotByte;
    le::PutU32(r.data(), r.size(), kPlanWords, slotWord);
  }
  records[0][136] = 1;
  records[1][136] = 0;
  return records;
}

struct PlanDevice : PageOnDevice {
  explicit PlanDevice(int pageId, std::vector<Bytes> records = PlanRecords())
      : PageOnDevice(pageId, Params({Param(520, records)}), 2), read(std::move(records)) {}
  Json::Value Answer() { return page->Query(sim.Call(), 0).Value(); }
  std::vector<Bytes> read;
};

TEST(RecPlan, SmartSettingsShownOnlyWhereTheSwitchIsOn) {
  PlanDevice device(520);
  Json::Value list = device.Answer();
  ASSERT_EQ(list.size(), 2u);
  for (const char* key : {"SmartNormalResolution", "SmartAlarmResolution", "SmartNormalHour", "SmartAlarmHour"}) {
    EXPECT_EQ(list[0][key].size(), 7u) << key;
    EXPECT_FALSE(list[1].isMember(key)) << key;
  }
  for (const char* key : {"SubNormalHour", "SubMotionHour"}) EXPECT_EQ(list[1][key].size(), 7u) << key;
  EXPECT_EQ(list[1]["SubMotionHour"][6]["item"].asInt(),
            static_cast<int32_t>(le::U32(device.read[1].data(), 2268, 252 + 24)));
}

// The smart fields are written only on a record whose own switch is on and
// whose mode the element sets to 1; the switch itself is never written.
TEST(RecPlan, SmartSettingsWrittenByTheRecordsOwnSwitchAndMode) {
  struct {
    const char* name;
    unsigned record;
    int mode;
    bool written;
  } cases[] = {
      {"switch on, mode 1", 0, 1, true},
      {"switch on, mode 2", 0, 2, false},
      {"switch off, mode 1", 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanDevice device(520);
    Json::Value list = device.Answer();
    Json::Value& e = list[c.record];
    e["ScheduleMode"] = c.mode;
    e["SmartNormalResolution"] = J(R"([{"item":1},{"item":2},{"item":3},{"item":4},{"item":5},{"item":6},{"item":7}])");
    e.removeMember("SmartAlarmHour");
    e["SmartScheduleEnable"] = 1 - device.read[c.record][136];
    e["SubNormalHour"][0]["item"] = -5;
    ASSERT_EQ(device.page->Set(device.Call(), list), ParamResultDone);
    const Bytes sent = OnlyWrite().at(c.record);
    const Bytes& read = device.read[c.record];
    EXPECT_EQ(sent[137], c.mode);
    EXPECT_EQ(sent[136], read[136]);
    EXPECT_EQ(le::U32(sent.data(), 2268, 220), 0xFFFFFFFBu);
    for (size_t j = 0; j < 7; ++j) {
      EXPECT_EQ(sent[140 + j], c.written ? j + 1 : read[140 + j]);
      EXPECT_EQ(le::U32(sent.data(), 2268, 188 + 4 * j), c.written ? 0u : le::U32(read.data(), 2268, 188 + 4 * j));
    }
    EXPECT_EQ(sent[147], read[147]);  // entry 7 is not the page's
  }
}

// Slot byte 0x89 (Normal, bit 3, Pir) and word 0x41 (Intelligent, bit 6):
// each kind changes its own bit only.
TEST(RecPlan, EachKindChangesItsOwnBit) {
  struct {
    const char* name;
    std::function<void(Json::Value&)> edit;
    uint8_t slotByte;
    uint32_t slotWord;
  } cases[] = {
      {"as shown", [](Json::Value&) {}, 0x89, 0x41},
      {"every kind clear",
       [](Json::Value& e) {
         for (const char* kind : {"Normal", "Motion", "Alarm", "Pir", "Intelligent"}) e[kind] = WeekOf(kind, 0, 0);
       },
       0x08, 0x40},
      {"Pir alone",
       [](Json::Value& e) {
         for (const char* kind : {"Normal", "Motion", "Alarm", "Intelligent"}) e.removeMember(kind);
       },
       0x88, 0x40},
      {"Motion and Alarm on",
       [](Json::Value& e) {
         e["Motion"] = WeekOf("Motion", 1, 0);
         e["Alarm"] = WeekOf("Alarm", 1, 0);
       },
       0x8F, 0x41},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanDevice device(520, PlanRecords(0x89, 0x41));
    Json::Value list = device.Answer();
    EXPECT_EQ(list[0]["Normal"][0]["NormalLo"].asUInt() & 1, 1u);
    EXPECT_EQ(list[0]["Motion"][0]["MotionLo"].asUInt() & 1, 0u);
    EXPECT_EQ(list[0]["Pir"][0]["PirLo"].asUInt() & 1, 1u);
    EXPECT_EQ(list[0]["Intelligent"][0]["IntelligentLo"].asUInt() & 1, 1u);
    c.edit(list[0]);
    ASSERT_EQ(device.page->Set(device.Call(), list), ParamResultDone);
    const Bytes sent = OnlyWrite().at(0);
    EXPECT_EQ(sent[kPlanBytes], c.slotByte);
    EXPECT_EQ(le::U32(sent.data(), 2268, kPlanWords), c.slotWord);
  }
}

TEST(SchedulePages, AFullDayAndItsHalves) {
  std::vector<Bytes> records = PlanRecords();
  for (size_t s = 0; s < 48; ++s) records[0][kPlanBytes + s] = 0x01;
  PlanDevice device(520, records);
  Json::Value list = device.Answer();
  EXPECT_EQ(JsonWrite(list[0]["Normal"][0]), "{\"NormalHi\":65535,\"NormalLo\":4294967295}\n");
  // "Hi" sets slots 32 to 47 only; its bits beyond 15 are no slots.
  list[0]["Normal"] = WeekOf("Normal", 0, 4294967295u);
  ASSERT_EQ(device.page->Set(device.Call(), list), ParamResultDone);
  const Bytes sent = OnlyWrite().at(0);
  for (size_t s = 0; s < 48; ++s) EXPECT_EQ(sent[kPlanBytes + s] & 1, s >= 32 ? 1 : 0) << s;
  EXPECT_EQ(sent[kPlanBytes + 48] & 1, 0) << "day 1, slot 0";
  EXPECT_EQ(sent[kPlanBytes + 48 + 32] & 1, 1) << "day 1, slot 32";
}

// The camera schedule: its write takes flat arrays and changes only its own
// flags (byte bits 0, 1, 2 and 7, word bit 6).
TEST(RecPlanIPC, FlatArraysAndItsOwnBits) {
  struct {
    const char* name;
    const char* element;
    uint8_t slotByte;
    uint32_t slotWord;
  } cases[] = {
      {"answer-shaped: every kind clear", R"({"Normal":[{"NormalLo":1,"NormalHi":0}],"Sound":[{"SoundLo":1}]})", 0x78,
       0xFFFFFFBF},
      {"flat Normal and Sound", R"({"NormalLo":[1],"NormalHi":[0],"SoundLo":[1,0,0,0,0,0,0]})", 0x79, 0xFFFFFFFF},
      {"flat Pir, day 0 only", R"({"PirLo":[1],"PirHi":[]})", 0xF8, 0xFFFFFFBF},
      {"Alarm given as -1", R"({"AlarmLo":[-1]})", 0x7C, 0xFFFFFFBF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanDevice device(160825, PlanRecords(0xFF, 0xFFFFFFFF));
    Json::Value list = device.Answer();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].getMemberNames(), (std::vector<std::string>{"Alarm", "Motion", "Normal", "Pir", "Sound", "ch"}));
    EXPECT_EQ(list[0]["Sound"][0]["SoundLo"].asUInt() & 1, 1u) << "word bit 6";
    ASSERT_EQ(device.page->Set(device.Call(), J(std::string("[") + c.element + "]")), ParamResultDone);
    const std::vector<Bytes> sent = OnlyWrite();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][kPlanBytes], c.slotByte);
    EXPECT_EQ(le::U32(sent[0].data(), 2268, kPlanWords), c.slotWord);
    EXPECT_EQ(Bytes(sent[0].begin() + 136, sent[0].begin() + 284),
              Bytes(device.read[0].begin() + 136, device.read[0].begin() + 284));
    EXPECT_EQ(sent[1], device.read[1]);
  }
}

TEST(RecPlanSmart, OnWhenBitZeroWrittenAs0x3F) {
  std::vector<Bytes> records = Records(585, 392, 1);
  records[0][8] = 0x01;
  records[0][9] = 0x3E;
  records[0][10] = 0x3F;
  PageOnDevice device(585, Params({Param(585, records)}), 1);
  Json::Value list = device.page->Query(device.Call(), 0).Value();
  EXPECT_EQ(list[0]["Smart"][0]["SmartLo"].asUInt() & 7, 5u);
  list[0]["Smart"][0]["SmartLo"] = 6;
  ASSERT_EQ(device.page->Set(device.Call(), list), ParamResultDone);
  const Bytes sent = OnlyWrite().at(0);
  EXPECT_EQ(Bytes(sent.begin() + 8, sent.begin() + 12), (Bytes{0x00, 0x3F, 0x3F, 0x00}));
}

TEST(CaptureJh, FiveKindsRebuildTheSlotByte) {
  std::vector<Bytes> records = Records(599, 396, 1);
  records[0][8] = 0x89;
  records[0][9] = 0x70;
  PageOnDevice device(599, Params({Param(599, records)}), 1);
  Json::Value list = device.page->Query(device.Call(), 0).Value();
  const Json::Value& e = list[0];
  EXPECT_EQ(e["PageBit"], records[0][392]);
  for (const char* kind : {"Normal", "Intelligent", "Pir", "Motion", "Alarm"}) {
    const bool on = std::string(kind) == "Normal" || std::string(kind) == "Intelligent" || std::string(kind) == "Pir";
    EXPECT_EQ(e[kind][0][std::string(kind) + "Lo"].asUInt() & 3, on ? 1u : 0u) << kind;
  }
  ASSERT_EQ(device.page->Set(device.Call(), list), ParamResultDone);
  const Bytes sent = OnlyWrite().at(0);
  EXPECT_EQ(sent[8], 0x89);
  EXPECT_EQ(sent[9], 0x00);
  // A kind that is missing clears its bit; the others stay.
  list[0].removeMember("Normal");
  ASSERT_EQ(device.page->Set(device.Call(), list), ParamResultDone);
  EXPECT_EQ(Writes().back().items[0][8], 0x88);
}

// Two pages write the records of type 520: a write through one changes the
// device's records as they are then, keeping what the other wrote since.
TEST(SharedPlanRecords, AWriteKeepsAnotherPagesLaterChange) {
  std::vector<Bytes> records = PlanRecords();
  for (Bytes& r : records) {
    EachSlot(r, kPlanBytes, 1, [](uint8_t* b) { *b = 0; });
    EachSlot(r, kPlanWords, 4, [](uint8_t* w) { std::fill(w, w + 4, 0); });
  }
  PlanDevice device(520, records);
  Json::Value planAnswer = device.Answer();
  std::unique_ptr<CParamBase> camera = CPageRegistry::Global().Create(160825);
  ASSERT_TRUE(camera->Query(device.Call(), 0).Ok());
  ASSERT_EQ(camera->Set(device.Call(), J(R"([{"SoundLo":[1],"PirLo":[1]}])")), ParamResultDone);
  planAnswer[0]["Normal"] = WeekOf("Normal", 2, 0);
  planAnswer[0]["Pir"] = WeekOf("Pir", 1, 0);
  ASSERT_EQ(device.page->Set(device.Call(), planAnswer), ParamResultDone);
  const Bytes stored = Stored(520, 0);
  EXPECT_EQ(le::U32(stored.data(), 2268, kPlanWords), 0x40u) << "the camera page's Sound stays";
  EXPECT_EQ(stored[kPlanBytes], 0x80);
  EXPECT_EQ(stored[kPlanBytes + 1], 0x01);
}

// The read before a write fails, is refused, or no longer delivers the
// records the page showed: nothing is sent.
TEST(SharedPlanRecords, AWriteWhoseReadFailsSendsNothing) {
  struct {
    const char* name;
    int records;  // delivered before the result; -1: none
    int read;
    int result;
  } cases[] = {
      {"failed", -1, 0, ParamResultFailed},
      {"refused", -1, 2, ParamResultNoRight},
      {"one record of two", 1, 1, ParamResultFailed},
  };
  for (int pageId : {520, 160825})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(pageId) + " " + c.name);
      PlanDevice device(pageId);
      Json::Value list = device.Answer();
      if (c.records < 0) KxNetTestInjectResult("KxNetQueryParam", c.read);
      else KxNetTestInjectPartial("KxNetQueryParam", c.records, c.read);
      EXPECT_EQ(device.page->Set(device.Call(), list), c.result);
      EXPECT_TRUE(Writes().empty());
    }
}

}  // namespace
