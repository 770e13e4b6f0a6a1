// The intrusion and detector tuning pages: the polygon's point count, the
// floats shown to four decimals and taken back whole, the signed byte switch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "param/analytics/AnalyticsTestSupport.h"
#include "param/analytics/RoundedFloat.h"

using namespace alarmtest;
using namespace analyticstest;

namespace {

// The comparison is exact, with no tolerance: a result has to be the very double its decimal
// literal denotes, so 1.23456f must give 1.2346 and not a neighbour of it. For the tiny negative
// input a result of -0.0 would pass as well, since it compares equal to 0.0.
TEST(RoundTo4Decimals, WorkedValuesOfFloats) {
  const struct {
    float in;
    double out;
  } cases[] = {
      {0.3f, 0.3},          {1.23456f, 1.2346},   {-1.23456f, -1.2346}, {0.12345f, 0.1235},
      {-0.12345f, -0.1235}, {0.00005f, 0.0001},   {-0.00005f, -0.0001}, {0.99995f, 0.9999},
      {0.000000001f, 0.0},  {-0.000000001f, 0.0}, {2.0f, 2.0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundTo4Decimals(c.in), c.out) << c.in;
  // NaN equals nothing, itself included, so it can't be a row of the table.
  EXPECT_TRUE(std::isnan(RoundTo4Decimals(std::numeric_limits<double>::quiet_NaN())));
}

// A record whose polygon holds `total` points, point k at (k + 1, -(k + 1)).
Bytes Polygon(int32_t total) {
  Bytes r = Pattern(200, 7);
  // The count is stored apart from the points: all 16 places are filled whatever it says, which
  // lets a test use a negative count or one past the places.
  le::PutU32(r.data(), 200, 8, static_cast<uint32_t>(total));
  for (uint32_t k = 0; k < 16; ++k) {
    le::PutU32(r.data(), 200, 12 + 8 * k, k + 1);
    le::PutU32(r.data(), 200, 16 + 8 * k, static_cast<uint32_t>(-static_cast<int32_t>(k + 1)));
  }
  // Pattern bytes read as floats could need more than four decimals and change when shown and
  // written back. 0.5 survives the rounding, so these bytes can be compared after a write.
  for (size_t at : {140, 144, 168, 172, 176, 180, 184}) PutFloat(r, at, 0.5f);
  return r;
}

TEST(IntrusionDetection, ShowsThePointsInUseAndNoListWithoutThem) {
  // A count of 0 or less leaves "points" out altogether, and one of 40 is shown as stored while
  // the list stops at the 16 places.
  const struct {
    int32_t total;
    bool listed;
    unsigned points;
  } cases[] = {{0, false, 0}, {-3, false, 0}, {3, true, 3}, {16, true, 16}, {40, true, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    RecordDevice d(725, 725, {Polygon(c.total)}, 1);
    const Json::Value one = d.Read()[0];
    EXPECT_EQ(one["totalPoints"].asInt(), c.total);
    EXPECT_EQ(one.isMember("points"), c.listed);
    // Since the element is const, looking up a missing "points" yields null, of size 0, and
    // doesn't add the member.
    EXPECT_EQ(one["points"].size(), c.points);
    if (c.points) {
      // The last listed point shows that the list starts at place 0 and keeps its order: with a
      // count of 3 it is point 2, which holds (3, -3).
      EXPECT_EQ(JsonWrite(one["points"][c.points - 1]),
                "{\"x\":" + std::to_string(c.points) + ",\"y\":-" + std::to_string(c.points) + "}\n");
    }
  }
}

TEST(IntrusionDetection, WritesThePointsBelowTheNewCountAndKeepsTheOthers) {
  const Bytes before = Polygon(16);
  const Json::Value twoPoints = J(R"([{"x":100,"y":4294967295},{"x":-7,"y":8}])");
  // The new count, not the length of the list, decides how many places are written. With a count
  // of 3 and two points given, place 2 becomes (0, 0) and place 3 keeps its (4, -4); with a count
  // of 0 the given points are ignored. The y of 4294967295 is stored as -1.
  const struct {
    int32_t total;
    std::vector<std::pair<int32_t, int32_t>> written;  // points 0.. as the write leaves them
  } cases[] = {
      {0, {}},
      {3, {{100, -1}, {-7, 8}, {0, 0}}},
      {4, {{100, -1}, {-7, 8}, {0, 0}, {0, 0}}},
      // A count past the 16 places stands; only the 16 points are written.
      {20,
       {{100, -1},
        {-7, 8},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    RecordDevice d(725, 725, {before}, 1);
    Json::Value element = d.Read()[0];
    element["totalPoints"] = c.total;
    element["points"] = twoPoints;
    const std::vector<Bytes> sent = d.ReadAndWrite(One(element));
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& r = sent[0];
    EXPECT_EQ(static_cast<int32_t>(le::U32(r.data(), 200, 8)), c.total);
    for (uint32_t k = 0; k < 16; ++k) {
      const bool written = k < c.written.size();
      EXPECT_EQ(static_cast<int32_t>(le::U32(r.data(), 200, 12 + 8 * k)), written ? c.written[k].first : int32_t(k + 1))
          << k;
      EXPECT_EQ(static_cast<int32_t>(le::U32(r.data(), 200, 16 + 8 * k)),
                written ? c.written[k].second : -int32_t(k + 1))
          << k;
    }
    // From byte 140 on nothing may change, although the floats there were shown and taken back in
    // between.
    EXPECT_EQ(Bytes(r.begin() + 140, r.end()), Bytes(before.begin() + 140, before.end()));
  }
}

TEST(IntrusionDetection, FloatsShowFourDecimalsAndAreTakenAsTheNearestFloat) {
  Bytes r = Polygon(0);
  PutFloat(r, 140, 2.0f);
  PutFloat(r, 144, 0.3f);
  PutFloat(r, 168, std::numeric_limits<float>::quiet_NaN());
  RecordDevice d(725, 725, {r}, 1);
  const std::string text = JsonWrite(d.Read());
  EXPECT_NE(text.find("\"imgResizeFactor\":2.0,"), std::string::npos) << text;
  // These digits are the double 0.3 written out at 17 places. The stored float merely widened to
  // double would print as 0.30000001192092896, so the text proves that the value was rounded
  // first.
  EXPECT_NE(text.find("\"minPersonConf\":0.29999999999999999,"), std::string::npos) << text;
  // JSON has no NaN, so the stored one appears as null.
  EXPECT_NE(text.find("\"minOverlapRatio\":null,"), std::string::npos) << text;

  Json::Value element = d.Read()[0];
  element["minPersonConf"] = 0.12345;
  element["minOverlapRatio"] = 1e300;  // past the floats: the infinity, no fault
  const std::vector<Bytes> sent = d.ReadAndWrite(One(element));
  ASSERT_EQ(sent.size(), 1u);
  // Rounding belongs to the read alone: the write stores 0.12345 as its nearest float, and the
  // next read shows 0.1235.
  EXPECT_EQ(FloatAt(sent[0], 144), 0.12345f);
  EXPECT_TRUE(std::isinf(FloatAt(sent[0], 168)));
  EXPECT_EQ(d.Read()[0]["minPersonConf"].asDouble(), 0.1235);
}

// The signed byte switch of the detector and meter pages: cut to its byte.
TEST(DetectorPages, EnableKeepsItsLowByteAndShowsSigned) {
  const struct {
    int pageId;
    size_t size, at;
  } pages[] = {{725, 200, 188}, {726, 80, 72}, {724, 48, 40}};
  // 256 is 0x100 and keeps only a 0 byte; -1 keeps 0xFF, which reads back as -1. The last two rows
  // are the ends of a signed byte and return unchanged.
  const struct {
    int64_t value;
    uint8_t stored;
    int shown;
  } values[] = {{256, 0, 0}, {-1, 0xFF, -1}, {127, 0x7F, 127}, {-128, 0x80, -128}};
  for (const auto& p : pages)
    for (const auto& v : values) {
      SCOPED_TRACE(std::to_string(p.pageId) + " Enable " + std::to_string(v.value));
      RecordDevice d(p.pageId, static_cast<uint32_t>(p.pageId), {Sized(p.size)}, 1);
      Json::Value element = d.Read()[0];
      element["Enable"] = static_cast<Json::Int64>(v.value);
      const std::vector<Bytes> sent = d.ReadAndWrite(One(element));
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0][p.at], v.stored);
      EXPECT_EQ(d.Read()[0]["Enable"].asInt(), v.shown);
    }
}

// Values shown at 32 bits are taken back whichever way they were shown;
// beyond 32 bits a value is refused and nothing is sent.
TEST(DetectorPages, ThirtyTwoBitValuesAreTakenSignedOrUnsigned) {
  const struct {
    int pageId;
    size_t size, at;
    const char* key;
  } fields[] = {{725, 200, 152, "bgsUpdataFactor"}, {726, 80, 24, "nSkipFrames"}};
  for (const auto& f : fields)
    for (int64_t value : {int64_t{-1}, int64_t{4294967295}, int64_t{-2147483648}, int64_t{4294967296}}) {
      SCOPED_TRACE(std::string(f.key) + " " + std::to_string(value));
      RecordDevice d(f.pageId, static_cast<uint32_t>(f.pageId), {Sized(f.size)}, 1);
      Json::Value element = d.Read()[0];
      element[f.key] = static_cast<Json::Int64>(value);
      const bool fits = value < 4294967296;
      const std::vector<Bytes> sent = d.ReadAndWrite(One(element), fits ? ParamResultDone : ParamResultFailed);
      if (!fits) {
        EXPECT_TRUE(sent.empty());
        continue;
      }
      ASSERT_EQ(sent.size(), 1u);
      // The cast wraps modulo 2^32, so -2147483648 is expected as 0x80000000.
      EXPECT_EQ(le::U32(sent[0].data(), f.size, f.at), static_cast<uint32_t>(value));
    }
}

}  // namespace
