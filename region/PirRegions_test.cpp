// The PIR editor's detection area: the JSON it loads and gives back, six
// clicks that draw it, its check box, and vertex and body drags kept inside
// the picture.
#include "region/PirRegions.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "platform/Cursor.h"
#include "testing/JsonTestSupport.h"

namespace {

constexpr SIZE kPirClient{704, 576};  // client and reference space agree
constexpr POINT kHexagon[6] = {{200, 100}, {300, 100}, {350, 200}, {300, 300}, {200, 300}, {150, 200}};
constexpr const char* kHexagonJson =
    R"({"DetectArea":[{"x":200,"y":100},{"x":300,"y":100},{"x":350,"y":200},{"x":300,"y":300},{"x":200,"y":300},{"x":150,"y":200}],)";

void Click(PirRegions& pir, POINT p) {
  pir.Move(kPirClient, p);
  pir.Press(kPirClient, p, p);
  pir.Release(kPirClient, p);
}

TEST(PirRegions, RoundTrips) {
  struct Case {
    const char* load;
    std::string read;
  } cases[] = {
      {R"({"MotionMode":2,"DetectArea":[{"x":200,"y":100},{"x":300,"y":100},{"x":350,"y":200},{"x":300,"y":300},{"x":200,"y":300},{"x":150,"y":200}],"Select":[true]})",
       std::string(kHexagonJson) + R"("Select":[1],"VideoHeight":576,"VideoWidth":704})" + "\n"},
      // A first point at (0, 0) loads an empty area.
      {R"({"MotionMode":2,"DetectArea":[{"x":0,"y":0},{"x":300,"y":100}],"Select":[1]})",
       R"({"DetectArea":[{"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0}],"Select":[1],"VideoHeight":576,"VideoWidth":704})"
       "\n"},
      {R"({"MotionMode":2,"RuleNum":9,"DetectArea":"none","VideoWidth":1920})",
       R"({"DetectArea":[{"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0}],"Select":[0],"VideoHeight":576,"VideoWidth":704})"
       "\n"},
      {R"({"MotionMode":0,"RectRegion":{"MotionNum":[1],"Rect":[{"x":1,"y":2,"w":3,"h":4}]}})",
       R"({"RectRegion":{"MotionNum":[1,0,0,0],"Rect":[{"Select":0,"h":4,"w":3,"x":1,"y":2},{"Select":0,"h":0,"w":0,"x":0,"y":0},{"Select":0,"h":0,"w":0,"x":0,"y":0},{"Select":0,"h":0,"w":0,"x":0,"y":0}]}})"
       "\n"},
      {R"({"MotionMode":7})", "{}\n"},
  };
  for (const Case& c : cases) {
    PirRegions pir;
    pir.Load(Parse(c.load));
    EXPECT_EQ(JsonWrite(pir.Regions()), c.read) << c.load;
  }
}

TEST(PirRegions, SixClicksDrawTheHexagon) {
  PirRegions pir;
  pir.Load(Parse(R"({"MotionMode":2,"RuleNum":3})"));  // drawn into the shown slot all the same
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      pir.Move(kPirClient, {kHexagon[i].x - 20, kHexagon[i].y});  // the rubber vertex follows
      EXPECT_EQ(pir.m_DetectAreas[0].vertices[i].bProvisional, 1) << i;
    }
    Click(pir, kHexagon[i]);
    EXPECT_EQ(pir.m_DetectAreas[0].bComplete, i == 5) << i;
  }
  EXPECT_EQ(JsonWrite(pir.Regions()),
            std::string(kHexagonJson) + R"("Select":[0],"VideoHeight":576,"VideoWidth":704})" + "\n");
  EXPECT_FALSE(pir.m_bDragging);
  // A press while the complete area is not selected starts nothing.
  Click(pir, {500, 500});
  EXPECT_FALSE(pir.m_bDragging);
  EXPECT_EQ(pir.m_DetectAreas[0].vertices[0].x, 200);
}

TEST(PirRegions, TheCheckBoxSelectsAndTheDragsKeepInside) {
  PirRegions pir;
  pir.Load(Parse(std::string(R"({"MotionMode":2,)") + (kHexagonJson + 1) + R"("Select":[false]})"));
  const RECT check = pir.CheckBoxFor(kPirClient);
  EXPECT_EQ(check, (RECT{200, 100, 215, 115}));
  Click(pir, {205, 105});
  EXPECT_EQ(pir.m_DetectAreas[0].bSelect, 1);
  Click(pir, {205, 105});
  EXPECT_EQ(pir.m_DetectAreas[0].bSelect, 0);
  Click(pir, {205, 105});

  // A vertex: the cursor 207, and only that vertex moves.
  EXPECT_EQ(pir.Move(kPirClient, {352, 201}), kPirVertexCursor);
  pir.Press(kPirClient, {352, 201}, {352, 201});
  pir.Move(kPirClient, {362, 211});
  pir.Release(kPirClient, {362, 211});
  EXPECT_EQ(pir.m_DetectAreas[0].vertices[2].x, 360);
  EXPECT_EQ(pir.m_DetectAreas[0].vertices[2].y, 210);
  EXPECT_EQ(pir.m_DetectAreas[0].vertices[1].x, 300);

  // The body: the cursor 208, all six move, never to 0 or below.
  EXPECT_EQ(pir.Move(kPirClient, {250, 200}), kPirBodyCursor);
  pir.Press(kPirClient, {250, 200}, {250, 200});
  pir.Move(kPirClient, {150, 150});  // by (-100, -50): vertex 5 would reach x 50, fine
  pir.Move(kPirClient, {0, 150});    // by (-150, 0): vertex 5 would reach x -100
  pir.Release(kPirClient, {0, 150});
  EXPECT_EQ(pir.m_DetectAreas[0].vertices[0].x, 100);
  EXPECT_EQ(pir.m_DetectAreas[0].vertices[0].y, 50);
  EXPECT_EQ(pir.m_DetectAreas[0].vertices[5].x, 50);
  EXPECT_EQ(pir.Move(kPirClient, {600, 500}), IDC_ARROW);

  // A vertex dragged to the edge stops before x 0.
  EXPECT_EQ(pir.Move(kPirClient, {50, 150}), kPirVertexCursor);
  pir.Press(kPirClient, {50, 150}, {50, 150});
  pir.Move(kPirClient, {1, 150});
  pir.Move(kPirClient, {0, 150});
  pir.Release(kPirClient, {0, 150});
  EXPECT_EQ(pir.m_DetectAreas[0].vertices[5].x, 1);
}

}  // namespace
