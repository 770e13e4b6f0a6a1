/*
 * Finds the sizing handle under a point; the first match in the given order wins, which matters
 * where boxes overlap.
 */
#include "region/SizingHandles.h"

#include "region/RegionGeometry.h"

RECT SizingHandleBox(const RECT& r, int edges, int tx, int ty) {
  // With left 100 and tx 5, a left handle spans 95 to 105 and a top handle starts at 105.
  const int x0 = edges & kSizeLeft ? r.left - tx : edges & kSizeRight ? r.right - tx : r.left + tx;
  const int x1 = edges & kSizeLeft ? r.left + tx : edges & kSizeRight ? r.right + tx : r.right - tx;
  const int y0 = edges & kSizeTop ? r.top - ty : edges & kSizeBottom ? r.bottom - ty : r.top + ty;
  const int y1 = edges & kSizeTop ? r.top + ty : edges & kSizeBottom ? r.bottom + ty : r.bottom - ty;
  return RECT{x0, y0, x1, y1};
}

const SizingHandle* SizingHandleAt(const SizingOrder& order, const RECT& r, POINT p, int tx, int ty) {
  for (const SizingHandle& h : order)
    if (BoxContains(SizingHandleBox(r, h.edges, tx, ty), p)) return &h;
  return nullptr;
}
