// A rectangle of cells in A1 notation.
#pragma once
#include <optional>
#include <string>
#include <string_view>

constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;  // A to XFD

struct CellRange {
  int firstRow = 1, firstCol = 1, lastRow = 1, lastCol = 1;  // from 1, first <= last
  bool operator==(const CellRange&) const = default;
  long long CellCount() const { return static_cast<long long>(lastRow - firstRow + 1) * (lastCol - firstCol + 1); }
};

// "B2", "A1:F3", "$A$1:$F$3" (letters in either case); nullopt for anything
// else or a cell outside the sheet.
std::optional<CellRange> ParseCellRange(std::u16string_view text);
// "A", "Z", "AA", ... for columns from 1.
std::string ColumnName(int col);
