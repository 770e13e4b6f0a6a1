/*
 * Implements the COM side of an embeddable control and the class factory that creates it. A host
 * creates the object through the factory, shows it with DoVerb, calls its members by way of
 * GetIDsOfNames and Invoke, and connects sinks that FireEvent then calls. The connection point and
 * the type information are separate objects that share the control's reference count, so a
 * reference to one of them keeps the whole control alive. Virtual hooks such as Members and
 * InvokeMethod supply what differs between controls.
 */
#include "platform/OleControl.h"

#include <algorithm>
#include <new>

void AfxThrowInvalidArgException() { throw CInvalidArgException(); }

namespace {
// Folds case for ASCII alone: "VALUE" equals "Value", while characters from 128 up must match
// exactly.
bool SameText(const std::u16string& a, const char16_t* b) {
  std::u16string_view bv(b);
  if (a.size() != bv.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = bv[i];
    if (x < 128) x = static_cast<char16_t>(std::tolower(x));
    if (y < 128) y = static_cast<char16_t>(std::tolower(y));
    if (x != y) return false;
  }
  return true;
}
}  // namespace

// Holds the event sinks, keyed by cookie, with one reference to each. Its own lifetime is the
// owner's: AddRef and Release go to the control, which deletes it in its destructor.
class COleControl::EventPoint final : public IConnectionPoint {
 public:
  explicit EventPoint(COleControl* owner) : m_owner(owner) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
      *out = static_cast<IConnectionPoint*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return m_owner->AddRef(); }
  ULONG Release() override { return m_owner->Release(); }
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    IDispatch* disp = nullptr;
    // Asks for the control's own event interface first and falls back to plain IDispatch. The
    // reference gained by the successful query is the one the table keeps, so no further AddRef is
    // needed.
    if (FAILED(sink->QueryInterface(m_owner->EventInterfaceId(), reinterpret_cast<void**>(&disp))) &&
        FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))))
      return E_NOINTERFACE;
    std::lock_guard lock(m_mu);
    *cookie = ++m_nextCookie;
    m_sinks[*cookie] = disp;
    return S_OK;
  }
  HRESULT Unadvise(DWORD cookie) override {
    IDispatch* disp = nullptr;
    {
      std::lock_guard lock(m_mu);
      auto it = m_sinks.find(cookie);
      if (it == m_sinks.end()) return E_INVALIDARG;
      disp = it->second;
      m_sinks.erase(it);
    }
    // Released outside the lock, because this may run the sink's destructor, and a call from there
    // back into this object would block on the non-recursive mutex.
    disp->Release();
    return S_OK;
  }
  // The caller owns a reference to each sink returned and must release it; a sink therefore
  // survives being unadvised while events are sent.
  std::vector<IDispatch*> Snapshot() {
    std::lock_guard lock(m_mu);
    std::vector<IDispatch*> out;
    for (auto& [c, d] : m_sinks) {
      d->AddRef();
      out.push_back(d);
    }
    return out;
  }
  int Count() {
    std::lock_guard lock(m_mu);
    return static_cast<int>(m_sinks.size());
  }
  // Empties the table under the lock and releases afterwards. A sink that calls Unadvise during
  // its release finds no entry and gets E_INVALIDARG instead of a second release.
  void ReleaseAll() {
    std::map<DWORD, IDispatch*> sinks;
    {
      std::lock_guard lock(m_mu);
      sinks.swap(m_sinks);
    }
    for (auto& [c, d] : sinks) d->Release();
  }

 private:
  COleControl* m_owner;
  std::mutex m_mu;
  std::map<DWORD, IDispatch*> m_sinks;
  DWORD m_nextCookie = 0;
};

class COleControl::TypeInfo final : public ITypeInfo {
 public:
  explicit TypeInfo(COleControl* owner) : m_owner(owner) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITypeInfo) {
      *out = static_cast<ITypeInfo*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return m_owner->AddRef(); }
  ULONG Release() override { return m_owner->Release(); }
  HRESULT GetTypeName(std::u16string* name) override {
    if (!name) return E_POINTER;
    *name = m_owner->TypeName();
    return S_OK;
  }
  HRESULT GetMembers(std::vector<TypeMember>* members) override {
    if (!members) return E_POINTER;
    *members = m_owner->Members();
    return S_OK;
  }

 private:
  COleControl* m_owner;
};

COleControl::COleControl() : m_events(new EventPoint(this)), m_typeInfo(new TypeInfo(this)) {}

COleControl::~COleControl() {
  // EventPoint doesn't release its sinks when deleted, so this has to come first.
  m_events->ReleaseAll();
  delete m_events;
  delete m_typeInfo;
}

// Answers from a fixed list without creating a reference. The list mirrors the ids QueryInterface
// handles itself, so a change to one needs the same change in the other; ids left to
// QueryExtraInterface aren't covered here.
bool COleControl::ExposesInterface(REFIID iid) const {
  static const IID* kExposed[] = {
      &IID_IUnknown,          &IID_IDispatch,     &IID_IConnectionPointContainer, &IID_IOleObject,
      &IID_IOleInPlaceObject, &IID_IPersist,      &IID_IPersistPropertyBag,       &IID_IPersistStreamInit,
      &IID_IPersistStorage,   &IID_IPersistMemory};
  if (iid == DispatchInterfaceId()) return true;
  return std::any_of(std::begin(kExposed), std::end(kExposed), [&](const IID* x) { return *x == iid; });
}

HRESULT COleControl::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DispatchInterfaceId()) *out = static_cast<IDispatch*>(this);
  else if (iid == IID_IConnectionPointContainer) *out = static_cast<IConnectionPointContainer*>(this);
  else if (iid == IID_IOleObject) *out = static_cast<IOleObject*>(this);
  else if (iid == IID_IOleInPlaceObject) *out = static_cast<IOleInPlaceObject*>(this);
  else if (iid == IID_IPersist || iid == IID_IPersistPropertyBag || iid == IID_IPersistStreamInit ||
           iid == IID_IPersistStorage || iid == IID_IPersistMemory)
    *out = static_cast<IPersist*>(this);
  else return QueryExtraInterface(iid, out);
  // Not reached for ids passed to QueryExtraInterface, so an override must add the reference
  // itself for what it hands out.
  AddRef();
  return S_OK;
}

ULONG COleControl::AddRef() { return ++m_refs; }

ULONG COleControl::Release() {
  // The count is copied because the member is gone once the object has deleted itself.
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT COleControl::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT COleControl::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  if (index != 0) return E_INVALIDARG;
  *info = m_typeInfo;
  // The control's count stands for the type information too; the caller's Release on it comes back
  // here.
  AddRef();
  return S_OK;
}

// Resolves the first name alone, skipping events since they aren't callable. Further names would
// be argument names: for a method with one argument name, ids[0] is set, ids[1] stays
// DISPID_UNKNOWN and the call answers DISP_E_UNKNOWNNAME.
HRESULT COleControl::GetIDsOfNames(REFIID, const char16_t** names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  for (const auto& m : Members()) {
    if (!m.isEvent && names[0] && SameText(m.name, names[0])) {
      ids[0] = m.id;
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  hr = DISP_E_UNKNOWNNAME;
  return hr;
}

HRESULT COleControl::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                            UINT*) {
  // Stands in for null params, so InvokeMethod gets a valid pointer to an empty argument list.
  DISPPARAMS none;
  auto fail = [&](HRESULT scode, const char16_t* text) {
    if (excep) {
      excep->scode = scode;
      excep->description = text;
    }
    return DISP_E_EXCEPTION;
  };
  // C++ exceptions must not cross the COM boundary. Each becomes DISP_E_EXCEPTION, with the
  // specific code and text in excep when the caller passed one; AfxThrowInvalidArgException, for
  // example, ends up as E_INVALIDARG there.
  try {
    return InvokeMethod(id, params ? params : &none, result);
  } catch (const CInvalidArgException&) {
    return fail(E_INVALIDARG, u"invalid argument");
  } catch (const std::bad_alloc&) { return fail(E_OUTOFMEMORY, u"out of memory"); } catch (...) {
    return fail(E_FAIL, u"the call failed");
  }
}

HRESULT COleControl::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != EventInterfaceId()) return E_NOINTERFACE;  // CONNECT_E_NOCONNECTION in spirit
  *out = m_events;
  AddRef();
  return S_OK;
}

HRESULT COleControl::DoVerb(LONG verb, HWND parent, LPCRECT position) {
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE: {
      // Activating again succeeds without applying the new parent or position; SetObjectRects is
      // the way to move an existing window.
      if (m_hWnd) return S_OK;
      WindowParams p;
      p.parent = parent;
      if (position) p.rect = *position;
      p.className = "KxControl";
      if (!CreatePlatform(p)) return E_FAIL;
      OnWindowCreated();
      return S_OK;
    }
    case OLEIVERB_PROPERTIES:
      OnProperties();
      return S_OK;
    default:
      return E_NOTIMPL;
  }
}

HRESULT COleControl::GetMiscStatus(DWORD* status) {
  if (!status) return E_POINTER;
  *status = MiscStatus();
  return S_OK;
}

HRESULT COleControl::Close() {
  // Ends the window, not the object, which lives until its last Release.
  if (m_hWnd) DestroyWindow();
  return S_OK;
}

HRESULT COleControl::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = m_hWnd;
  // Without a window the caller gets both a null handle and E_FAIL.
  return m_hWnd ? S_OK : E_FAIL;
}

HRESULT COleControl::SetObjectRects(LPCRECT position, LPCRECT) {
  if (!position) return E_POINTER;
  if (!m_hWnd) return E_UNEXPECTED;
  MoveWindow(*position);
  return S_OK;
}

HRESULT COleControl::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = ControlClassId();
  return S_OK;
}

// Works on a snapshot with no lock held, so a sink may connect or disconnect during its call; one
// added meanwhile first hears the next event. Results are discarded, and a sink that returns a
// failure doesn't stop the others.
void COleControl::FireEvent(DISPID id, DISPPARAMS* params) {
  for (IDispatch* sink : m_events->Snapshot()) {
    VARIANT result;
    sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, params, &result, nullptr, nullptr);
    VariantClear(&result);
    sink->Release();
  }
}

int COleControl::SinkCount() const { return m_events->Count(); }

// One count shared by all factories, not one for each class.
std::atomic<int> COleObjectFactory::s_locks{0};

COleObjectFactory::COleObjectFactory(std::vector<COleObjectFactory*>& moduleList, CLSID clsid, Creator create,
                                     Registrar update)
    : m_clsid(clsid), m_create(std::move(create)), m_update(std::move(update)) {
  // Stores a bare pointer, so the factory must outlive the list's use.
  moduleList.push_back(this);
}

HRESULT COleObjectFactory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT COleObjectFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  IUnknown* object = nullptr;
  try {
    object = m_create();
  } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
  if (!object) return E_OUTOFMEMORY;
  HRESULT hr = object->QueryInterface(iid, out);
  // Drops the creation reference: the count goes from 1 to 2 in a successful query and back to 1,
  // owned by the caller. If the query failed, this release is what destroys the object.
  object->Release();
  return hr;
}

HRESULT COleObjectFactory::LockServer(BOOL lock) {
  if (lock) ++s_locks;
  else --s_locks;
  return S_OK;
}

// Stops at the first factory that fails and doesn't undo the earlier ones; an empty list counts as
// success.
BOOL COleObjectFactory::UpdateRegistryAll(std::vector<COleObjectFactory*>& moduleList, BOOL reg) {
  for (auto* f : moduleList)
    if (!f->UpdateRegistry(reg)) return FALSE;
  return TRUE;
}
