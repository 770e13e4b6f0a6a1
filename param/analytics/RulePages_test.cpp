// The analytics rule pages: the coordinate rules of their shapes, lists
// written as far as given and cut at their room, the signed analytics
// channel, and the two pages that share one layout.
#include <gtest/gtest.h>

#include "param/analytics/AnalyticsTestSupport.h"
#include "testing/PageHarness.h"

using namespace alarmtest;
using analyticstest::One;
using analyticstest::RecordDevice;

namespace {

// Members stand in record order, two bytes each, so one shape takes eight bytes.
struct Shape {
  int16_t x1, y1, x2, y2;
};

// Negative coordinates are stored in two's complement, -1 as 0xFFFF.
void PutShape(Bytes& r, size_t at, Shape s) {
  const int16_t c[] = {s.x1, s.y1, s.x2, s.y2};
  for (size_t i = 0; i < 4; ++i) le::PutU16(r.data(), r.size(), at + 2 * i, static_cast<uint16_t>(c[i]));
}
// The inverse of PutShape; the cast to int16_t brings the sign back.
Shape ShapeAt(const Bytes& r, size_t at) {
  auto c = [&](size_t i) { return static_cast<int16_t>(le::U16(r.data(), r.size(), at + 2 * i)); };
  return {c(0), c(1), c(2), c(3)};
}
bool operator==(Shape a, Shape b) { return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2; }
// Lets a failed comparison print coordinates instead of raw bytes.
std::ostream& operator<<(std::ostream& o, Shape s) {
  return o << "(" << s.x1 << ", " << s.y1 << ", " << s.x2 << ", " << s.y2 << ")";
}
Shape Shown(const Json::Value& v) {
  auto c = [&](const char* k) { return static_cast<int16_t>(v[k].asInt()); };
  return {c("x1"), c("y1"), c("x2"), c("y2")};
}

// Where each page keeps its shapes.
struct RulePage {
  const char* name;
  int pageId;
  uint32_t size;
  const char* key;
  // Byte offset of the first shape; shape k is at this plus 8 * k.
  size_t at;
  unsigned count;
  // True where each negative coordinate shows as 0 by itself. False where a negative x1 blanks the
  // whole shape, while a negative y1 alone is shown as stored.
  bool perCoordinate;
};
// HumanDetection has two rows because it keeps two shape lists in one record.
const RulePage kShapes[] = {
    {"PerimeterLine", 566, 424, "RuleLine", 32, 32, false},
    {"PerimeterZone", 703, 424, "RuleLine", 32, 32, false},
    {"PeopleCrossCounting", 707, 440, "RuleLine", 32, 32, false},
    {"GoodsLostLegacy", 568, 432, "RuleRect", 40, 32, true},
    {"HumanDetection rectangles", 705, 440, "RuleRect", 32, 16, false},
    {"HumanDetection lines", 705, 440, "RuleLine", 160, 16, false},
};

// A read shows a shape by its page's rule. An answer written back unchanged
// keeps the stored bytes on a whole-shape page; the per-coordinate page
// stores what it showed, so (-1, 5, 7, -3) comes back as (0, 5, 7, 0). An
// edited shape is stored as given.
TEST(RuleShapesTest, CoordinateRulesAndShapesTakenBackAsShown) {
  // The rows cover a negative x1, a negative y1 alone, negatives at both ends, and a shape that is
  // already empty.
  const Shape stored[] = {{-1, 5, 7, 9}, {3, -5, 7, 9}, {-1, 5, 7, -3}, {0, 0, 0, 0}};
  const Shape whole[] = {{0, 0, 0, 0}, {3, -5, 7, 9}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  const Shape perCoordinate[] = {{0, 5, 7, 9}, {3, 0, 7, 9}, {0, 5, 7, 0}, {0, 0, 0, 0}};
  for (const RulePage& p : kShapes) {
    SCOPED_TRACE(p.name);
    // Only the first four shapes are planted; the rest keep pattern bytes, which may also read as
    // negative.
    Bytes r = Pattern(p.size, static_cast<uint32_t>(p.pageId));
    for (size_t k = 0; k < 4; ++k) PutShape(r, p.at + 8 * k, stored[k]);
    RecordDevice d(p.pageId, static_cast<uint32_t>(p.pageId), {r});
    Json::Value shown = d.Read();
    ASSERT_EQ(shown[0][p.key].size(), p.count);
    for (size_t k = 0; k < 4; ++k)
      EXPECT_EQ(Shown(shown[0][p.key][static_cast<int>(k)]), p.perCoordinate ? perCoordinate[k] : whole[k]) << k;
    Bytes back = r;
    // Runs over the whole list, not just the planted four, since a pattern shape can hold
    // negatives too. On whole-shape pages the condition is false at once and the stored bytes
    // remain the expectation.
    for (size_t k = 0; k < p.count && p.perCoordinate; ++k) {
      const Shape s = ShapeAt(r, p.at + 8 * k);
      auto zero = [](int16_t c) { return static_cast<int16_t>(c < 0 ? 0 : c); };
      PutShape(back, p.at + 8 * k, {zero(s.x1), zero(s.y1), zero(s.x2), zero(s.y2)});
    }
    EXPECT_EQ(d.ReadAndWrite(shown)[0], back);
    // Edited: the given coordinates, negative ones included, low 16 bits.
    shown[0][p.key][0] = J(R"({"x1":-2,"y1":70000})");
    shown[0][p.key][2]["x1"] = 1;
    Bytes w = d.ReadAndWrite(shown)[0];
    // 70000 keeps its low 16 bits, 4464, and the missing x2 and y2 are written as 0.
    EXPECT_EQ(ShapeAt(w, p.at), (Shape{-2, 4464, 0, 0}));
    // Shape 2 was stored as (-1, 5, 7, -3). The edit applies to what was shown, (0, 5, 7, 0) or
    // all zeros, so the hidden coordinates do not come back.
    EXPECT_EQ(ShapeAt(w, p.at + 16), p.perCoordinate ? (Shape{1, 5, 7, 0}) : (Shape{1, 0, 0, 0}));
  }
}

// Lists are written as far as given and cut at their room; a missing list
// keeps every entry, but "AlarmOutManagerEx" is always written whole.
TEST(RuleListsTest, WrittenAsFarAsGivenAndCutAtTheirRoom) {
  for (const RulePage& p : kShapes) {
    SCOPED_TRACE(p.name);
    Bytes r = Pattern(p.size, 5);
    RecordDevice d(p.pageId, static_cast<uint32_t>(p.pageId), {r});
    // Each list is longer than its room: six outputs for four places, ten channel words for eight.
    Json::Value element = J(R"({"AlarmOutManager":[1,2,3,4,5,6],"RecordChannel_EX":[-1,2.9,3,4,5,6,7,8,9,10],
                                "RecordChannel":4294967295})");
    for (int k = 0; k < 3; ++k) element[p.key].append(J(R"({"x1":1,"y1":2,"x2":3,"y2":4})"));
    Bytes w = d.ReadAndWrite(One(element))[0];
    for (size_t k = 0; k < p.count; ++k)
      EXPECT_EQ(ShapeAt(w, p.at + 8 * k), k < 3 ? (Shape{1, 2, 3, 4}) : ShapeAt(r, p.at + 8 * k)) << k;
    EXPECT_EQ(w[15], 4);
    // RecordChannel begins right after the four outputs, so an overrun would put 5 into its first
    // byte.
    EXPECT_EQ(le::U32(w.data(), w.size(), 16), 0xFFFFFFFFu);  // not the fifth entry
    // Brings the list to 43 shapes, more than the 32 places of the longest one.
    for (int k = 0; k < 40; ++k) element[p.key].append(J(R"({"x1":9})"));
    // Makes both HumanDetection lists overflow at once. Its rectangles end at 32 + 16 * 8 = 160,
    // where its lines begin, and the lines end at 288.
    element["RuleLine"] = element[p.key];
    w = d.ReadAndWrite(One(element))[0];
    // Entries from index 3 on give only x1, so the last place holds 9 and three zeros.
    EXPECT_EQ(ShapeAt(w, p.at + 8 * (p.count - 1)), (Shape{9, 0, 0, 0}));
    // Right after the shapes: the next field, as its own key says.
    const size_t ex = p.pageId == 568 ? 296 : 288;
    EXPECT_EQ(le::U32(w.data(), w.size(), ex), 0xFFFFFFFFu);
    // 2.9 loses its fraction. The eighth word is the last one stored, and 9 and 10 are dropped.
    EXPECT_EQ(le::U32(w.data(), w.size(), ex + 4), 2u);
    EXPECT_EQ(le::U32(w.data(), w.size(), ex + 28), 8u);
    const Bytes before = w;  // what the device holds now
    // An element without keys separates what is kept when absent (shapes, channel words) from what
    // is cleared (the switch and the extended outputs).
    w = d.ReadAndWrite(J("[{}]"))[0];
    for (size_t k = 0; k < p.count; ++k) EXPECT_EQ(ShapeAt(w, p.at + 8 * k), ShapeAt(before, p.at + 8 * k));
    const size_t exAt = p.pageId == 566 || p.pageId == 703 || p.pageId == 568 ? 328 : 320;
    for (size_t k = 0; k < 96; ++k) EXPECT_EQ(w[exAt + k], 0) << k;
    EXPECT_EQ(w[24], 0);  // "RuleSwitch" missing
    EXPECT_EQ(le::U32(w.data(), w.size(), ex), le::U32(before.data(), before.size(), ex));
  }
}

// The eight enable bytes fill 32 to 39 and the first rectangle starts at 40, so a ninth enable
// would damage its x1.
TEST(RuleListsTest, RectangleEnablesAsFarAsGiven) {
  Bytes r = Pattern(432, 568);
  RecordDevice d(568, 568, {r});
  Bytes w = d.ReadAndWrite(J(R"([{"RuleRectEnable":[1,2]}])"))[0];
  EXPECT_EQ(w[32], 1);
  EXPECT_EQ(w[33], 2);
  // Two values were given, so the other six enables keep their stored bytes.
  EXPECT_TRUE(std::equal(w.begin() + 34, w.begin() + 40, r.begin() + 34));
  w = d.ReadAndWrite(J(R"([{"RuleRectEnable":[1,1,1,1,1,1,1,1,1,1,1]}])"))[0];
  EXPECT_EQ(w[39], 1);
  EXPECT_EQ(ShapeAt(w, 40), ShapeAt(r, 40));
}

TEST(RuleFieldsTest, SignedAnalyticsChannelAndSixteenBitPixels) {
  // Each row holds two checks: `stored` must read as `shown`, and setting `set` must leave
  // `written` in the record.
  struct Row {
    int pageId;
    uint32_t size;
    size_t at;
    const char* key;
    uint32_t stored;
    int shown;
    const char* set;
    uint32_t written;
  };
  // The channel is a signed byte: 200 shows as 200 - 256 = -56, and 300 is cut to 300 - 256 = 44.
  // DetonateTime is unsigned, so 255 stays 255 and 256 wraps to 0.
  const Row rows[] = {
      {566, 424, 30, "AIChannel", 200, -56, "-1", 255},         {703, 424, 30, "AIChannel", 127, 127, "300", 44},
      {568, 432, 29, "AIChannel", 128, -128, "-56", 200},       {568, 432, 428, "DetonateTime", 255, 255, "256", 0},
      {705, 440, 428, "MinPixel", 65535, 65535, "70000", 4464},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.pageId) + " " + row.key);
    Bytes r = Pattern(row.size, 9);
    // MinPixel takes two bytes; the other keys in the table take one.
    if (std::string(row.key) == "MinPixel") le::PutU16(r.data(), r.size(), row.at, static_cast<uint16_t>(row.stored));
    else r[row.at] = static_cast<uint8_t>(row.stored);
    RecordDevice d(row.pageId, static_cast<uint32_t>(row.pageId), {r});
    EXPECT_EQ(d.Read()[0][row.key].asInt(), row.shown);
    Bytes w = d.ReadAndWrite(J(std::string("[{\"") + row.key + "\":" + row.set + "}]"))[0];
    const uint32_t written = std::string(row.key) == "MinPixel" ? le::U16(w.data(), w.size(), row.at) : w[row.at];
    EXPECT_EQ(written, row.written);
  }
}

// Each page shows its own keys and no other's.
TEST(RuleFieldsTest, EachPageShowsItsOwnKeys) {
  struct Row {
    int pageId;
    uint32_t size;
    unsigned members;
    const char* has;
    const char* hasNot;
  };
  const Row rows[] = {{566, 424, 29, "LineTwoWay", "RuleTypeAdd"},
                      {703, 424, 29, "NewRuleType", "RuleTypeAdd"},
                      {707, 440, 27, "RuleTypeAdd", "AIChannel"},
                      {568, 432, 30, "DetonateTime", "RuleLine"},
                      {705, 440, 35, "SnapInterval", "AIChannel"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pageId);
    RecordDevice d(row.pageId, static_cast<uint32_t>(row.pageId), {Pattern(row.size, 1)});
    Json::Value shown = d.Read()[0];
    // The exact count catches a key added or lost anywhere in the table. GoodsLostLegacy adds 18
    // fields to the shared head and PerimeterLine 17, hence 30 against 29.
    EXPECT_EQ(shown.size(), row.members);
    EXPECT_TRUE(shown.isMember(row.has));
    EXPECT_FALSE(shown.isMember(row.hasNot));
  }
}

// The perimeter zone is the line-crossing layout under another type.
TEST(RuleFieldsTest, PerimeterZoneWritesTheBytesOfPerimeterLine) {
  // Both devices start from the same bytes, so any difference in answer or write comes from the
  // page.
  const Bytes r = Pattern(424, 566);
  const Json::Value set = J(R"([{"RuleSwitch":1,"RuleLine":[{"x1":5,"y1":6,"x2":7,"y2":8}],"AIChannel":-3}])");
  RecordDevice line(566, 566, {r});
  const std::string lineAnswer = JsonWrite(line.Read());
  const Bytes lineWrite = line.ReadAndWrite(set)[0];
  RecordDevice zone(703, 703, {r});
  EXPECT_EQ(JsonWrite(zone.Read()), lineAnswer);
  EXPECT_EQ(zone.ReadAndWrite(set)[0], lineWrite);
  // Equal bytes alone would not show which type was written; this proves the zone page used its
  // own.
  EXPECT_EQ(Writes().back().paramType, 703u);
}

// Takes one read and one write through the control's message interface, where Send returns "0" and
// the result arrives later as an event.
TEST(RuleEndToEnd, HumanDetectionReadAndWrittenThroughTheControl) {
  KxNetTestReset();
  Bytes r = Pattern(440, 705);
  // A negative x1 makes this line show as zeros, which tests that writing it back does not destroy
  // it.
  PutShape(r, 160, {-1, 2, 3, 4});
  // The profile has to be in place before the login below.
  ASSERT_EQ(KxNetTestAddProfile(JsonWrite(paramtest::DeviceProfile(Params({Param(705, {r, r})}), 2)).c_str()), 1)
      << KxNetTestProfileError();
  {
    // The inner scope destroys the page before the final reset.
    PageHarness page;
    ASSERT_NO_FATAL_FAILURE(paramtest::LogInThroughControl(page));
    EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":705,"Type":0,"SubType":1000}})"), "0");
    auto got = page.WaitEventContaining("\"SubType\":34");
    ASSERT_TRUE(got);
    Json::Value event = Parse(got->text);
    EXPECT_EQ(event["MainType"].asInt(), 5);
    EXPECT_EQ(event["Data"]["Page"].asInt(), 705);
    Json::Value set = event["Data"]["ParamData"];
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(JsonWrite(set[1]["RuleLine"][0]), "{\"x1\":0,\"x2\":0,\"y1\":0,\"y2\":0}\n");
    // The only edit; everything else goes back as it was shown.
    set[1]["SnapNum"] = 3;
    Json::Value request = J(R"({"MainType":33,"Data":{"Page":705,"Type":1,"SubType":2000}})");
    request["Data"]["Param"] = set;
    EXPECT_EQ(page.Send(JsonWrite(request)), "0");
    got = page.WaitEventContaining("\"SubType\":35");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "{\"Data\":{\"Page\":705,\"ParamData\":{\"result\":1}},\"MainType\":5,\"SubType\":35}\n");
    Bytes stored;
    ASSERT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, 705, 1, false, stored));
    // Only the SnapNum byte may differ. The line that was shown as zeros still has its stored -1,
    // because it came back unchanged.
    Bytes expected = r;
    expected[431] = 3;
    EXPECT_EQ(stored, expected);
  }
  KxNetTestReset();
}

}  // namespace
