// Writes a sheet's cells to a file: a workbook (.xlsx) through libxlsxwriter
// or comma-separated text. Both replace the target only once the new file is
// complete, so a failed save leaves any old file as it was.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <variant>

using CellValue = std::variant<std::u16string, double, bool>;
using SheetCells = std::map<std::pair<int, int>, CellValue>;  // (row, column) from 1

constexpr int kFileFormatCsv = 6;
constexpr int kFileFormatWorkbook = 51;

// `hostPath` is a host file path. On failure `error` says why.
bool WriteWorkbookFile(const std::string& hostPath, const std::string& sheetName, const SheetCells& cells,
                       std::string* error);
// Rows from 1 to the last used row, columns from A to the last used column;
// fields quoted when they hold a comma, a quote or a line break; CR LF line
// ends; text in the ANSI code page.
bool WriteCsvFile(const std::string& hostPath, const SheetCells& cells, std::string* error);
