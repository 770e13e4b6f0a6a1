/*
 * Creates objects from server libraries that are found through the registry, and writes and
 * removes the entries that make them findable. A ProgID leads to a CLSID, the CLSID to a library
 * path, and the library's DllGetClassObject to a factory that makes the object. The library then
 * stays loaded, held by a shared list under a mutex, until CoFreeUnusedLibraries finds it willing
 * to go. The registration functions write the same keys that the lookups read, so both sides must
 * change together.
 */
#include "platform/Com.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/SafeArray.h"

namespace {
// Being constexpr, it lets the ids below be constants before dynamic initialization starts, so
// static initializers in other files may use them.
constexpr GUID MakeGuid(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::array<std::uint8_t, 8> d) {
  return GUID{a, b, c, d};
}
// The common tail of the ids OLE itself defines, printed as C000-000000000046. It is also what
// keeps IID_IUnknown, whose other fields are zero, different from IID_NULL.
constexpr std::array<std::uint8_t, 8> kOle{0xC0, 0, 0, 0, 0, 0, 0, 0x46};

const std::string kClasses = "HKCR\\";

std::mutex g_serversMu;
// Holds one entry per successful CoCreateInstance, so a library may appear several times. An entry
// stands for one load and is matched by one FreeLibrary. Guarded by g_serversMu.
std::vector<HMODULE> g_servers;
}  // namespace

const IID IID_NULL{};
const IID IID_IUnknown = MakeGuid(0x00000000, 0, 0, kOle);
const IID IID_IClassFactory = MakeGuid(0x00000001, 0, 0, kOle);
const IID IID_IOleObject = MakeGuid(0x00000112, 0, 0, kOle);
const IID IID_IOleInPlaceObject = MakeGuid(0x00000113, 0, 0, kOle);
const IID IID_IPersist = MakeGuid(0x0000010C, 0, 0, kOle);
const IID IID_IPersistStorage = MakeGuid(0x0000010A, 0, 0, kOle);
const IID IID_IPersistStreamInit =
    MakeGuid(0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13});
const IID IID_IPersistPropertyBag =
    MakeGuid(0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51});
const IID IID_IPersistMemory = MakeGuid(0xBD1AE5E0, 0xA6AE, 0x11CE, {0xBD, 0x37, 0x50, 0x42, 0x00, 0xC1, 0x00, 0x00});
const IID IID_IDispatch = MakeGuid(0x00020400, 0, 0, kOle);
const IID IID_ITypeInfo = MakeGuid(0x00020401, 0, 0, kOle);
const IID IID_IConnectionPointContainer =
    MakeGuid(0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07});
const IID IID_IConnectionPoint = MakeGuid(0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07});
const IID IID_IObjectSafety = MakeGuid(0xCB5BDC81, 0x93C1, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64});

// The fixed-width upper-case form is also the registry key name of classes and type libraries, so
// changing it would orphan existing entries.
std::string GUID::ToString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Data1, Data2, Data3, Data4[0],
                Data4[1], Data4[2], Data4[3], Data4[4], Data4[5], Data4[6], Data4[7]);
  return buf;
}

// Eleven hex fields and the closing character make the 12 conversions required; a text that stops
// before the brace yields 11 and fails. On failure *out keeps its old value.
bool GUID::FromString(const std::string& text, GUID* out) {
  unsigned a, b, c, d[8];
  char close = 0;
  if (std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x%c", &a, &b, &c, &d[0], &d[1], &d[2], &d[3],
                  &d[4], &d[5], &d[6], &d[7], &close) != 12 ||
      close != '}')
    return false;
  out->Data1 = a;
  out->Data2 = static_cast<std::uint16_t>(b);
  out->Data3 = static_cast<std::uint16_t>(c);
  for (int i = 0; i < 8; ++i) out->Data4[i] = static_cast<std::uint8_t>(d[i]);
  return true;
}

// Overwrites without freeing, so a variant that owns something must go through VariantClear
// instead.
void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->lVal = 0;
}

// Releases by exact type and then resets to VT_EMPTY, so clearing the same variant twice frees
// nothing twice.
HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_POINTER;
  switch (v->vt) {
    case VT_BSTR:
      SysFreeString(v->bstrVal);
      break;
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    case VT_DISPATCH:
      if (v->pdispVal) v->pdispVal->Release();
      break;
    default:
      // Arrays land here because the flag is combined with the element type: VT_ARRAY | VT_I4 is
      // 0x2003 and matches no case above. With VT_BYREF the data belongs to someone else and is
      // left alone.
      if ((v->vt & VT_ARRAY) && !(v->vt & VT_BYREF)) SafeArrayDestroy(v->parray);
      break;
  }
  VariantInit(v);
  return S_OK;
}

VARIANT VariantFromInt(LONG value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}
VARIANT VariantFromDouble(double value) {
  VARIANT v;
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}
VARIANT VariantFromBool(bool value) {
  VARIANT v;
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
VARIANT VariantFromText(const std::u16string& text) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return v;
}

// A missing entry and one that does not parse as a GUID give the same error, and *clsid is then
// unchanged.
HRESULT CLSIDFromProgID(const char16_t* progId, CLSID* clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  auto value = RegGetValue(kClasses + Utf8FromUtf16(progId) + "\\CLSID", "");
  if (!value || !GUID::FromString(*value, clsid)) return REGDB_E_CLASSNOTREG;
  return S_OK;
}

// An empty result means there is no usable path, whether the key is missing or its value is empty.
std::string InprocServerOf(REFCLSID clsid) {
  return RegGetValue(kClasses + "CLSID\\" + clsid.ToString() + "\\InprocServer32", "").value_or("");
}

// The context argument is ignored. On success the reference taken by LoadLibraryUtf8 passes to
// g_servers; on failure after loading it is given back here.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::string path = InprocServerOf(clsid);
  if (path.empty()) return REGDB_E_CLASSNOTREG;
  // Checked before loading so that a missing file and a file that fails to load report different
  // errors.
  if (!std::filesystem::exists(path)) return CO_E_DLLNOTFOUND;
  HMODULE module = LoadLibraryUtf8(path);
  if (!module) return CO_E_ERRORINDLL;
  using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
  auto getClassObject = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
  IClassFactory* factory = nullptr;
  HRESULT hr =
      getClassObject ? getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)) : CO_E_ERRORINDLL;
  if (SUCCEEDED(hr)) {
    hr = factory->CreateInstance(outer, iid, out);
    // The factory's code lives in the library, so it must be released before the FreeLibrary below
    // can unload it.
    factory->Release();
  }
  if (FAILED(hr)) {
    FreeLibrary(module);
    return hr;
  }
  std::lock_guard lock(g_serversMu);
  g_servers.push_back(module);
  return hr;
}

HRESULT CoCreateInstanceByProgID(const char16_t* progId, REFIID iid, void** out) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(progId, &clsid);
  if (FAILED(hr)) {
    // CoCreateInstance clears *out itself, but it is not reached when the lookup fails.
    if (out) *out = nullptr;
    return hr;
  }
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out);
}

// A library listed three times is asked and freed up to three times. One that does not export
// DllCanUnloadNow stays loaded.
void CoFreeUnusedLibraries() {
  std::lock_guard lock(g_serversMu);
  for (auto it = g_servers.begin(); it != g_servers.end();) {
    using CanUnloadFn = HRESULT (*)();
    auto canUnload = reinterpret_cast<CanUnloadFn>(GetProcAddress(*it, "DllCanUnloadNow"));
    if (canUnload && canUnload() == S_OK) {
      FreeLibrary(*it);
      it = g_servers.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {
// Keeps the library loaded just for the call. Whether the file exists is asked after a failed
// load, to pick the error code; a missing export gives E_NOTIMPL.
HRESULT RunServerExport(const std::string& path, const char* name) {
  HMODULE module = LoadLibraryUtf8(path);
  if (!module) return std::filesystem::exists(path) ? CO_E_ERRORINDLL : CO_E_DLLNOTFOUND;
  using Fn = HRESULT (*)();
  auto fn = reinterpret_cast<Fn>(GetProcAddress(module, name));
  HRESULT hr = fn ? fn() : E_NOTIMPL;
  FreeLibrary(module);
  return hr;
}
}  // namespace

HRESULT RegisterServerLibrary(const std::string& path) { return RunServerExport(path, "DllRegisterServer"); }
HRESULT UnregisterServerLibrary(const std::string& path) { return RunServerExport(path, "DllUnregisterServer"); }

// The && chains stop at the first failed write and the result is false; values written before it
// remain.
bool RegisterComClass(const ComClassRegistration& reg) {
  std::string key = kClasses + "CLSID\\" + reg.clsid.ToString();
  bool ok = RegSetValue(key, "", reg.typeName) && RegSetValue(key + "\\InprocServer32", "", reg.serverPath) &&
            RegSetValue(key + "\\InprocServer32", "ThreadingModel", reg.threadingModel);
  if (reg.isControl) {
    ok = ok && RegSetValue(key + "\\Control", "", "") &&
         RegSetValue(key + "\\MiscStatus\\1", "", std::to_string(reg.miscStatus)) &&
         RegSetValue(key + "\\TypeLib", "", reg.typeLib.ToString()) && RegSetValue(key + "\\Version", "", reg.version);
  }
  // Links both ways: the class names its ProgID, and the ProgID key holds the CLSID that
  // CLSIDFromProgID reads.
  if (!reg.progId.empty()) {
    ok = ok && RegSetValue(key + "\\ProgID", "", reg.progId) && RegSetValue(kClasses + reg.progId, "", reg.typeName) &&
         RegSetValue(kClasses + reg.progId + "\\CLSID", "", reg.clsid.ToString());
  }
  return ok;
}

bool UnregisterComClass(REFCLSID clsid, const std::string& progId) {
  bool existed = RegDeleteTree(kClasses + "CLSID\\" + clsid.ToString());
  // RegDeleteTree stands on the left of && so that the ProgID tree is removed even when the class
  // key was not there.
  if (!progId.empty()) existed = RegDeleteTree(kClasses + progId) && existed;
  return existed;
}

bool RegisterTypeLib(const GUID& libid, const std::string& version, const std::string& name,
                     const std::string& serverPath) {
  std::string key = kClasses + "TypeLib\\" + libid.ToString() + "\\" + version;
  return RegSetValue(key, "", name) && RegSetValue(key + "\\0\\linux", "", serverPath);
}

// Removes one version, and the library's own key once no version is left under it: with 1.0 and
// 1.1 registered, removing 1.0 keeps the key. The result speaks of the version alone.
bool UnregisterTypeLib(const GUID& libid, const std::string& version) {
  std::string lib = kClasses + "TypeLib\\" + libid.ToString();
  bool existed = RegDeleteTree(lib + "\\" + version);
  if (RegKeyExists(lib) && RegSubKeys(lib).empty()) RegDeleteTree(lib);
  return existed;
}

bool IsTypeLibRegistered(const GUID& libid, const std::string& version) {
  return RegKeyExists(kClasses + "TypeLib\\" + libid.ToString() + "\\" + version);
}
