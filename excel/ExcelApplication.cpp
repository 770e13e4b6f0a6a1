/*
 * The top object of the spreadsheet server: it keeps the visible flag and the quit state, and
 * gives access to the workbook collection it owns. Calls arrive through the base's Invoke, which
 * checks them against Members before Call runs them. Quit is final: it closes the books, and every
 * later call on this object fails.
 */
#include "excel/ExcelApplication.h"

// The collection's initial reference belongs to this object, and the destructor gives it back.
CExcelApplication::CExcelApplication() : m_books(new CExcelWorkbooks) {}
CExcelApplication::~CExcelApplication() { m_books->Release(); }

// The caller receives the new object's initial reference and must release it.
IUnknown* CExcelApplication::CreateObject() { return static_cast<IDispatch*>(new CExcelApplication); }

const std::vector<CDispatchObject::Member>& CExcelApplication::Members() const {
  static const std::vector<Member> members = {
      {u"Visible", kVisible, DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT},
      {u"Workbooks", kWorkbooks, DISPATCH_PROPERTYGET},
      {u"ActiveWorkbook", kActiveWorkbook, DISPATCH_PROPERTYGET},
      {u"ActiveSheet", kActiveSheet, DISPATCH_PROPERTYGET},
      {u"Quit", kQuit, DISPATCH_METHOD},
  };
  return members;
}

HRESULT CExcelApplication::Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args, VARIANT* result,
                                EXCEPINFO* excep) {
  // After Quit the application is gone; objects handed out before stay
  // usable until released, as automation clients expect of their references.
  if (m_quit) return Fail(excep, u"the application has quit");
  bool put = flags == DISPATCH_PROPERTYPUT;
  // A put carries just its value, and every other call carries nothing.
  if (args.size() != (put ? 1u : 0u)) return DISP_E_BADPARAMCOUNT;
  switch (id) {
    case kVisible:
      if (put) {
        LONG value = 0;
        if (!VariantToLong(*args[0], &value)) return DISP_E_TYPEMISMATCH;
        // Reals are cut to whole numbers first, so 0.5 counts as false while -1 counts as true.
        m_visible = value != 0;
      } else if (result) {
        *result = VariantFromBool(m_visible);
      }
      return S_OK;
    case kWorkbooks:
      ReturnObject(result, m_books);
      return S_OK;
    case kActiveWorkbook:
    case kActiveSheet: {
      CExcelWorkbook* book = m_books->Active();
      if (!book) return Fail(excep, u"no workbook is open");
      if (id == kActiveWorkbook) ReturnObject(result, book);
      else ReturnObject(result, book->ActiveSheet());
      return S_OK;
    }
    case kQuit:
      m_quit = true;
      m_books->CloseAll();
      return S_OK;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}
