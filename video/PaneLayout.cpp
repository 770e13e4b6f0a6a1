/*
 * Looks a window count up in two constant tables and turns the match into pane rectangles. The
 * plain grids are tried first and go straight to CalcGridLayout. A merged layout first has
 * CalcGridLayout fill a scratch grid, then makes each pane from the corners of two of its cells.
 */
#include "video/PaneLayout.h"

namespace {

// A merged pane: the block of base cells from `first` (its top-left cell)
// to `last` (its bottom-right cell); a single cell has first == last.
struct Block {
  int first, last;
};

// `count` must match the filled blocks, since the rest of the array is zeros and would read as
// cell 0. `grid` may be at most 5, because CalcSplitLayout keeps its base cells in an array of 25.
struct MergedLayout {
  int windows;
  int kind;  // -1: any
  int grid;  // base grid side
  int count;
  Block blocks[14];
};

// Output order is the order of the blocks.
constexpr MergedLayout kMerged[] = {
    {6, -1, 3, 6, {{0, 4}, {2, 2}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}},
    {8, -1, 4, 8, {{0, 10}, {3, 3}, {7, 7}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}}},
    {10, 0, 5, 10, {{0, 18}, {4, 4}, {9, 9}, {14, 14}, {19, 19}, {20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}}},
    {10, 1, 4, 10, {{0, 5}, {2, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}}},
    {13,
     0,
     5,
     13,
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
     4,
     13,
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
     -1,
     5,
     14,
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

struct Grid {
  int windows, rows, cols;
};
constexpr Grid kGrids[] = {{1, 1, 1},  {4, 2, 2},  {9, 3, 3},  {16, 4, 4}, {25, 5, 5},
                           {36, 6, 6}, {49, 7, 7}, {64, 8, 8}, {12, 3, 4}, {20, 4, 5}};

}  // namespace

int Gcd(int a, int b) {
  while (b != 0) {
    int r = a % b;
    a = b;
    b = r;
  }
  return a;
}

int CalcGridLayout(int spacing, int rows, int cols, RECT* out, RECT area) {
  // Dividing instead of multiplying keeps rows * cols within 0x7FFF without overflowing in the
  // test itself; cols is known to be positive by then.
  if (rows <= 0 || cols <= 0 || rows > 0x7FFF / cols) return 0;
  // The gaps come off before the division: 1000 wide with 3 columns and spacing 3 leaves 994, so w
  // is 331 and rw is 1.
  const int spanW = area.right - area.left - spacing * (cols - 1);
  const int spanH = area.bottom - area.top - spacing * (rows - 1);
  const int w = spanW / cols, rw = spanW % cols;
  const int h = spanH / rows, rh = spanH % rows;
  for (int i = 0; i < rows * cols; ++i) {
    const int c = i % cols, r = i / cols;
    RECT& cell = out[i];
    cell.left = area.left + (w + spacing) * c;
    cell.top = area.top + (h + spacing) * r;
    cell.right = cell.left + w + (c == cols - 1 ? rw : 0);
    cell.bottom = cell.top + h + (r == rows - 1 ? rh : 0);
  }
  return rows * cols;
}

void CalcSplitLayout(RECT* out, int layoutKind, RECT area, int windows, int spacing, int sixAsGrid) {
  if (windows == 6 && sixAsGrid == 6) {
    CalcGridLayout(spacing, 2, 3, out, area);
    return;
  }
  for (const Grid& g : kGrids)
    if (g.windows == windows) {
      CalcGridLayout(spacing, g.rows, g.cols, out, area);
      return;
    }
  for (const MergedLayout& m : kMerged) {
    // A kind of -1 accepts any layoutKind; the others must match exactly, so 10 windows of kind 2
    // fall through and leave `out` untouched.
    if (m.windows != windows || (m.kind >= 0 && m.kind != layoutKind)) continue;
    RECT base[25];
    CalcGridLayout(spacing, m.grid, m.grid, base, area);
    for (int i = 0; i < m.count; ++i) {
      const RECT& from = base[m.blocks[i].first];
      const RECT& to = base[m.blocks[i].last];
      // The gaps inside a block become part of the pane: {0, 4} on a 3 x 3 base covers cells 0, 1,
      // 3 and 4.
      out[i] = RECT{from.left, from.top, to.right, to.bottom};
    }
    return;
  }
}

int PageCount(int panes, int perPage) {
  if (perPage <= 0) return 0;
  const int g = Gcd(perPage, panes % perPage);
  // This is the least common multiple of both numbers, divided by perPage: 18 panes at 9 give 18 /
  // 9 = 2, and 9 panes at 4 give 36 / 4 = 9.
  return g == 0 ? 0 : perPage * panes / g / perPage;
}
