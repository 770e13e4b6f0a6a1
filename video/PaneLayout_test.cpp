// The pane layouts as tables: the grid arithmetic with its remainders, every
// merged arrangement, and the counts and kinds that write nothing.
#include <gtest/gtest.h>

#include "video/PaneLayout.h"

namespace {

constexpr RECT kArea{0, 0, 1000, 700};
const RECT kUntouched{-1, -1, -1, -1};

std::vector<RECT> Split(int windows, int kind, int sixFlag, RECT area = kArea, int spacing = 3) {
  std::vector<RECT> out(64, kUntouched);
  CalcSplitLayout(out.data(), kind, area, windows, spacing, sixFlag);
  return out;
}

TEST(PaneLayout, GcdAndPageCount) {
  EXPECT_EQ(Gcd(9, 0), 9);
  EXPECT_EQ(Gcd(12, 18), 6);
  EXPECT_EQ(Gcd(0, 7), 7);
  EXPECT_EQ(PageCount(18, 9), 2);
  EXPECT_EQ(PageCount(64, 16), 4);
  EXPECT_EQ(PageCount(0, 4), 0);
  EXPECT_EQ(PageCount(10, 0), 0);
}

TEST(PaneLayout, GridCellsCarryTheRemaindersInTheLastColumnAndRow) {
  RECT cells[9];
  ASSERT_EQ(CalcGridLayout(3, 3, 3, cells, kArea), 9);
  EXPECT_EQ(cells[0], (RECT{0, 0, 331, 231}));
  EXPECT_EQ(cells[1], (RECT{334, 0, 665, 231}));
  EXPECT_EQ(cells[2], (RECT{668, 0, 1000, 231}));  // 332 wide
  EXPECT_EQ(cells[6], (RECT{0, 468, 331, 700}));   // 232 high
  EXPECT_EQ(cells[8], (RECT{668, 468, 1000, 700}));
  // Offset areas keep their origin; tiny areas give empty cells, unclamped.
  CalcGridLayout(0, 1, 2, cells, RECT{10, 20, 30, 40});
  EXPECT_EQ(cells[1], (RECT{20, 20, 30, 40}));
  CalcGridLayout(10, 2, 2, cells, RECT{0, 0, 4, 4});
  EXPECT_EQ(cells[0], (RECT{0, 0, -3, -3}));
  RECT untouched[1] = {kUntouched};
  EXPECT_EQ(CalcGridLayout(3, 0, 3, untouched, kArea), 0);
  EXPECT_EQ(CalcGridLayout(3, 3, -1, untouched, kArea), 0);
  EXPECT_EQ(untouched[0], kUntouched);
}

TEST(PaneLayout, PlainGridsFollowTheWindowCount) {
  struct Case {
    int windows, rows, cols;
  } cases[] = {{1, 1, 1},  {4, 2, 2},  {9, 3, 3},  {12, 3, 4}, {16, 4, 4},
               {20, 4, 5}, {25, 5, 5}, {36, 6, 6}, {49, 7, 7}, {64, 8, 8}};
  for (auto c : cases) {
    SCOPED_TRACE(c.windows);
    std::vector<RECT> grid(64);
    CalcGridLayout(3, c.rows, c.cols, grid.data(), kArea);
    auto out = Split(c.windows, 0, 0);
    for (int i = 0; i < c.windows; ++i) EXPECT_EQ(out[i], grid[i]) << i;
    if (c.windows < 64) { EXPECT_EQ(out[c.windows], kUntouched); }
  }
}

// Every merged arrangement: window i covers base cells first..last.
TEST(PaneLayout, MergedLayoutsSpanTheirBlocks) {
  struct Case {
    int windows, kind, six, grid;
    std::vector<std::pair<int, int>> blocks;
  } cases[] = {
      {6, 0, 0, 3, {{0, 4}, {2, 2}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}},
      {8, 1, 0, 4, {{0, 10}, {3, 3}, {7, 7}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}}},
      {10, 0, 0, 5, {{0, 18}, {4, 4}, {9, 9}, {14, 14}, {19, 19}, {20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}}},
      {10, 1, 0, 4, {{0, 5}, {2, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}}},
      {13,
       0,
       0,
       5,
       {{0, 6},
        {2, 8},
        {4, 4},
        {9, 9},
        {10, 16},
        {12, 18},
        {14, 14},
        {19, 19},
        {20, 20},
        {21, 21},
        {22, 22},
        {23, 23},
        {24, 24}}},
      {13,
       1,
       0,
       4,
       {{0, 0},
        {1, 1},
        {2, 2},
        {3, 3},
        {4, 4},
        {5, 10},
        {7, 7},
        {8, 8},
        {11, 11},
        {12, 12},
        {13, 13},
        {14, 14},
        {15, 15}}},
      {14,
       0,
       0,
       5,
       {{0, 12},
        {3, 9},
        {13, 13},
        {14, 14},
        {15, 15},
        {16, 16},
        {17, 17},
        {18, 18},
        {19, 19},
        {20, 20},
        {21, 21},
        {22, 22},
        {23, 23},
        {24, 24}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.windows) + " kind " + std::to_string(c.kind));
    std::vector<RECT> base(25);
    CalcGridLayout(3, c.grid, c.grid, base.data(), kArea);
    auto out = Split(c.windows, c.kind, c.six);
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      const RECT& a = base[c.blocks[i].first];
      const RECT& b = base[c.blocks[i].second];
      EXPECT_EQ(out[i], (RECT{a.left, a.top, b.right, b.bottom})) << i;
    }
    EXPECT_EQ(out[c.blocks.size()], kUntouched);
  }
}

TEST(PaneLayout, TheEdgeCasesOfTheSplitModes) {
  // Six as a grid: two rows of three equal panes.
  auto six = Split(6, 0, 6);
  RECT grid[6];
  CalcGridLayout(3, 2, 3, grid, kArea);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(six[i], grid[i]);
  // Six otherwise: the first pane takes the top-left 2 x 2 cells and the gap between them.
  auto merged = Split(6, 0, 0);
  EXPECT_EQ(merged[0], (RECT{0, 0, 665, 465}));
  // Thirteen of kind 1: the large pane is sixth, in the centre.
  auto thirteen = Split(13, 1, 0);
  EXPECT_GT(RectWidth(thirteen[5]), 2 * RectWidth(thirteen[0]));
  // Ten of kinds 0 and 1 differ.
  EXPECT_NE(Split(10, 0, 0)[0], Split(10, 1, 0)[0]);
  // Counts and kinds that write nothing.
  for (auto [windows, kind] : {std::pair{7, 0}, {2, 0}, {3, 1}, {15, 0}, {0, 0}, {-4, 0}, {10, 2}, {13, -1}})
    EXPECT_EQ(Split(windows, kind, 0)[0], kUntouched) << windows << " kind " << kind;
}

}  // namespace
