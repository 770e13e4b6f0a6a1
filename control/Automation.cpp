/*
 * Resolves a member name to its id with GetIDsOfNames and hands that id to Invoke; a failed lookup
 * returns its own HRESULT and nothing is invoked.
 */
#include "control/Automation.h"

#include "platform/Locale.h"

HRESULT InvokeAutomation(WORD flags, VARIANT* result, IDispatch* object, const char16_t* name,
                         const std::vector<VARIANT>& args) {
  if (!object || !name) return E_POINTER;
  DISPID id = DISPID_UNKNOWN;
  const char16_t* names[] = {name};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // IDispatch takes the arguments last first.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params;
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  // COM wants the value of a property put passed as a named argument with this id; putId must
  // outlive Invoke, since params holds only its address.
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  EXCEPINFO excep;
  return object->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params, result, &excep, nullptr);
}
