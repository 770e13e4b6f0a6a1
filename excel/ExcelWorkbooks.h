// The application's open workbooks; the last one added is the active one.
#pragma once
#include "excel/DispatchObject.h"
#include "excel/ExcelWorkbook.h"

class CExcelWorkbooks : public CDispatchObject {
 public:
  ~CExcelWorkbooks() override;
  CExcelWorkbook* Active() const { return m_books.empty() ? nullptr : m_books.back(); }
  void CloseAll();

  enum : DISPID { kAdd = 1, kCount };

 protected:
  const std::vector<Member>& Members() const override;
  HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args, VARIANT* result,
               EXCEPINFO* excep) override;

 private:
  std::vector<CExcelWorkbook*> m_books;  // owned references
};
