// The deterrence, sound, lens-cover, sensor, schedule and analytics rule
// pages through the registry: a patterned record the device delivers, the
// answer written back unchanged, and the device gets its own bytes again,
// but for what a page rebuilds (slot bytes rewritten as 0 or 1) and names,
// which the device keeps NUL-padded.
#include <gtest/gtest.h>

#include <cstring>

#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

void SlotBytesAsFlags(Bytes& r, size_t at) {
  for (size_t i = at; i < at + 336; ++i) r[i] &= 1;
}

// Goods-lost shows a negative coordinate as 0, and a write stores what it shows.
void NegativeCoordinatesAsZero(Bytes& r) {
  for (size_t at = 40; at < 40 + 32 * 8; at += 2)
    if (static_cast<int16_t>(le::U16(r.data(), r.size(), at)) < 0) le::PutU16(r.data(), r.size(), at, 0);
}

struct Case {
  const char* name;
  int pageId;
  uint32_t type;
  uint32_t size;
  int kind = 0;
  void (*shape)(Bytes& r, int index) = nullptr;  // what the device holds
  void (*rebuilt)(Bytes& r) = nullptr;           // what a write makes of it
  bool block = false;
};

const Case kCases[] = {
    {"FloodLight", 838, 838, 624, 0, [](Bytes& r, int i) { r[13] = i == 0 ? 200 : 18; },
     [](Bytes& r) { SlotBytesAsFlags(r, 16); }},
    {"SoundAlarm", 861, 861, 664, 0, nullptr, [](Bytes& r) { SlotBytesAsFlags(r, 24); }},
    {"LensShade", 592, 592, 88},
    {"IOAlarmManage", 818, 818, 1056, 0,
     [](Bytes& r, int) {
       for (size_t k = 0; k < 16; ++k) {
         std::memset(&r[32 + 64 * k], 0, 64);
         std::memset(&r[32 + 64 * k], 'a' + static_cast<int>(k), 4 * k);  // up to 60 letters
       }
     },
     nullptr, true},
    {"FtpPlan", 866, 866, 456},
    {"IntelligentPlan", 522, 520, 2268},
    {"IntelligentPlan on a camera", 522, 520, 2268, 6},
    {"IntelligentPlan on a recorder", 522, 520, 2268, 4},
    {"PerimeterLine", 566, 566, 424},
    {"PerimeterZone", 703, 703, 424},
    {"PeopleCrossCounting", 707, 707, 440},
    {"GoodsLostLegacy", 568, 568, 432, 0, nullptr, NegativeCoordinatesAsZero},
    {"HumanDetection", 705, 705, 440},
};

TEST(AlarmPagesRoundTrip, AnAnswerWrittenBackGivesTheDeviceItsBytes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> records;
    for (int i = 0; i < (c.block ? 1 : 3); ++i) {
      records.push_back(Pattern(c.size, static_cast<uint32_t>(c.pageId * 10 + i)));
      if (c.shape) c.shape(records.back(), i);
    }
    Json::Value param = c.block ? Param(c.type, {}, records[0], false, 0) : Param(c.type, records);
    paramtest::SimLogin sim(paramtest::DeviceProfile(Params({param}), c.block ? 1 : 3));
    SetAlarmOutputs(sim.Session(), 4);
    sim.Session()->SetDeviceKindForTesting(c.kind);
    std::unique_ptr<CParamBase> page = CPageRegistry::Global().Create(c.pageId);
    ASSERT_TRUE(page);
    PageAnswer answer = page->Query(sim.Call(), 0);
    ASSERT_TRUE(answer.Ok());
    ASSERT_EQ(page->Set(sim.Call(), answer.Value()), ParamResultDone);
    std::vector<KxNetTestWrite> writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].paramType, c.type);
    for (Bytes& r : records)
      if (c.rebuilt) c.rebuilt(r);
    EXPECT_EQ(c.block ? std::vector<Bytes>{writes[0].whole} : writes[0].items, records);
  }
}

}  // namespace
