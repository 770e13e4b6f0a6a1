// The grid's hit test, the 200-byte bit array and the drag that inverts
// each spanned cell once.
#include "region/GridCells.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "testing/JsonTestSupport.h"

namespace {

// Lists the set cells in rising order, so the expected lists must be sorted too.
std::vector<int> SetCells(const CellGrid& g) {
  std::vector<int> set;
  for (int i = 0; i < g.rows * g.cols; ++i)
    if (g.Cell(i / g.cols, i % g.cols)) set.push_back(i);
  return set;
}

// In the 4 x 3 case (399,299) is column 3 of row 2, so cell 2 * 4 + 3 = 11. With an empty client
// every boundary is 0, and none lies beyond point 0, hence -1.
TEST(GridCellAt, BoundariesRoundToTheNearestPixel) {
  struct Case {
    SIZE client;
    int cols, rows;
    POINT p;
    int cell;
  } cases[] = {
      {{704, 576}, 15, 15, {0, 0}, 0},    {{704, 576}, 15, 15, {46, 0}, 0},  // boundary 1 is trunc(46.93 + 0.5) = 47
      {{704, 576}, 15, 15, {47, 0}, 1},   {{704, 576}, 15, 15, {703, 575}, 224},
      {{704, 576}, 15, 15, {704, 0}, -1},  // the last boundary belongs to no cell
      {{704, 576}, 15, 15, {0, 576}, -1}, {{704, 576}, 15, 15, {-1, 10}, -1},
      {{704, 576}, 15, 15, {10, -1}, -1}, {{400, 300}, 4, 3, {399, 299}, 11},
      {{400, 300}, 0, 3, {10, 10}, -1},   {{400, 300}, 4, -1, {10, 10}, -1},
      {{0, 0}, 4, 3, {0, 0}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GridCellAt(c.client, c.cols, c.rows, c.p), c.cell) << c.p.x << "," << c.p.y << " of " << c.client.cx;
}

// In the first case 5 is binary 101 and sets cells 0 and 2, while 8 in byte 1 is bit 3 and sets
// cell 8 + 3 = 11. In the last, "x" reads as 0 and the 3 in byte 1 sets cells 8 and 9.
TEST(CellGrid, LoadsAndWritesTheBitArray) {
  struct Case {
    const char* data;
    std::vector<int> cells;
    std::vector<int> bytes;  // the first bytes written back; the rest are 0
  } cases[] = {
      {R"({"MbRow":3,"MbCol":4,"BlockRegion":[5,8]})", {0, 2, 11}, {5, 8, 0}},
      // A 15 x 15 grid has 225 bits: byte 28 keeps only its bit 0.
      {R"({"BlockRegion":[255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,
           255,255,255,255,255,255,255,255,255,255]})",
       {},
       {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 1,   0}},
      // Elements past the array, and of another kind, read as 0.
      {R"({"MbRow":2,"MbCol":8,"BlockRegion":["x",3]})", {8, 9}, {0, 3, 0}},
  };
  for (const Case& c : cases) {
    CellGrid g;
    EXPECT_TRUE(g.Load(Parse(c.data), "BlockRegion")) << c.data;
    // An empty list means the cells are not compared, only the bytes: the 15 x 15 case sets all
    // 225.
    if (!c.cells.empty()) { EXPECT_EQ(SetCells(g), c.cells) << c.data; }
    Json::Value bits = g.Bits();
    ASSERT_EQ(bits.size(), 200u);
    for (size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(bits[Json::ArrayIndex(i)].asInt(), c.bytes[i]) << c.data << " @" << i;
  }
}

TEST(CellGrid, TheLargestGridFitsTheArray) {
  Json::Value data;
  data["MbRow"] = 36;
  data["MbCol"] = 44;
  data["BlockRegion"] = Json::Value(Json::arrayValue);
  // 36 * 44 = 1584 cells fill 198 bytes. The 128 in byte 197 is bit 7, so cell 197 * 8 + 7 = 1583,
  // the last one.
  for (int i = 0; i < 198; ++i) data["BlockRegion"].append(i == 197 ? 128 : 0);
  CellGrid g;
  ASSERT_TRUE(g.Load(data, "BlockRegion"));
  EXPECT_EQ(SetCells(g), std::vector<int>{36 * 44 - 1});
  EXPECT_EQ(g.Bits(), [&] {
    Json::Value all = data["BlockRegion"];
    // Bits writes 200 numbers whatever the grid size, so the 198 loaded ones need two zeros to
    // compare equal.
    all.append(0);
    all.append(0);
    return all;
  }());
}

TEST(CellGrid, RefusesSizesTheCellsCannotHold) {
  for (const char* data : {R"({"MbRow":37,"BlockRegion":[255]})", R"({"MbCol":45,"BlockRegion":[255]})",
                           R"({"MbRow":0,"BlockRegion":[255]})", R"({"MbCol":-3,"BlockRegion":[255]})",
                           R"({"MbRow":"many","BlockRegion":[255]})", R"({"MbRow":1e12,"BlockRegion":[255]})"}) {
    CellGrid g;
    // A valid load first, so that a refusal is seen to keep 3 x 4 and its cells rather than the
    // defaults. It also supplies the size that a case leaves out.
    g.Load(Parse(R"({"MbRow":3,"MbCol":4,"BlockRegion":[5,8]})"), "BlockRegion");
    // If the bits were read in spite of the refusal, the 255 would set cells 0 to 7.
    EXPECT_FALSE(g.Load(Parse(data), "BlockRegion")) << data;
    EXPECT_EQ(g.rows, 3) << data;
    EXPECT_EQ(g.cols, 4) << data;
    EXPECT_EQ(SetCells(g), (std::vector<int>{0, 2, 11})) << data;
  }
}

// The press at (250,50) is cell 2 and the move to (150,150) is cell 5, so rows 0 to 1 and columns
// 1 to 2 are spanned: cells 1, 2, 5 and 6. The opposite direction spans the same block.
TEST(CellGrid, ADragInvertsEachSpannedCellOnce) {
  const SIZE client{400, 300};  // 4 x 3 cells of 100 x 100
  struct Case {
    const char* name;
    POINT press;
    std::vector<POINT> moves;
    std::vector<int> cells;
  } cases[] = {
      {"top-right to bottom-left", {250, 50}, {{150, 150}}, {1, 2, 5, 6}},
      {"top-left to bottom-right", {150, 50}, {{250, 150}}, {1, 2, 5, 6}},
      {"back and forth", {250, 50}, {{150, 150}, {250, 50}, {150, 150}, {250, 60}}, {1, 2, 5, 6}},
      {"a cell the span leaves stays inverted",
       {50, 50},
       {{350, 250}, {150, 150}},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"outside the cells nothing more", {50, 50}, {{-5, 50}, {50, 400}}, {0}},
      {"a press outside hits nothing", {450, 50}, {{50, 50}}, {}},
  };
  for (const Case& c : cases) {
    CellGrid g;
    g.rows = 3;
    g.cols = 4;
    g.Press(client, c.press);
    // The span starts at the press point for every move, not at the previous move. When the press
    // hit no cell, each Drag returns without a change.
    for (POINT p : c.moves) g.Drag(client, c.press, p);
    g.EndDrag();
    EXPECT_EQ(SetCells(g), c.cells) << c.name;
  }
}

TEST(CellGrid, ADragOverSetCellsClearsThem) {
  CellGrid g;
  g.rows = 3;
  g.cols = 4;
  g.cells[0][1] = 1;
  g.cells[1][2] = 1;
  EXPECT_TRUE(g.Press({400, 300}, {150, 50}));
  // The span is cells 1, 2, 5 and 6. Cells 1 and 6 were set and are cleared, the first by Press
  // and the second by Drag; 2 and 5 become set.
  g.Drag({400, 300}, {150, 50}, {250, 150});
  EXPECT_EQ(SetCells(g), (std::vector<int>{2, 5}));
}

}  // namespace
