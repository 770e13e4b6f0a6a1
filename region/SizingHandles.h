// The eight sizing handles of a rectangle the user resizes with the mouse:
// its four corners and four edges, each with the stock cursor it shows. The
// privacy-mask and one-rectangle editors try them in two orders: one for
// the cursor over the rectangle, another for the sides a drag moves.
#pragma once
#include "platform/Cursor.h"
#include "platform/Gdi.h"

enum SizingEdge { kSizeLeft = 1, kSizeTop = 2, kSizeRight = 4, kSizeBottom = 8 };

struct SizingHandle {
  int edges;   // the sides it moves
  int cursor;  // a stock cursor id
};

constexpr int kSizingHandles = 8;
using SizingOrder = SizingHandle[kSizingHandles];

inline constexpr SizingOrder kSizingCursorOrder = {
    {kSizeLeft | kSizeTop, IDC_SIZENWSE},
    {kSizeRight | kSizeBottom, IDC_SIZENWSE},
    {kSizeRight | kSizeTop, IDC_SIZENESW},
    {kSizeLeft | kSizeBottom, IDC_SIZENESW},
    {kSizeLeft, IDC_SIZEWE},
    {kSizeRight, IDC_SIZEWE},
    {kSizeTop, IDC_SIZENS},
    {kSizeBottom, IDC_SIZENS},
};
inline constexpr SizingOrder kSizingDragOrder = {
    {kSizeLeft, IDC_SIZEWE},
    {kSizeRight, IDC_SIZEWE},
    {kSizeTop, IDC_SIZENS},
    {kSizeBottom, IDC_SIZENS},
    {kSizeLeft | kSizeTop, IDC_SIZENWSE},
    {kSizeRight | kSizeTop, IDC_SIZENESW},
    {kSizeLeft | kSizeBottom, IDC_SIZENESW},
    {kSizeRight | kSizeBottom, IDC_SIZENWSE},
};

// The handle's box: `tx` and `ty` either side of the sides it moves, and
// along a side between the corners' boxes.
RECT SizingHandleBox(const RECT& r, int edges, int tx, int ty);
// The first handle of `order` whose box holds `p` (right and bottom
// excluded), or null.
const SizingHandle* SizingHandleAt(const SizingOrder& order, const RECT& r, POINT p, int tx, int ty);
