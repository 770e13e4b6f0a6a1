// The ActiveX control framework stand-in: a windowed object with a dispatch
// interface, one event source, in-place activation and the safety and
// persistence interfaces a browser asks for.
#pragma once
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Com.h"
#include "platform/Window.h"

// Abandons an automation call with the invalid-argument failure: the caller
// sees the call fail; work done before the throw stays done.
struct CInvalidArgException : std::exception {
  const char* what() const noexcept override { return "invalid argument"; }
};
[[noreturn]] void AfxThrowInvalidArgException();

class COleControl : public CWnd,
                    public IDispatch,
                    public IConnectionPointContainer,
                    public IOleObject,
                    public IOleInPlaceObject,
                    public IPersist {
 public:
  COleControl();
  ~COleControl() override;

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // IDispatch
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, const char16_t** names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override;
  // IConnectionPointContainer
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;
  // IOleObject
  HRESULT DoVerb(LONG verb, HWND parent, LPCRECT position) override;
  HRESULT GetMiscStatus(DWORD* status) override;
  HRESULT Close() override;
  // IOleInPlaceObject
  HRESULT GetWindow(HWND* hwnd) override;
  HRESULT SetObjectRects(LPCRECT position, LPCRECT clip) override;
  // IPersist (the base of the persistence interfaces a host may ask for)
  HRESULT GetClassID(CLSID* clsid) override;

  // Whether the control answers QueryInterface for `iid`.
  virtual bool ExposesInterface(REFIID iid) const;
  // Fires an event to every connected sink, on the calling thread.
  void FireEvent(DISPID id, DISPPARAMS* params);
  int SinkCount() const;

 protected:
  // What the derived control describes and implements.
  virtual CLSID ControlClassId() const = 0;
  virtual IID EventInterfaceId() const = 0;
  virtual IID DispatchInterfaceId() const = 0;
  virtual std::u16string TypeName() const = 0;
  virtual const std::vector<TypeMember>& Members() const = 0;  // methods and events
  virtual HRESULT InvokeMethod(DISPID id, DISPPARAMS* params, VARIANT* result) = 0;
  virtual DWORD MiscStatus() const = 0;
  virtual HRESULT QueryExtraInterface(REFIID, void**) { return E_NOINTERFACE; }
  virtual void OnProperties() {}
  virtual void OnWindowCreated() {}

 private:
  class EventPoint;
  class TypeInfo;
  std::atomic<ULONG> m_refs{1};
  EventPoint* m_events;
  TypeInfo* m_typeInfo;
};

// A class factory, one per creatable class of a server library. Factories
// enter the list that their module keeps, so DllGetClassObject and
// self-registration can walk them.
class COleObjectFactory : public IClassFactory {
 public:
  using Creator = std::function<IUnknown*()>;  // a new object with one reference
  using Registrar = std::function<BOOL(BOOL)>;
  COleObjectFactory(std::vector<COleObjectFactory*>& moduleList, CLSID clsid, Creator create, Registrar update);

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return 2; }  // static lifetime
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT LockServer(BOOL lock) override;

  const CLSID& ClassId() const { return m_clsid; }
  BOOL UpdateRegistry(BOOL reg) { return m_update ? m_update(reg) : FALSE; }
  static BOOL UpdateRegistryAll(std::vector<COleObjectFactory*>& moduleList, BOOL reg);
  static int LockCount() { return s_locks; }

 private:
  CLSID m_clsid;
  Creator m_create;
  Registrar m_update;
  static std::atomic<int> s_locks;
};
