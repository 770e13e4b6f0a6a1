// The cell grid of the motion, PIR and privacy-mask editors: its size, its
// cells, the cells a drag has already inverted, and the 200-byte bit array
// in which the page carries it ("BlockRegion", "regionSonix").
#pragma once
#include <json/json.h>

#include <cstdint>

#include "platform/Gdi.h"

constexpr int kGridMaxRows = 36;
constexpr int kGridMaxCols = 44;
constexpr int kGridBytes = 200;

// The cell of a grid of `columns` x `rows` laid over a client area of
// `client` under the point, row-major; -1 outside every cell.
int GridCellAt(SIZE client, int columns, int rows, POINT point);

// Boundary k of a grid whose cells measure `cell` pixels (single precision,
// as the grid is drawn and hit).
int GridLine(float cell, int k);

struct CellGrid {
  int cols = 15;
  int rows = 15;
  std::uint8_t cells[kGridMaxRows][kGridMaxCols] = {};
  std::uint8_t visited[kGridMaxRows][kGridMaxCols] = {};

  bool Cell(int r, int c) const { return cells[r][c] != 0; }

  // "MbRow", "MbCol" and then the bits under `bitsKey` of `data`. A size
  // outside 1..36 x 1..44 (or one that is no number) is refused whole: the
  // size and the cells stay as they are, since the cells have no room for
  // it. Answers whether the size was taken.
  bool Load(const Json::Value& data, const char* bitsKey);
  // The cells as 200 numbers, cell i at bit i mod 8 of byte i / 8.
  Json::Value Bits() const;

  // A drag over the cells. Press inverts the cell under the point and
  // answers whether there was one (the editor then confines the cursor).
  bool Press(SIZE client, POINT point);
  // Inverts each cell of the rectangle spanned by the cells under `start`
  // and `point` that this drag has not inverted yet.
  void Drag(SIZE client, POINT start, POINT point);
  void EndDrag();
};
