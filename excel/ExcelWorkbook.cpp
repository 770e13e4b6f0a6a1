/*
 * Creates the single worksheet together with the workbook and serves it to automation clients as a
 * read-only property.
 */
#include "excel/ExcelWorkbook.h"

CExcelWorkbook::CExcelWorkbook() : m_sheet(new CExcelWorksheet(u"Sheet1")) {}
// Drops only the workbook's own reference, so a sheet that a client holds lives on.
CExcelWorkbook::~CExcelWorkbook() { m_sheet->Release(); }

const std::vector<CDispatchObject::Member>& CExcelWorkbook::Members() const {
  static const std::vector<Member> members = {{u"ActiveSheet", kActiveSheet, DISPATCH_PROPERTYGET}};
  return members;
}

HRESULT CExcelWorkbook::Call(DISPID id, WORD, const std::vector<const VARIANT*>& args, VARIANT* result, EXCEPINFO*) {
  if (id != kActiveSheet) return DISP_E_MEMBERNOTFOUND;
  if (!args.empty()) return DISP_E_BADPARAMCOUNT;
  ReturnObject(result, m_sheet);
  return S_OK;
}
