// An event sink for a control's event interface: hands every event it
// receives to a callback on the firing thread. Hosts and tests use it.
#pragma once
#include <atomic>
#include <functional>

#include "platform/Com.h"

class DispatchSink : public IDispatch {
 public:
  // (dispatch id, text of the first BSTR argument, by value or by reference)
  using Handler = std::function<void(DISPID, const std::u16string&)>;
  explicit DispatchSink(Handler handler) : m_handler(std::move(handler)) {}
  virtual ~DispatchSink() = default;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, const char16_t**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override;

 private:
  Handler m_handler;
  std::atomic<ULONG> m_refs{1};
};

// Connects `sink` to the default event source of `object`; returns the cookie
// (0 on failure).
DWORD AdviseEvents(IUnknown* object, REFIID eventIid, IUnknown* sink);
void UnadviseEvents(IUnknown* object, REFIID eventIid, DWORD cookie);
// Calls method `id` of `object` with one text argument and returns its text
// result; `isNull` tells a null BSTR from an empty one.
HRESULT InvokeTextMethod(IDispatch* object, DISPID id, const std::u16string* argument, std::u16string* result,
                         bool* isNull);
