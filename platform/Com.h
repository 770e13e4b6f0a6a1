// The component-object stand-in: interfaces, GUIDs, VARIANTs, class
// registration in the registry and creation by ProgID through the server
// library's DllGetClassObject.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/WinTypes.h"

// A plain value that starts out all zero, equal to IID_NULL.
struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0, Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};
  bool operator==(const GUID&) const = default;
  // Orders by the printed form. That form has a fixed width and shows every field, so two ids are
  // equivalent here exactly when == holds, as ordered containers need. Each comparison builds two
  // strings.
  bool operator<(const GUID& o) const { return ToString() < o.ToString(); }
  std::string ToString() const;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  static bool FromString(const std::string& text, GUID* out);
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

extern const IID IID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_IClassFactory;
extern const IID IID_IConnectionPointContainer;
extern const IID IID_IConnectionPoint;
extern const IID IID_IObjectSafety;
extern const IID IID_IOleObject;
extern const IID IID_IOleInPlaceObject;
extern const IID IID_IPersist;
extern const IID IID_IPersistPropertyBag;
extern const IID IID_IPersistStreamInit;
extern const IID IID_IPersistStorage;
extern const IID IID_IPersistMemory;
extern const IID IID_ITypeInfo;

// VARIANT, the automation value.
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
// VT_ARRAY and VT_BYREF are flags to be combined with an element type: an array of bytes is
// VT_ARRAY | VT_UI1, 0x2000 + 17 = 0x2011. Code that switches on vt must therefore test the flags
// separately.
constexpr VARTYPE VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R8 = 5, VT_BSTR = 8, VT_DISPATCH = 9,
                  VT_BOOL = 11, VT_VARIANT = 12, VT_UNKNOWN = 13, VT_UI1 = 17, VT_ARRAY = 0x2000, VT_BYREF = 0x4000;
// True has all bits set, so a plain 1 does not compare equal to VARIANT_TRUE; test against
// VARIANT_FALSE instead.
constexpr VARIANT_BOOL VARIANT_TRUE = -1, VARIANT_FALSE = 0;

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;  // platform/SafeArray.h
// The type tag vt says which union member is valid, and both must be set together. There is no
// destructor, and a copy duplicates the pointer, not what it points to. Of several copies holding
// a BSTR, array or interface, just one may go to VariantClear.
struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    LONG lVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    BSTR* pbstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    VARIANT* pvarVal;
    SAFEARRAY* parray;  // VT_ARRAY | element type
  };
  // The union has no initializer of its own, so the constructor gives it a defined value to go
  // with VT_EMPTY.
  VARIANT() : lVal(0) {}
};
void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);  // frees an owned BSTR or array, releases an interface
VARIANT VariantFromInt(LONG v);
VARIANT VariantFromDouble(double v);
VARIANT VariantFromBool(bool v);
VARIANT VariantFromText(const std::u16string& text);  // owns a new BSTR

struct DISPPARAMS {
  // For a call f(a, b, c), cArgs is 3, rgvarg[0] is c and rgvarg[2] is a.
  VARIANT* rgvarg = nullptr;  // arguments in reverse order
  // Names the first cNamedArgs entries of rgvarg. A property put passes the new value in rgvarg[0]
  // with DISPID_PROPERTYPUT here.
  DISPID* rgdispidNamedArgs = nullptr;
  UINT cArgs = 0;
  UINT cNamedArgs = 0;
};
// The description is a string object rather than a BSTR, so the caller has nothing to free.
struct EXCEPINFO {
  WORD wCode = 0;
  std::u16string description;
  HRESULT scode = 0;
};
// Separate bits, so a caller that cannot tell a method from a property read may pass both, 1 | 2 =
// 3.
constexpr WORD DISPATCH_METHOD = 1, DISPATCH_PROPERTYGET = 2, DISPATCH_PROPERTYPUT = 4;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_PROPERTYPUT = -3;  // the named argument of a property put

// Lifetime goes by reference count: a pointer obtained from QueryInterface carries a reference
// that its receiver must Release.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  // Protected and not virtual, so deleting through an interface pointer does not compile; Release
  // is the way to let go.
  ~IUnknown() = default;
};

// A member of an automation interface, as its type information shows it.
struct TypeMember {
  std::u16string name;
  DISPID id = 0;
  std::vector<std::pair<std::u16string, VARTYPE>> params;
  VARTYPE result = VT_EMPTY;
  bool isEvent = false;
};
struct ITypeInfo : IUnknown {
  virtual HRESULT GetTypeName(std::u16string* name) = 0;
  virtual HRESULT GetMembers(std::vector<TypeMember>* members) = 0;
};

// Late-bound calls take two steps: GetIDsOfNames turns a name into a DISPID, and Invoke acts on
// that id with flags telling a call from a property access.
struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID iid, const char16_t** names, UINT count, LCID lcid, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excep, UINT* argErr) = 0;
};

// What a server's DllGetClassObject hands out. CoCreateInstance asks it for one object and
// releases it at once.
struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};

// The cookie from Advise identifies the connection and is needed to end it with Unadvise.
struct IConnectionPoint : IUnknown {
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
};
struct IConnectionPointContainer : IUnknown {
  virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) = 0;
};

constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 1;
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 2;
struct IObjectSafety : IUnknown {
  virtual HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) = 0;
  // The mask selects which option bits change and enabled gives their new values: mask 3 with
  // enabled 1 sets the caller bit and clears the data bit.
  virtual HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) = 0;
};

// In-place activation, as far as an embedding host needs it.
constexpr LONG OLEIVERB_PRIMARY = 0, OLEIVERB_SHOW = -1, OLEIVERB_INPLACEACTIVATE = -5, OLEIVERB_PROPERTIES = -7;
struct IOleObject : IUnknown {
  virtual HRESULT DoVerb(LONG verb, HWND parent, LPCRECT position) = 0;
  virtual HRESULT GetMiscStatus(DWORD* status) = 0;
  virtual HRESULT Close() = 0;
};
struct IOleInPlaceObject : IUnknown {
  virtual HRESULT GetWindow(HWND* hwnd) = 0;
  virtual HRESULT SetObjectRects(LPCRECT position, LPCRECT clip) = 0;
};

struct IPersist : IUnknown {
  virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

// Creation and registration.
HRESULT CLSIDFromProgID(const char16_t* progId, CLSID* clsid);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);
HRESULT CoCreateInstanceByProgID(const char16_t* progId, REFIID iid, void** out);
// Frees the server libraries that CoCreateInstance loaded and that answer
// DllCanUnloadNow with S_OK.
void CoFreeUnusedLibraries();
// The stand-in serves every context from the class's registered library.
constexpr DWORD CLSCTX_INPROC_SERVER = 1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 4;

// Loads a server library and runs its DllRegisterServer / DllUnregisterServer.
HRESULT RegisterServerLibrary(const std::string& path);
HRESULT UnregisterServerLibrary(const std::string& path);

// What a server's self-registration writes.
struct ComClassRegistration {
  CLSID clsid;
  std::string progId;  // empty: none
  std::string typeName;
  std::string serverPath;
  std::string threadingModel = "Apartment";
  // Like typeLib and version below, written to the registry only when isControl is set.
  DWORD miscStatus = 0;
  GUID typeLib;
  std::string version;  // e.g. "1.0"
  bool isControl = false;
};
bool RegisterComClass(const ComClassRegistration& reg);
bool UnregisterComClass(REFCLSID clsid, const std::string& progId);
bool RegisterTypeLib(const GUID& libid, const std::string& version, const std::string& name,
                     const std::string& serverPath);
// The version is part of the key name, so it must be spelled as it was at registration: "1.0" and
// "1.00" are different entries.
bool UnregisterTypeLib(const GUID& libid, const std::string& version);
bool IsTypeLibRegistered(const GUID& libid, const std::string& version);
std::string InprocServerOf(REFCLSID clsid);
