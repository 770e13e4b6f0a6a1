// A worksheet: its cells, the ranges that address them, and saving.
#pragma once
#include <string>

#include "excel/CellRange.h"
#include "excel/DispatchObject.h"
#include "excel/SheetWriter.h"

class CExcelWorksheet : public CDispatchObject {
 public:
  explicit CExcelWorksheet(std::u16string name) : m_name(std::move(name)) {}

  // Stores `value` in a cell: texts, numbers and booleans; an empty variant
  // clears the cell. False for any other kind or a text longer than a cell
  // holds.
  bool SetCell(int row, int col, const VARIANT& value);
  static bool CanHold(const VARIANT& value);
  const SheetCells& Cells() const { return m_cells; }

  enum : DISPID { kName = 1, kRange, kSaveAs };

 protected:
  const std::vector<Member>& Members() const override;
  HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args, VARIANT* result,
               EXCEPINFO* excep) override;

 private:
  HRESULT SaveAs(const std::vector<const VARIANT*>& args, EXCEPINFO* excep);

  std::u16string m_name;
  SheetCells m_cells;
};

// The longest text a cell holds.
constexpr std::size_t kMaxCellText = 32767;
