/*
 * Creates workbooks on request and keeps a reference to each until CloseAll, which the destructor
 * also runs.
 */
#include "excel/ExcelWorkbooks.h"

CExcelWorkbooks::~CExcelWorkbooks() { CloseAll(); }

void CExcelWorkbooks::CloseAll() {
  // A workbook that a client still holds outlives this release.
  for (auto* book : m_books) book->Release();
  m_books.clear();
}

const std::vector<CDispatchObject::Member>& CExcelWorkbooks::Members() const {
  // Automation clients call Add as a method or read it like a property.
  static const std::vector<Member> members = {
      {u"Add", kAdd, DISPATCH_METHOD | DISPATCH_PROPERTYGET},
      {u"Count", kCount, DISPATCH_PROPERTYGET},
  };
  return members;
}

HRESULT CExcelWorkbooks::Call(DISPID id, WORD, const std::vector<const VARIANT*>& args, VARIANT* result, EXCEPINFO*) {
  if (!args.empty()) return DISP_E_BADPARAMCOUNT;
  switch (id) {
    case kAdd: {
      auto* book = new CExcelWorkbook;
      // The reference from new passes to the list, so it is not released here as a new range is in
      // CExcelWorksheet::Call.
      m_books.push_back(book);
      ReturnObject(result, book);
      return S_OK;
    }
    case kCount:
      if (result) *result = VariantFromInt(static_cast<LONG>(m_books.size()));
      return S_OK;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}
