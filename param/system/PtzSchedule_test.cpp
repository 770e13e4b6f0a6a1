// The PTZ schedule: eight tasks share each slot word, one bit each; task 0
// clears the word first, so bits above the tasks end up 0.
#include <gtest/gtest.h>

#include "param/system/SystemTestSupport.h"

using namespace systest;

namespace {

constexpr size_t kSize = 1560;
// Seven days of 48 four-byte words start at offset 8, so a day takes 192 bytes and the week ends
// at 1352. SlotAt(1, 3) is 8 + 192 + 12 = 212.
size_t SlotAt(int day, int slot) { return 8 + 192 * static_cast<size_t>(day) + 4 * static_cast<size_t>(slot); }

struct Schedule : Device {
  explicit Schedule(std::vector<Bytes> records)
      : Device(868, Params({Param(868, records)}), {}, static_cast<int>(records.size())) {}
};

TEST(PtzSchedule, EachTaskShowsItsBitOfTheSlotWords) {
  Bytes r = Sized(kSize);
  le::PutU32(r.data(), kSize, SlotAt(1, 3), 5);         // tasks 0 and 2
  // Slots 0 to 31 show in "PTZLo" and 32 to 47 in "PTZHi", so slot 40 is expected as bit 40 - 32 =
  // 8 of "PTZHi".
  le::PutU32(r.data(), kSize, SlotAt(2, 40), 1u << 1);  // task 1
  le::PutU32(r.data(), kSize, 1544, 0xFFFFFFF0u);
  r[1548] = 200;
  Schedule s({r, Sized(kSize), Sized(kSize), Sized(kSize)});
  Json::Value shown = s.page->Query(s.Call(), 0).Value();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[3]["ch"], 3);
  for (int k = 0; k < 8; ++k) {
    const Json::Value& task = shown[0]["PTZ" + std::to_string(k)];
    ASSERT_EQ(task.size(), 7u);
    EXPECT_EQ(task[1]["PTZLo"].asUInt(), k == 0 || k == 2 ? 1u << 3 : 0u) << k;
    EXPECT_EQ(task[2]["PTZHi"].asUInt(), k == 1 ? 1u << 8 : 0u) << k;
  }
  EXPECT_EQ(shown[0]["Recovertime"].asUInt(), 0xFFFFFFF0u);
  EXPECT_EQ(shown[0]["CruiseSwhich"], 200);
}

TEST(PtzSchedule, AWriteRebuildsTheSlotWordsFromTheTasks) {
  Bytes r = Pattern(kSize, 3);
  // Bit 12 lies above the eight tasks and bit 3 belongs to task 3, which the page leaves out.
  // Neither may survive the write, so each slot word is expected to be exactly 1.
  for (int d = 0; d < 7; ++d)
    for (int s = 0; s < 48; ++s) le::PutU32(r.data(), kSize, SlotAt(d, s), 1u << 12 | 1u << 3);
  Bytes second = Pattern(kSize, 4);
  Schedule s({r, second});
  ASSERT_TRUE(s.page->Query(s.Call(), 0).Ok());
  Json::Value user(Json::objectValue);
  Json::Value allDay(Json::objectValue);
  // 32 bits here and 16 in "PTZHi" turn on all 48 slots of the day.
  allDay["PTZLo"] = 4294967295u;
  allDay["PTZHi"] = 65535;
  for (int d = 0; d < 7; ++d) user["PTZ0"].append(allDay);
  user["Recovertime"] = -1;  // shown unsigned, taken back either way
  Json::Value list(Json::arrayValue);
  list.append(user);
  ASSERT_EQ(s.page->Set(s.Call(), list), ParamResultDone);
  std::vector<Bytes> written = OnlyWrite();
  ASSERT_EQ(written.size(), 2u);
  for (int d = 0; d < 7; ++d)
    for (int slot = 0; slot < 48; ++slot) ASSERT_EQ(le::U32(written[0].data(), kSize, SlotAt(d, slot)), 1u);
  EXPECT_EQ(le::U32(written[0].data(), kSize, 1544), 0xFFFFFFFFu);
  // "CruiseSwhich" is missing from the page's values, and the write is expected to put 0 there
  // instead of keeping the byte read.
  EXPECT_EQ(written[0][1548], 0);
  // Bytes 1352 to 1543, between the last slot and "Recovertime", belong to no field and must go
  // back as they were read.
  EXPECT_EQ(Bytes(written[0].begin() + 1352, written[0].begin() + 1544), Bytes(r.begin() + 1352, r.begin() + 1544));
  EXPECT_EQ(written[1], second);  // not in the write: as read
}

}  // namespace
