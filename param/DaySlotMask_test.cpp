#include "param/DaySlotMask.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/Json.h"
#include "testing/JsonTestSupport.h"

using namespace pf;

namespace {

// A week of slot bytes or words at offset 8 of a record with room after it.
struct WeekBytes {
  explicit WeekBytes(WeekForm f) : form(f), field(pf::Week("Kind", 8, f, "K")), bytes(16 + form.DayBytes() * 7, 0) {}
  uint8_t* Slot(int day, int slot) { return bytes.data() + 8 + day * form.DayBytes() + slot * form.stride; }
  uint32_t Value(int day, int slot) {
    uint8_t* p = Slot(day, slot);
    return form.stride == 4 ? uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24 : *p;
  }
  Json::Value Show() {
    Json::Value out(Json::objectValue);
    ShowFields(std::span(&field, 1), bytes.data(), bytes.size(), {}, out);
    return out["Kind"];
  }
  bool Take(const char* json) {
    Json::Value obj(Json::objectValue);
    if (!JsonParse(json, obj["Kind"])) return false;
    return TakeFields(std::span(&field, 1), obj, bytes.data(), bytes.size(), {});
  }
  WeekForm form;
  Field field;
  std::vector<uint8_t> bytes;
};

TEST(DaySlotMask, SlotsMapToTheBitsOfLoAndHi) {
  WeekBytes w({.bit = 3});
  for (int s = 0; s < 48; ++s) *w.Slot(0, s) = 0x08;  // day 0: every slot
  *w.Slot(1, 0) = 0xF7;                               // day 1: every bit but the kind's
  *w.Slot(2, 0) = *w.Slot(2, 31) = *w.Slot(2, 32) = *w.Slot(2, 47) = 0xFF;
  Json::Value week = w.Show();
  ASSERT_EQ(week.size(), 7u);
  EXPECT_EQ(JsonWrite(week[0]), "{\"KHi\":65535,\"KLo\":4294967295}\n");
  EXPECT_EQ(JsonWrite(week[1]), "{\"KHi\":0,\"KLo\":0}\n");
  EXPECT_EQ(week[2]["KLo"].asInt64(), 0x80000001LL);
  EXPECT_EQ(week[2]["KHi"].asInt64(), 0x8001LL);
  // The low half may be named "Low"; the other name is then not read.
  WeekBytes low({.bit = 0, .lowSuffix = true});
  *low.Slot(0, 1) = 1;
  EXPECT_EQ(JsonWrite(low.Show()[0]), "{\"KHi\":0,\"KLow\":2}\n");
  ASSERT_TRUE(low.Take(R"([{"KLo":4294967295,"KHi":1}])"));
  EXPECT_EQ(*low.Slot(0, 0), 0);
  EXPECT_EQ(*low.Slot(0, 32), 1);
}

TEST(DaySlotMask, NumbersOfAnyKindCutToTheirLow32Bits) {
  struct Case {
    const char* week;
    uint64_t day0;  // the slots that end set on day 0
  } cases[] = {
      {R"([{"KLo":0,"KHi":4294967295}])", 0xFFFF00000000ull},  // Hi bits 16-31 fall outside the day
      {R"([{"KLo":3.9,"KHi":0}])", 0x3},
      {R"([{"KLo":-1}])", 0xFFFFFFFFull},
      {R"([{"KLo":4294967297}])", 0x1},
      {R"([{"KHi":1}])", 0x100000000ull},  // a missing half clears its slots
      {R"([null])", 0},
      {R"([])", 0},
      {R"(null)", 0},
  };
  for (const Case& c : cases) {
    WeekBytes w({.bit = 0});
    for (int d = 0; d < 7; ++d)
      for (int s = 0; s < 48; ++s) *w.Slot(d, s) = 1;
    ASSERT_TRUE(w.Take(c.week)) << c.week;
    for (int s = 0; s < 48; ++s) EXPECT_EQ(*w.Slot(0, s), (c.day0 >> s) & 1) << c.week << " slot " << s;
    EXPECT_EQ(*w.Slot(6, 0), 0) << c.week;  // days not given clear
  }
  for (const char* bad : {R"({"KLo":1})", R"([5])", R"([{"KLo":"1"}])", R"([{"KHi":[1]}])", R"([{"KLo":1e30}])",
                          R"([{"KLo":true}])", "7"}) {
    WeekBytes w({.bit = 0});
    EXPECT_FALSE(w.Take(bad)) << bad;
  }
}

// Each write mode on a slot that holds other bits: 0xA5 with the kind's bit
// (bit 1) clear; the day's slot 0 is written set and slot 1 clear.
TEST(DaySlotMask, WriteModes) {
  struct Case {
    const char* name;
    WeekForm form;
    uint32_t before, afterSet, afterClear;
  } cases[] = {
      {"merge", {.bit = 1}, 0xA5, 0xA7, 0xA5},
      {"merge clears only its bit", {.bit = 0}, 0xA5, 0xA5, 0xA4},
      {"reset", {.bit = 1, .write = SlotWrite::Reset}, 0xA5, 0x02, 0x00},
      {"reset to a fill", {.bit = 0, .write = SlotWrite::Reset, .fill = 0x3F}, 0xA5, 0x3F, 0x00},
      {"words, merge", {.bit = 6, .stride = 4}, 0xF0000005, 0xF0000045, 0xF0000005},
      {"words, high bit", {.bit = 31, .stride = 4}, 0x80000005, 0x80000005, 0x00000005},
      {"words, reset", {.bit = 6, .stride = 4, .write = SlotWrite::Reset}, 0xF0000005, 0x40, 0x0},
  };
  for (const Case& c : cases) {
    WeekBytes w(c.form);
    for (int s = 0; s < 2; ++s) {
      uint8_t* p = w.Slot(0, s);
      for (int b = 0; b < c.form.stride; ++b) p[b] = static_cast<uint8_t>(c.before >> (8 * b));
    }
    // Bytes just before and after the week are not its own.
    w.bytes[7] = 0x77;
    w.bytes[8 + 7 * c.form.DayBytes()] = 0x66;
    ASSERT_TRUE(w.Take(R"([{"KLo":1}])")) << c.name;
    EXPECT_EQ(w.Value(0, 0), c.afterSet) << c.name;
    EXPECT_EQ(w.Value(0, 1), c.afterClear) << c.name;
    EXPECT_EQ(w.bytes[7], 0x77) << c.name;
    EXPECT_EQ(w.bytes[8 + 7 * c.form.DayBytes()], 0x66) << c.name;
    // What was written reads back.
    Json::Value day0 = w.Show()[0];
    EXPECT_EQ(day0["KLo"].asUInt() & 3u, 1u) << c.name;
  }
}

TEST(DaySlotMask, DayHelpers) {
  EXPECT_EQ(DayMask(0xFFFFFFFFu, 0xFFFFFFFFu), (uint64_t{1} << 48) - 1);
  uint64_t mask = 0;
  EXPECT_TRUE(DayFromJson(Parse(R"({"SmartLo":5,"SmartHi":2})"), "Smart", false, mask));
  EXPECT_EQ(mask, 0x200000005ull);
  EXPECT_EQ(JsonWrite(DayJson("Smart", false, mask)), "{\"SmartHi\":2,\"SmartLo\":5}\n");
  EXPECT_FALSE(DayFromJson(Parse("[1]"), "Smart", false, mask));
}

}  // namespace
