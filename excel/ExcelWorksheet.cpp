/*
 * Holds the cells of a sheet in a map and serves the sheet's automation members. Call hands out
 * range objects for parsed addresses, SetCell stores a value as text, double or bool, and SaveAs
 * passes the whole map to the writer that the format number selects. CanHold alone decides what
 * may be stored and changes nothing, so it can be asked before any cell is touched.
 */
#include "excel/ExcelWorksheet.h"

#include "excel/ExcelRange.h"
#include "platform/Fs.h"

const std::vector<CDispatchObject::Member>& CExcelWorksheet::Members() const {
  static const std::vector<Member> members = {
      {u"Name", kName, DISPATCH_PROPERTYGET},
      {u"Range", kRange, DISPATCH_PROPERTYGET | DISPATCH_METHOD},
      {u"SaveAs", kSaveAs, DISPATCH_METHOD},
  };
  return members;
}

bool CExcelWorksheet::CanHold(const VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_BOOL:
    case VT_R8:
    case VT_UI1:
    case VT_I2:
    case VT_I4:
      return true;
    case VT_BSTR:
      // The length is in UTF-16 units: 32767 pass, 32768 are refused.
      return SysStringLen(value.bstrVal) <= kMaxCellText;
    default:
      return false;
  }
}

bool CExcelWorksheet::SetCell(int row, int col, const VARIANT& value) {
  if (!CanHold(value)) return false;
  auto at = std::make_pair(row, col);
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
      // A cleared cell has no entry at all, so it does not widen the area WriteCsvFile measures.
      m_cells.erase(at);
      return true;
    case VT_BSTR:
      m_cells[at] = BstrText(value.bstrVal);
      return true;
    case VT_BOOL:
      m_cells[at] = value.boolVal != VARIANT_FALSE;
      return true;
    case VT_R8:
      m_cells[at] = value.dblVal;
      return true;
    case VT_UI1:
      // The mask keeps the one byte that belongs to a VT_UI1 value.
      m_cells[at] = static_cast<double>(value.lVal & 0xFF);
      return true;
    case VT_I2:
    case VT_I4:
      m_cells[at] = static_cast<double>(value.lVal);
      return true;
    default:
      return false;
  }
}

HRESULT CExcelWorksheet::Call(DISPID id, WORD, const std::vector<const VARIANT*>& args, VARIANT* result,
                              EXCEPINFO* excep) {
  switch (id) {
    case kName:
      if (result) *result = VariantFromText(m_name);
      return S_OK;
    case kRange: {
      if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
      if (args[0]->vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
      auto range = ParseCellRange(BstrText(args[0]->bstrVal));
      if (!range) return Fail(excep, u"Range: not a cell address");
      auto* object = new CExcelRange(this, *range);
      ReturnObject(result, object);
      // Drops the reference from new; the client's own keeps the range alive.
      object->Release();
      return S_OK;
    }
    case kSaveAs:
      return SaveAs(args, excep);
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT CExcelWorksheet::SaveAs(const std::vector<const VARIANT*>& args, EXCEPINFO* excep) {
  if (args.empty() || args.size() > 2) return DISP_E_BADPARAMCOUNT;
  if (args[0]->vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
  LONG format = kFileFormatWorkbook;
  // A missing or empty format leaves the workbook default in place.
  if (args.size() == 2 && args[1]->vt != VT_EMPTY && !VariantToLong(*args[1], &format)) return DISP_E_TYPEMISMATCH;
  std::u16string path = BstrText(args[0]->bstrVal);
  auto host = Fs::HostPathW(path);
  // A host path ending in a slash names a folder, not a file to write.
  if (path.empty() || !host || host->empty() || host->back() == '/')
    return Fail(excep, u"SaveAs: cannot save to '" + path + u"'");
  std::string error;
  bool saved = false;
  if (format == kFileFormatWorkbook) saved = WriteWorkbookFile(*host, Utf8FromUtf16(m_name), m_cells, &error);
  else if (format == kFileFormatCsv) saved = WriteCsvFile(*host, m_cells, &error);
  else return Fail(excep, u"SaveAs: file format not supported");
  return saved ? S_OK : Fail(excep, Utf16FromUtf8(error));
}
