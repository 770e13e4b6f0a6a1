// The spreadsheet application object, created by the program id
// "Excel.Application". It never shows a window; "Visible" is only kept.
#pragma once
#include "excel/DispatchObject.h"
#include "excel/ExcelWorkbooks.h"

class CExcelApplication : public CDispatchObject {
 public:
  CExcelApplication();
  ~CExcelApplication() override;
  static IUnknown* CreateObject();

  enum : DISPID { kVisible = 1, kWorkbooks, kActiveWorkbook, kActiveSheet, kQuit };

 protected:
  const std::vector<Member>& Members() const override;
  HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args, VARIANT* result,
               EXCEPINFO* excep) override;

 private:
  CExcelWorkbooks* m_books;  // owned reference
  bool m_visible = false;
  bool m_quit = false;
};
