// Where the video panes of one page go: pure integer arithmetic on
// rectangles, no window, no allocation, no state. The live-view grid and the
// playback manager lay their pages out with these, and the grid finds the
// pane under a dropped drag with them.
//
// Rectangles are client coordinates, right and bottom exclusive. The area is
// already shrunk by the caller's outer border; `spacing` is the gap between
// neighbouring panes. Output arrays hold at least as many rectangles as the
// page has windows (64 is the most a split mode uses).
#pragma once
#include "platform/WinTypes.h"

// Euclid: Gcd(a, 0) is a. The sign follows the C remainder; callers pass
// non-negative values.
int Gcd(int a, int b);

// rows x cols equal cells, row by row; the last column is wider and the last
// row taller by the division's remainders, so the outer cells end on the
// area's right and bottom. Returns rows * cols; 0, writing nothing, when that
// is not positive. Sizes are not clamped: a small area gives empty or
// negative cells.
int CalcGridLayout(int spacing, int rows, int cols, RECT* out, RECT area);

// One rectangle per window of a page of `windows` windows: plain grids for
// 1, 4, 9, 16, 25, 36, 49, 64, 12 (3 x 4), 20 (4 x 5) and 6 when
// `sixAsGrid` is 6 (2 x 3); merged layouts for 6, 8, 10, 13 and 14, where
// `layoutKind` (0 or 1) chooses between the two arrangements of 10 and 13.
// Any other count, or another kind for 10 and 13, writes nothing.
void CalcSplitLayout(RECT* out, int layoutKind, RECT area, int windows, int spacing, int sixAsGrid);

// Pages needed for `panes` panes at `perPage` a page, as the windows count
// them; 0 for a page size that is not positive.
int PageCount(int panes, int perPage);
