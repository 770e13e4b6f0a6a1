// The table an export writes: which text goes into which cell for each
// layout ("ExcelType") of the page's row objects.
#pragma once
#include <json/json.h>

#include <optional>
#include <string>
#include <vector>

// The largest "FileRow" an export accepts: the rows of one worksheet.
constexpr int kMaxExcelRows = 1048576;
constexpr int kMaxExcelColumns = 26;  // single column letters A to Z

struct ExcelTable {
  int rows = 1;  // the rows the array covers: up to the last row that holds a row object's text
  int cols = 1;
  std::vector<std::optional<std::string>> cells;                  // row-major; nullopt stays an empty cell
  const std::optional<std::string>& At(int row, int col) const {  // from 1
    return cells[static_cast<std::size_t>(row - 1) * cols + (col - 1)];
  }
};

// `fileRow` in 1..kMaxExcelRows and `fileCol` in 1..kMaxExcelColumns.
// Rows whose row object lies beyond `fileData` hold nothing, so the table
// stops at the last row that has one.
ExcelTable GatherExcelTable(const Json::Value& fileData, int fileRow, int fileCol, int excelType);
// "A1:<column letter><rows>".
std::string ExcelRangeText(int cols, int rows);
