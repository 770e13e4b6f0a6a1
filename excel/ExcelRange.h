// A rectangle of a worksheet; its value is written whole.
#pragma once
#include "excel/CellRange.h"
#include "excel/DispatchObject.h"

// Gives automation clients a handle on one block of a worksheet's cells, with its value as the
// only member they can name.
class CExcelWorksheet;

class CExcelRange : public CDispatchObject {
 public:
  CExcelRange(CExcelWorksheet* sheet, CellRange range);
  ~CExcelRange() override;

  // Ids start at 1 because automation reserves DISPID 0 for an object's default member.
  enum : DISPID { kValue = 1 };

 protected:
  const std::vector<Member>& Members() const override;
  HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args, VARIANT* result,
               EXCEPINFO* excep) override;

 private:
  HRESULT PutValue(const VARIANT& value, EXCEPINFO* excep);

  CExcelWorksheet* m_sheet;  // referenced
  CellRange m_range;
};
