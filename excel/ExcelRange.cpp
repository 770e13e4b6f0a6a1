#include "excel/ExcelRange.h"

#include <algorithm>

#include "excel/ExcelWorksheet.h"
#include "platform/SafeArray.h"

CExcelRange::CExcelRange(CExcelWorksheet* sheet, CellRange range) : m_sheet(sheet), m_range(range) {
  m_sheet->AddRef();
}

CExcelRange::~CExcelRange() { m_sheet->Release(); }

const std::vector<CDispatchObject::Member>& CExcelRange::Members() const {
  static const std::vector<Member> members = {{u"Value", kValue, DISPATCH_PROPERTYPUT}};
  return members;
}

HRESULT CExcelRange::Call(DISPID id, WORD, const std::vector<const VARIANT*>& args, VARIANT*, EXCEPINFO* excep) {
  if (id != kValue) return DISP_E_MEMBERNOTFOUND;
  if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
  return PutValue(*args[0], excep);
}

// A two-dimensional array fills the range from its first element on (rows
// first); range cells the array does not reach are left alone. Any other
// value goes into every cell of the range. Every value is checked before a
// cell changes, so a refused value leaves the sheet as it was.
HRESULT CExcelRange::PutValue(const VARIANT& value, EXCEPINFO* excep) {
  const CellRange& r = m_range;
  if (value.vt & VT_ARRAY) {
    const SAFEARRAY* a = value.parray;
    if (!a || SafeArrayGetDim(a) != 2) return Fail(excep, u"Value: the array must have two dimensions");
    LONG rowLow = 0, rowHigh = 0, colLow = 0, colHigh = 0;
    SafeArrayGetLBound(a, 1, &rowLow);
    SafeArrayGetUBound(a, 1, &rowHigh);
    SafeArrayGetLBound(a, 2, &colLow);
    SafeArrayGetUBound(a, 2, &colHigh);
    long long rows = std::min<long long>(static_cast<long long>(rowHigh) - rowLow + 1, r.lastRow - r.firstRow + 1);
    long long cols = std::min<long long>(static_cast<long long>(colHigh) - colLow + 1, r.lastCol - r.firstCol + 1);
    auto element = [&](long long i, long long j) {
      const auto& b = a->bounds;
      return &a->data[static_cast<std::size_t>(i * b[1].cElements + j)];
    };
    for (int pass = 0; pass < 2; ++pass)
      for (long long i = 0; i < rows; ++i)
        for (long long j = 0; j < cols; ++j) {
          const VARIANT* v = element(i, j);
          if (pass == 0) {
            if (!CExcelWorksheet::CanHold(*v)) return Fail(excep, u"Value: a cell cannot hold this value");
          } else {
            m_sheet->SetCell(static_cast<int>(r.firstRow + i), static_cast<int>(r.firstCol + j), *v);
          }
        }
    return S_OK;
  }
  if (r.CellCount() > 1 << 20) return Fail(excep, u"Value: range too large for one value");
  if (!CExcelWorksheet::CanHold(value)) return Fail(excep, u"Value: a cell cannot hold this value");
  for (int row = r.firstRow; row <= r.lastRow; ++row)
    for (int col = r.firstCol; col <= r.lastCol; ++col) m_sheet->SetCell(row, col, value);
  return S_OK;
}
