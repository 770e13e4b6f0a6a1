/*
 * Turns A1-style text into a rectangle of cells, and a column number back into its letters.
 * ParseCellRange runs ParseCell once, or twice around a colon, over one shared position, and
 * accepts the text only when that position ends at its end.
 */
#include "excel/CellRange.h"

#include <utility>

namespace {
// One cell reference at `pos`; advances past it.
bool ParseCell(std::u16string_view text, std::size_t& pos, int* row, int* col) {
  if (pos < text.size() && text[pos] == u'$') ++pos;
  long long c = 0;
  std::size_t letters = 0;
  for (; pos < text.size(); ++pos, ++letters) {
    char16_t ch = text[pos];
    if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
    if (ch < u'A' || ch > u'Z') break;
    // Letters count from 1 to 26 with no zero, so "AA" is 1 * 26 + 1 = 27.
    c = c * 26 + (ch - u'A' + 1);
    // Checked at each letter, so a long run of letters cannot overflow c.
    if (c > kSheetColumns) return false;
  }
  if (letters == 0) return false;
  if (pos < text.size() && text[pos] == u'$') ++pos;
  long long r = 0;
  std::size_t digits = 0;
  for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos, ++digits) {
    r = r * 10 + (text[pos] - u'0');
    if (r > kSheetRows) return false;
  }
  if (digits == 0 || r < 1) return false;
  *row = static_cast<int>(r);
  *col = static_cast<int>(c);
  return true;
}
}  // namespace

std::optional<CellRange> ParseCellRange(std::u16string_view text) {
  CellRange range;
  std::size_t pos = 0;
  if (!ParseCell(text, pos, &range.firstRow, &range.firstCol)) return std::nullopt;
  range.lastRow = range.firstRow;
  range.lastCol = range.firstCol;
  if (pos < text.size() && text[pos] == u':') {
    ++pos;
    if (!ParseCell(text, pos, &range.lastRow, &range.lastCol)) return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  // Rows and columns are ordered separately: "A3:F1" becomes rows 1 to 3, columns 1 to 6.
  if (range.firstRow > range.lastRow) std::swap(range.firstRow, range.lastRow);
  if (range.firstCol > range.lastCol) std::swap(range.firstCol, range.lastCol);
  return range;
}

std::string ColumnName(int col) {
  std::string name;
  // Taking 1 off first makes up for the missing zero: 28 gives 'B' (27 % 26 = 1), then 27 / 26 = 1
  // gives 'A', so "AB".
  for (; col > 0; col = (col - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (col - 1) % 26));
  return name;
}
