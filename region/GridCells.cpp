/*
 * Maps pixels to grid cells and keeps the cells through load, save and drag. Cells are numbered
 * row by row, i = row * cols + col, in the hit test, the bit array and the drag alike. A drag is
 * Press, then Drag for the moves, then EndDrag; the visited marks they share keep a cell from
 * being inverted twice.
 */
#include "region/GridCells.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "common/JsonRead.h"

namespace {

// The band k - 1 whose boundary k is the first beyond `v`; -1 when none.
int BandAt(float cell, int count, int v) {
  // A negative v already lies below boundary 0, so it gives -1 as well.
  for (int k = 0; k <= count; ++k)
    if (GridLine(cell, k) > v) return k - 1;
  return -1;
}

// A null member keeps the current size and an unreadable one gives nullopt; the clamp keeps the
// cast within int.
std::optional<int> SizeMember(const Json::Value& data, const char* key, int current) {
  const Json::Value& v = JsonMember(data, key);
  if (v.isNull()) return current;
  auto n = JsonAsUInt32(v);
  if (!n) return std::nullopt;
  return static_cast<int>(std::min<std::uint32_t>(*n, 0x7FFFFFFF));
}

}  // namespace

int GridLine(float cell, int k) { return static_cast<int>(cell * static_cast<float>(k) + 0.5f); }

int GridCellAt(SIZE client, int columns, int rows, POINT point) {
  if (columns <= 0 || rows <= 0) return -1;
  const float w = static_cast<float>(client.cx) / static_cast<float>(columns);
  const float h = static_cast<float>(client.cy) / static_cast<float>(rows);
  const int row = BandAt(h, rows, point.y);
  const int col = BandAt(w, columns, point.x);
  if (row < 0 || col < 0) return -1;
  return row * columns + col;
}

bool CellGrid::Load(const Json::Value& data, const char* bitsKey) {
  auto r = SizeMember(data, "MbRow", rows);
  auto c = SizeMember(data, "MbCol", cols);
  // Both sizes are checked before either is stored, so a good row count with a bad column count
  // changes nothing.
  if (!r || !c || *r < 1 || *r > kGridMaxRows || *c < 1 || *c > kGridMaxCols) return false;
  rows = *r;
  cols = *c;
  const Json::Value& bits = JsonMember(data, bitsKey);
  // The new size is already taken here; without an array the cells keep their old values.
  if (!bits.isArray()) return true;
  for (int i = 0; i < rows * cols; ++i) {
    const Json::Value::ArrayIndex at = static_cast<Json::Value::ArrayIndex>(i / 8);
    const std::uint32_t byte = at < bits.size() ? JsonAsUInt32(bits[at]).value_or(0) : 0;
    cells[i / cols][i % cols] = (byte >> (i % 8)) & 1;
  }
  return true;
}

Json::Value CellGrid::Bits() const {
  std::uint8_t bytes[kGridBytes] = {};
  for (int i = 0; i < rows * cols; ++i)
    if (cells[i / cols][i % cols]) bytes[i / 8] |= static_cast<std::uint8_t>(1 << (i % 8));
  Json::Value out(Json::arrayValue);
  for (std::uint8_t b : bytes) out.append(b);
  return out;
}

bool CellGrid::Press(SIZE client, POINT point) {
  const int i = GridCellAt(client, cols, rows, point);
  if (i < 0) return false;
  cells[i / cols][i % cols] ^= 1;
  // Marks of an earlier drag go first, then the pressed cell is marked, or the first Drag across
  // it would invert it back.
  std::memset(visited, 0, sizeof visited);
  visited[i / cols][i % cols] = 1;
  return true;
}

void CellGrid::Drag(SIZE client, POINT start, POINT point) {
  const int a = GridCellAt(client, cols, rows, start);
  const int b = GridCellAt(client, cols, rows, point);
  if (a < 0 || b < 0 || a == b) return;
  const int r0 = std::min(a / cols, b / cols), r1 = std::max(a / cols, b / cols);
  const int c0 = std::min(a % cols, b % cols), c1 = std::max(a % cols, b % cols);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (!visited[r][c]) {
        cells[r][c] ^= 1;
        visited[r][c] = 1;
      }
}

void CellGrid::EndDrag() { std::memset(visited, 0, sizeof visited); }
