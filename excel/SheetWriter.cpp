/*
 * Turns a sheet's cell map into a workbook or CSV file. Both writers fill a temporary file next to
 * the target and finish through Replace, which renames it into place. On failure they remove the
 * temporary file, describe the problem in error and return false.
 */
#include "excel/SheetWriter.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/Text.h"

namespace {
// A temporary file beside the target, renamed over it when complete.
std::string TemporaryBeside(const std::string& hostPath) {
  // The process id keeps two processes apart, and the counter two saves within one process.
  static std::atomic<int> counter{0};
  return hostPath + ".~kx" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

bool Replace(const std::string& temporary, const std::string& hostPath, std::string* error) {
  std::error_code ec;
  // The rename stays within one folder, so it can replace an existing target in a single step.
  std::filesystem::rename(temporary, hostPath, ec);
  if (!ec) return true;
  std::filesystem::remove(temporary, ec);
  *error = "cannot replace " + hostPath;
  return false;
}

std::string NumberText(double value) {
  char buf[32];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3, and 42 stays 42.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

std::string CsvField(const CellValue& value) {
  if (const auto* number = std::get_if<double>(&value)) return NumberText(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "TRUE" : "FALSE";
  const auto& text = std::get<std::u16string>(value);
  // The first call only measures. A size of 0, as for an empty text, leaves the field empty.
  int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  if (bytes.find_first_of(",\"\r\n") == std::string::npos) return bytes;
  std::string quoted = "\"";
  for (char c : bytes) {
    // A quote inside a quoted field is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}
}  // namespace

bool WriteWorkbookFile(const std::string& hostPath, const std::string& sheetName, const SheetCells& cells,
                       std::string* error) {
  // The library reports a missing folder on stderr; find it out first.
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(hostPath).parent_path();
  // A bare file name has an empty parent path, which means the current folder.
  if (!std::filesystem::is_directory(folder.empty() ? "." : folder, ec)) {
    *error = "no folder for " + hostPath;
    return false;
  }
  std::string temporary = TemporaryBeside(hostPath);
  lxw_workbook* book = workbook_new(temporary.c_str());
  if (!book) {
    *error = "cannot create " + hostPath;
    return false;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.c_str());
  lxw_error failed = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (const auto& [at, value] : cells) {
    // Leaves the loop, not the function: the workbook must still reach workbook_close to be freed.
    if (failed) break;
    // Cells count from 1 and libxlsxwriter from 0, so B2 is (2, 2) here and (1, 1) there.
    lxw_row_t row = static_cast<lxw_row_t>(at.first - 1);
    lxw_col_t col = static_cast<lxw_col_t>(at.second - 1);
    if (const auto* number = std::get_if<double>(&value))
      failed = worksheet_write_number(sheet, row, col, *number, nullptr);
    else if (const auto* flag = std::get_if<bool>(&value))
      failed = worksheet_write_boolean(sheet, row, col, *flag, nullptr);
    else if (const auto& text = std::get<std::u16string>(value); !text.empty())
      failed = worksheet_write_string(sheet, row, col, Utf8FromUtf16(text).c_str(), nullptr);
  }
  lxw_error closed = workbook_close(book);  // writes the file, frees the workbook
  if (failed || closed) {
    std::filesystem::remove(temporary, ec);
    *error = std::string("cannot write ") + hostPath + ": " + lxw_strerror(failed ? failed : closed);
    return false;
  }
  return Replace(temporary, hostPath, error);
}

bool WriteCsvFile(const std::string& hostPath, const SheetCells& cells, std::string* error) {
  int lastRow = 0, lastCol = 0;
  for (const auto& [at, value] : cells) {
    // A sheet with no cells leaves both limits at 0 and produces an empty file.
    lastRow = std::max(lastRow, at.first);
    lastCol = std::max(lastCol, at.second);
  }
  std::string text;
  // The map is sorted by row and then column, the order in which the loops run, so one iterator
  // meets each cell in turn.
  auto it = cells.begin();
  for (int r = 1; r <= lastRow; ++r) {
    for (int c = 1; c <= lastCol; ++c) {
      if (c > 1) text += ',';
      if (it != cells.end() && it->first == std::make_pair(r, c)) text += CsvField((it++)->second);
    }
    text += "\r\n";
  }
  std::string temporary = TemporaryBeside(hostPath);
  FILE* f = std::fopen(temporary.c_str(), "wbe");
  if (!f) {
    *error = "cannot create " + hostPath;
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Closing flushes buffered bytes and can fail too. It comes first in the expression so that the
  // file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    *error = "cannot write " + hostPath;
    return false;
  }
  return Replace(temporary, hostPath, error);
}
