/*
 * Carries text across COM in both directions. AdviseEvents registers a sink at an object's
 * connection point and returns a cookie, which UnadviseEvents needs together with the same object
 * and interface. In between, events arrive at DispatchSink::Invoke and go on to the handler.
 * InvokeTextMethod calls out to an object instead.
 */
#include "platform/DispatchSink.h"

HRESULT DispatchSink::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  // A sink answers for any event interface as IDispatch.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid != IID_NULL) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG DispatchSink::Release() {
  // The count is kept in a local because the member is gone after the delete.
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT DispatchSink::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT DispatchSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  std::u16string text;
  if (params && params->cArgs > 0) {
    // COM passes arguments in reverse, so the first one is last in the array. Anything but a
    // string leaves the text empty.
    const VARIANT& a = params->rgvarg[params->cArgs - 1];
    if (a.vt == VT_BSTR) text = BstrText(a.bstrVal);
    else if (a.vt == (VT_BSTR | VT_BYREF) && a.pbstrVal) text = BstrText(*a.pbstrVal);
  }
  if (m_handler) m_handler(id, text);
  return S_OK;
}

DWORD AdviseEvents(IUnknown* object, REFIID eventIid, IUnknown* sink) {
  IConnectionPointContainer* container = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
    return 0;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
  if (SUCCEEDED(container->FindConnectionPoint(eventIid, &point))) {
    // Cookie 0 stands for failure on every path.
    if (FAILED(point->Advise(sink, &cookie))) cookie = 0;
    point->Release();
  }
  container->Release();
  return cookie;
}

void UnadviseEvents(IUnknown* object, REFIID eventIid, DWORD cookie) {
  IConnectionPointContainer* container = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
    return;
  IConnectionPoint* point = nullptr;
  if (SUCCEEDED(container->FindConnectionPoint(eventIid, &point))) {
    point->Unadvise(cookie);
    point->Release();
  }
  container->Release();
}

HRESULT InvokeTextMethod(IDispatch* object, DISPID id, const std::u16string* argument, std::u16string* result,
                         bool* isNull) {
  VARIANT arg;
  if (argument) arg = VariantFromText(*argument);
  // One argument is passed even when `argument` is null.
  DISPPARAMS params{&arg, nullptr, 1, 0};
  VARIANT out;
  EXCEPINFO excep;
  HRESULT hr = object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &out, &excep, nullptr);
  VariantClear(&arg);
  // The exception record carries the real error, so its code replaces the generic one.
  if (hr == DISP_E_EXCEPTION) hr = excep.scode;
  if (SUCCEEDED(hr)) {
    // Separates a missing string from an empty one, which `result` alone cannot show.
    if (isNull) *isNull = out.vt != VT_BSTR || out.bstrVal == nullptr;
    if (result) *result = out.vt == VT_BSTR ? BstrText(out.bstrVal) : std::u16string();
  }
  VariantClear(&out);
  return hr;
}
