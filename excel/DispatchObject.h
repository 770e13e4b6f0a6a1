// The base of the automation objects of the spreadsheet server: reference
// counting and late binding by member name, the way script and automation
// clients call them (GetIDsOfNames, then Invoke with the dispatch id).
#pragma once
#include <atomic>
#include <vector>

#include "platform/Com.h"

class CDispatchObject : public IDispatch {
 public:
  struct Member {
    const char16_t* name;
    DISPID id;
    WORD flags;  // the DISPATCH_* kinds of call it accepts
  };

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // IDispatch: names compare without case; no type information.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, const char16_t** names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override;

  // Objects of the server alive in the process (for DllCanUnloadNow).
  static int LiveObjects();

 protected:
  CDispatchObject();
  virtual ~CDispatchObject();
  virtual const std::vector<Member>& Members() const = 0;
  // `args` in the caller's order (the last of DISPPARAMS first), references
  // resolved; a property put gets its value as the last argument. `result`
  // may be null.
  virtual HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args, VARIANT* result,
                       EXCEPINFO* excep) = 0;
  // Reports a failure the way the server's automation errors arrive.
  static HRESULT Fail(EXCEPINFO* excep, const std::u16string& description);
  // Hands `object` out as a VT_DISPATCH result with a new reference.
  static void ReturnObject(VARIANT* result, IDispatch* object);

 private:
  std::atomic<ULONG> m_refs{1};
};

// Whole-number view of a variant (integers, reals cut toward zero, booleans
// as 0/-1, digit texts); false for anything else.
bool VariantToLong(const VARIANT& v, LONG* out);
