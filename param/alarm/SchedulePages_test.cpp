// The FTP and intelligent-event schedule pages: where each kind's flag
// lies, what a write leaves alone, and records of type 520 that other pages
// write too.
#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"
#include "param/analytics/AnalyticsTestSupport.h"
#include "param/record/RecPlanRecord.h"

using namespace alarmtest;
using analyticstest::One;
using analyticstest::RecordDevice;

namespace {

TEST(FtpPlanTest, FiveKindsInTheLowBitsOfTheSlotBytes) {
  Bytes r = Sized(456);
  std::fill(r.begin() + 8, r.begin() + 344, 0xFF);
  r[392] = 9;  // PageBit
  RecordDevice d(866, 866, {r});
  Json::Value shown = d.Read()[0];
  EXPECT_EQ(shown["PageBit"].asInt(), 9);
  for (const char* kind : {"Normal", "Motion", "Alarm", "Pir", "Intelligent"}) {
    EXPECT_EQ(shown[kind][6][std::string(kind) + "Lo"].asUInt(), 0xFFFFFFFFu) << kind;
    EXPECT_EQ(shown[kind][6][std::string(kind) + "Hi"].asUInt(), 0xFFFFu) << kind;
  }
  Bytes w = d.ReadAndWrite(J(R"([{"PageBit":0}])"))[0];  // every kind cleared
  for (size_t at = 8; at < 344; ++at) ASSERT_EQ(w[at], 0xE0) << at;
  EXPECT_EQ(w[392], 9);
  Json::Value noPir = shown;
  noPir.removeMember("Pir");
  w = d.ReadAndWrite(One(noPir))[0];
  for (size_t at = 8; at < 344; ++at) ASSERT_EQ(w[at], 0xF7) << at;
}

// Day 0: the slot byte of slot 0 has bit 3, the slot word of slot 1 bit 0,
// and every slot word bits 1 and 2 ("AI_FD", "AI_PD").
Bytes PlanRecord() {
  Bytes r = Pattern(recplan::kRecordSize, 520);
  for (uint32_t s = 0; s < 336; ++s) {
    r[recplan::kSlotBytesAt + s] = 0x40;
    le::PutU32(r.data(), r.size(), recplan::kSlotWordsAt + 4 * s, 0x106);
  }
  r[recplan::kSlotBytesAt] = 0x48;
  le::PutU32(r.data(), r.size(), recplan::kSlotWordsAt + 4, 0x107);
  return r;
}

struct PlanDevice : RecordDevice {
  PlanDevice(int kind, uint8_t uiType) : RecordDevice(522, recplan::kParamType, {PlanRecord()}, 1) {
    sim.Session()->SetDeviceKindForTesting(kind);
    DeviceInfo info = sim.Session()->DeviceInfoCopy();
    info[234] = uiType;
    sim.Session()->SetDeviceInfoForTesting(info);
  }
};

uint32_t SlotByte(const Bytes& r, uint32_t s) { return r[recplan::kSlotBytesAt + s]; }
uint32_t SlotWord(const Bytes& r, uint32_t s) { return le::U32(r.data(), r.size(), recplan::kSlotWordsAt + 4 * s); }

TEST(IntelligentPlanTest, TheDeviceChoosesWhereIntelligentLies) {
  struct Row {
    int kind;
    uint8_t uiType;
    bool inBytes;
  };
  for (Row row : {Row{6, 0, true}, Row{6, 50, false}, Row{6, 52, false}, Row{0, 0, false}, Row{4, 0, false}}) {
    SCOPED_TRACE("kind " + std::to_string(row.kind) + ", UiType " + std::to_string(row.uiType));
    PlanDevice d(row.kind, row.uiType);
    Json::Value shown = d.Read()[0];
    EXPECT_EQ(shown["Intelligent"][0]["IntelligentLow"].asUInt(), row.inBytes ? 1u : 2u);
    EXPECT_EQ(shown["Intelligent"][0]["IntelligentHi"].asUInt(), 0u);
    // Recorders of kind 4 have no face or person schedules: zeros shown.
    const uint32_t ai = row.kind == 4 ? 0u : 0xFFFFFFFFu;
    EXPECT_EQ(shown["AI_FD"][3]["AI_FDLow"].asUInt(), ai);
    EXPECT_EQ(shown["AI_PD"][6]["AI_PDHi"].asUInt(), ai & 0xFFFF);
    Bytes w = d.ReadAndWrite(J(R"([{"Intelligent":[{"IntelligentLow":4}],"AI_FD":[],"AI_PD":[{"AI_PDLow":1}]}])"))[0];
    Bytes held = PlanRecord();
    EXPECT_EQ(SlotByte(w, 0), row.inBytes ? 0x40u : 0x48u);
    EXPECT_EQ(SlotByte(w, 2), row.inBytes ? 0x48u : 0x40u);
    // Words: "Intelligent" in bit 0 unless in the bytes; "AI_FD" all off and
    // "AI_PD" on in slot 0 only, except on kind 4.
    EXPECT_EQ(SlotWord(w, 0), row.kind == 4 ? 0x106u : 0x104u);
    EXPECT_EQ(SlotWord(w, 1), row.inBytes ? 0x101u : row.kind == 4 ? 0x106u : 0x100u);
    EXPECT_EQ(SlotWord(w, 2), row.inBytes ? 0x100u : row.kind == 4 ? 0x107u : 0x101u);
    // Only the page's flags change.
    for (size_t at = 0; at < recplan::kSlotBytesAt; ++at) ASSERT_EQ(w[at], held[at]) << at;
    for (size_t at = recplan::kSlotWordsAt + 4 * 336; at < w.size(); ++at) ASSERT_EQ(w[at], held[at]) << at;
  }
}

TEST(IntelligentPlanTest, TheLowHalfIsReadOnlyUnderItsOwnKey) {
  PlanDevice d(0, 0);
  Bytes w = d.ReadAndWrite(J(R"([{"Intelligent":[{"IntelligentLo":1,"IntelligentHi":1}]}])"))[0];
  EXPECT_EQ(SlotWord(w, 1) & 1, 0u);
  EXPECT_EQ(SlotWord(w, 32) & 1, 1u);
}

// Records of type 520 are written by the record schedule pages too: a write
// applies its flags to the records as the device holds them just before.
TEST(IntelligentPlanTest, AWriteKeepsWhatAnotherPageWroteSince) {
  PlanDevice d(0, 0);
  Json::Value shown = d.Read();
  Bytes other = PlanRecord();
  other[136] = 1;                           // another page's field
  other[recplan::kSlotBytesAt + 5] = 0x41;  // and flag
  ParamSetRequest request{};
  request.ParamType = recplan::kParamType;
  request.Items = other.data();
  request.Count = 1;
  ASSERT_EQ(KxNetSetParam(d.sim.Login(), &request), 1);
  shown[0]["Intelligent"][0]["IntelligentLow"] = 8;
  ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
  Bytes stored;
  ASSERT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, recplan::kParamType, 0, false, stored));
  EXPECT_EQ(stored[136], 1);
  EXPECT_EQ(SlotByte(stored, 5), 0x41u);
  EXPECT_EQ(SlotWord(stored, 3), 0x107u);
  EXPECT_EQ(SlotWord(stored, 1), 0x106u);
}

TEST(IntelligentPlanTest, AWriteWhoseFreshReadFailsSendsNothing) {
  PlanDevice d(0, 0);
  const Json::Value shown = d.Read();
  for (int result : {0, 2}) {
    ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
    KxNetTestInjectResult("KxNetQueryParam", result);
    EXPECT_EQ(d.page->Set(d.Call(), shown), result == 2 ? ParamResultNoRight : ParamResultFailed);
    EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultFailed);  // nothing held after the failed read
  }
  EXPECT_TRUE(Writes().empty());
  ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
  EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
}

}  // namespace
