#include "control/ExcelTable.h"

#include <cstdio>
#include <tuple>

#include "common/Json.h"

namespace {
// Missing keys give an empty text; numbers and booleans their JSON text.
std::string CellText(const Json::Value& row, const std::string& key) {
  if (!row.isObject()) return {};
  const Json::Value* v = row.find(key.data(), key.data() + key.size());
  if (!v || v->isNull() || v->isArray() || v->isObject()) return {};
  if (v->isString()) return v->asString();
  std::string text = JsonWrite(*v);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The key of column `col` (from 1) in the plain layouts.
std::string PlainKey(int type, int col, int cols) {
  static const char* const kLogKeys[] = {"time", "oper", "info"};
  static const char* const kRecordKeys[] = {"ch", "type", "time", "oper", "rec", "ip"};
  if (type == 1) return kLogKeys[std::min(col, 3) - 1];
  if (type == 2) return kRecordKeys[std::min(col, 6) - 1];
  return col == cols ? "num" : "time";
}

struct Placed {
  int row, col;       // sheet cell
  std::size_t index;  // row object
  std::string key;
};

// The period summary: row objects 0 .. fileRow-2 and value columns
// 1 .. fileCol-1; the last row object and the last value column ("summary")
// move to the table's last row and column, leaving the one before empty.
std::vector<Placed> SummaryLayout(int fileRow, int fileCol, std::size_t available) {
  std::vector<Placed> placed;
  int usedRows = fileRow - 1, valueCols = fileCol - 1;
  for (int i = 0; i < usedRows && static_cast<std::size_t>(i) < available; ++i) {
    int row = i == usedRows - 1 ? fileRow : i + 1;
    for (int y = 1; y <= valueCols; ++y) {
      if (y == valueCols) placed.push_back({row, fileCol, std::size_t(i), "summary"});
      else if (y == 1) placed.push_back({row, y, std::size_t(i), "starttime"});
      else if (y == 2) placed.push_back({row, y, std::size_t(i), "endtime"});
      else placed.push_back({row, y, std::size_t(i), std::to_string(y - 3)});
    }
  }
  return placed;
}
}  // namespace

ExcelTable GatherExcelTable(const Json::Value& fileData, int fileRow, int fileCol, int excelType) {
  std::size_t available = fileData.isArray() ? fileData.size() : 0;
  std::vector<Placed> placed;
  if (excelType == 3) {
    placed = SummaryLayout(fileRow, fileCol, available);
  } else {
    for (int r = 1; r <= fileRow && static_cast<std::size_t>(r) <= available; ++r)
      for (int c = 1; c <= fileCol; ++c) placed.push_back({r, c, std::size_t(r - 1), PlainKey(excelType, c, fileCol)});
  }
  ExcelTable table;
  table.cols = fileCol;
  for (const auto& p : placed) table.rows = std::max(table.rows, p.row);
  table.cells.resize(static_cast<std::size_t>(table.rows) * table.cols);
  for (const auto& p : placed)
    table.cells[static_cast<std::size_t>(p.row - 1) * table.cols + (p.col - 1)] =
        CellText(fileData[static_cast<Json::ArrayIndex>(p.index)], p.key);
  return table;
}

std::string ExcelRangeText(int cols, int rows) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%i:%c%i", 'A', 1, static_cast<char>('A' + cols - 1), rows);
  return text;
}
