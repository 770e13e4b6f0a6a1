// A workbook: one worksheet, "Sheet1", which is also its active sheet.
#pragma once
#include "excel/DispatchObject.h"
#include "excel/ExcelWorksheet.h"

class CExcelWorkbook : public CDispatchObject {
 public:
  CExcelWorkbook();
  ~CExcelWorkbook() override;
  CExcelWorksheet* ActiveSheet() const { return m_sheet; }

  enum : DISPID { kActiveSheet = 1 };

 protected:
  const std::vector<Member>& Members() const override;
  HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args, VARIANT* result,
               EXCEPINFO* excep) override;

 private:
  CExcelWorksheet* m_sheet;  // owned reference
};
