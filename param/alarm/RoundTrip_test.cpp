// Every alarm, schedule and analytics page, built through the page
// registry: what a read shows, written back unchanged, gives the device the
// bytes it delivered.
#include <gtest/gtest.h>

#include <memory>

#include "param/PageRegistry.h"
#include "param/ParamBase.h"
#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

struct Case {
  const char* name;
  int pageId;
  uint32_t paramType;
  uint32_t itemSize;
  uint32_t wholeSize;
  int records;
  bool perChannel;
  int alarmOutputs;
  int deviceKind;
  // Bytes the page rebuilds on every write: slot bytes whose bit 7 it never
  // shows (e-mail schedule) or whose block it writes as 0 or 1.
  uint8_t slotMask;
};

const Case kCases[] = {
    {"AlarmMotion", 516, 516, 440, 0, 4, true, 3, 0, 0xFF},
    {"AlarmMotion no outputs", 516, 516, 440, 0, 2, true, 0, 0, 0xFF},
    {"AlarmPIR", 723, 723, 472, 0, 3, true, 16, 0, 0xFF},
    {"AlarmIO", 518, 518, 136, 0, 4, true, 5, 0, 0xFF},
    {"AlarmIO one output", 518, 518, 136, 0, 2, true, 1, 0, 0xFF},
    {"AlarmIO kind 4", 518, 531, 136, 0, 2, true, 2, 4, 0xFF},
    {"AlarmAbnormity", 517, 517, 128, 0, 6, false, 4, 0, 0xFF},
    {"AlarmAbnormity one output", 517, 517, 128, 0, 6, false, 1, 0, 0xFF},
    {"AlarmNewIO", 808, 808, 3632, 0, 2, true, 0, 0, 0xFF},
    {"AlarmPlan", 716, 716, 392, 0, 3, true, 0, 0, 0xFF},
    {"EmailPlan", 578, 578, 392, 1924, 2, true, 0, 0, 0x7F},
    {"FaceDetection", 706, 706, 440, 0, 3, true, 0, 0, 0xFF},
    {"AlarmPtz", 814, 814, 112, 65544, 4, true, 0, 0, 0xFF},
};

TEST(AlarmPages, AReadWrittenBackUnchangedGivesTheDeviceItsOwnBytes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> records;
    for (int i = 0; i < c.records; ++i) {
      Bytes r = Pattern(c.itemSize, static_cast<uint32_t>(c.pageId * 100 + i));
      if (c.slotMask != 0xFF)
        for (size_t s = 8; s < 344; ++s) r[s] &= c.slotMask;
      records.push_back(r);
    }
    Bytes whole;
    if (c.wholeSize) {
      whole = Pattern(c.wholeSize, static_cast<uint32_t>(c.pageId));
      if (c.slotMask != 0xFF)
        for (size_t s = 4; s < 340; ++s) whole[s] &= 1;
    }
    paramtest::SimLogin sim(paramtest::DeviceProfile(
        Params({Param(c.paramType, records, whole, c.perChannel)}), c.perChannel ? c.records : 1));
    SetAlarmOutputs(sim.Session(), static_cast<uint8_t>(c.alarmOutputs));
    sim.Session()->SetDeviceKindForTesting(c.deviceKind);
    std::unique_ptr<CParamBase> page(CPageRegistry::Create(c.pageId));
    ASSERT_TRUE(page);
    page->m_pDevice = sim.Session();
    std::string answer = page->Query(0);
    ASSERT_NE(answer, "err");
    Json::Value value = Parse(answer);
    // The alarm-to-PTZ page answers an object and takes its channel list.
    const Json::Value& list = c.pageId == 814 ? value["AllChData"] : value;
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(page->Set(JsonWrite(list)), ParamResultDone);
    std::vector<KxNetTestWrite> writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].paramType, c.paramType);
    EXPECT_EQ(writes[0].items, records);
    // The e-mail schedule writes its block back; the PTZ table is never sent.
    EXPECT_EQ(writes[0].whole, c.pageId == 578 ? whole : Bytes());
    // A defaults read gives the same records here, and so the same answer.
    EXPECT_EQ(page->Query(1), answer);
  }
}

TEST(AlarmPages, EveryPageIsRegisteredUnderItsId) {
  for (int id : {516, 517, 518, 578, 582, 706, 716, 723, 808, 814}) {
    std::unique_ptr<CParamBase> page(CPageRegistry::Create(id));
    EXPECT_TRUE(page) << id;
  }
  EXPECT_TRUE(CPageRegistry::Refused().empty());
}

}  // namespace
