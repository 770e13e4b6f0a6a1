// Fisheye view markers: set from the page, hit, moved and reported.
#include "video/PaneMarkers.h"

#include <gtest/gtest.h>

#include "common/JsonRead.h"

namespace {

// Five entries with x from -100 to 100 in steps of 50, one more than there are records, so Set
// also has to stop at its limit.
Json::Value Positions(int channel) {
  Json::Value v(Json::objectValue);
  v["Channel"] = channel;
  for (int i = 0; i < 5; ++i) {
    Json::Value o(Json::objectValue);
    o["x"] = -100 + 50 * i;
    o["y"] = 0;
    o["w"] = 400;
    if (i != 2) o["h"] = 300;   // a missing key counts as 0
    if (i == 3) o["y"] = 1e30;  // so does a number beyond 32 bits
    v["posArr"].append(o);
  }
  return v;
}

TEST(PaneMarkers, SetFlagsByChannel) {
  struct Case {
    Json::Value positions;
    bool set;
    std::array<int, 4> flags;
  } cases[] = {
      {Positions(0), true, {1, 1, 1, 1}},
      {Positions(2), true, {0, 0, 1, 0}},
      {Positions(4), true, {0, 0, 0, 0}},
      {Json::Value(Json::objectValue), false, {0, 0, 0, 0}},
      {[] {
         // Only Channel is taken out, so posArr is still there and the refusal hangs on the one
         // missing key.
         Json::Value v = Positions(1);
         v.removeMember("Channel");
         return v;
       }(),
       false,
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // A new object for each case, so editing and flags cannot carry over from the case before.
    PaneMarkers m;
    EXPECT_EQ(c.set, m.Set(c.positions));
    EXPECT_EQ(c.set, m.m_editing);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.flags[i], m.m_records[i].flag) << i;
  }
  PaneMarkers m;
  m.Set(Positions(0));
  EXPECT_EQ(-50, m.m_records[1].x);
  EXPECT_EQ(0, m.m_records[2].h);
  EXPECT_EQ(0, m.m_records[3].y);
}

TEST(PaneMarkers, CentresHitsAndMoves) {
  PaneMarkers m;
  m.Set(Positions(0));
  POINT c{};
  // x = -50 on 400: (-50 + 200) / 400 of 200 = 75; y = 0: the middle.
  ASSERT_TRUE(PaneMarkers::Centre(m.m_records[1], 200, 150, c));
  EXPECT_EQ(75, c.x);
  EXPECT_EQ(75, c.y);
  EXPECT_FALSE(PaneMarkers::Centre(m.m_records[2], 200, 150, c)) << "h 0 stops the formula";
  EXPECT_FALSE(PaneMarkers::Centre(m.m_records[1], 0, 150, c));
  // Marker 1 is centred on 75, 75 and its square runs from 55 to 94 both ways, so 80, 70 lies
  // inside.
  EXPECT_EQ(1, m.HitTest({80, 70}, 200, 150));
  EXPECT_EQ(-1, m.HitTest({5, 5}, 200, 150));

  m.StartMove(1, {80, 70});
  // 20 of 200 pixels on a width of 400 is 40 units, and 10 of 150 on a height of 300 is 20, added
  // because y points upwards.
  EXPECT_TRUE(m.MoveTo({100, 60}, 200, 150));  // 20 right, 10 up
  EXPECT_EQ(-50 + 40, m.m_records[1].x);
  EXPECT_EQ(20, m.m_records[1].y);
  EXPECT_FALSE(m.MoveTo({10, 60}, 200, 150)) << "too near the edge";
  EXPECT_EQ(-10, m.m_records[1].x);
  // The refused step left the cursor at 10, so this one is 20 pixels, or 40 units; counted from
  // 100 it would have gone left.
  EXPECT_TRUE(m.MoveTo({30, 60}, 200, 150)) << "from the remembered cursor";
  EXPECT_EQ(-10 + 40, m.m_records[1].x);
  m.EndMove();
  // This point is well inside the edges, so only the ended move can make it fail.
  EXPECT_FALSE(m.MoveTo({50, 60}, 200, 150));
  const Json::Value report = m.Report();
  ASSERT_EQ(4u, report["posArr"].size());
  EXPECT_EQ(30, report["posArr"][1]["x"].asInt());
}

}  // namespace
