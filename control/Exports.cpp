// The class factories and the exports of the server library: registration,
// class objects and unloading.
#include <atomic>

#include "control/Guids.h"
#include "control/KxVideoCtrl.h"
#include "control/KxVideoPropPage.h"
#include "control/Resources.h"
#include "platform/Module.h"

extern std::atomic<int> g_nLiveObjects;

namespace {
// Looks up the module that holds this function's own address, which gives the library's path and
// not that of the host program that loaded it.
std::string OwnPath() { return ModulePathOfAddress(reinterpret_cast<const void*>(&OwnPath)); }

// A static inside a function is built at the first call, so the list exists by the time the
// factories below are constructed with it.
std::vector<COleObjectFactory*>& Factories() {
  static std::vector<COleObjectFactory*> list;
  return list;
}

BOOL UpdateControlRegistry(BOOL reg) {
  std::string progId = Utf8FromUtf16(kKxVideoProgId);
  if (!reg) return UnregisterComClass(CLSID_KxVideoCtrl, progId) ? TRUE : FALSE;
  ComClassRegistration r;
  r.clsid = CLSID_KxVideoCtrl;
  r.progId = progId;
  r.typeName = Utf8FromUtf16(LoadResString(IDS_KXVIDEO));
  r.serverPath = OwnPath();
  // COM creates the control on a single-threaded apartment, so calls from other apartments are
  // marshalled to its thread.
  r.threadingModel = "Apartment";
  r.miscStatus = 0x20191;
  r.typeLib = LIBID_KxVideoLib;
  r.version = "1.0";
  r.isControl = true;
  return RegisterComClass(r) ? TRUE : FALSE;
}

// Unlike the control, the page sets no ProgID, type library or threading model.
BOOL UpdatePropPageRegistry(BOOL reg) {
  if (!reg) return UnregisterComClass(CLSID_KxVideoPropPage, "") ? TRUE : FALSE;
  ComClassRegistration r;
  r.clsid = CLSID_KxVideoPropPage;
  r.typeName = Utf8FromUtf16(LoadResString(IDS_KXVIDEO_PPG));
  r.serverPath = OwnPath();
  return RegisterComClass(r) ? TRUE : FALSE;
}

COleObjectFactory g_ctrlFactory(Factories(), CLSID_KxVideoCtrl, &CKxVideoCtrl::CreateObject, UpdateControlRegistry);
COleObjectFactory g_propPageFactory(Factories(), CLSID_KxVideoPropPage, &CKxVideoPropPage::CreateObject,
                                    UpdatePropPageRegistry);
}  // namespace

// The type library goes first; if that fails, no class is registered and the code returned tells
// which step it was.
extern "C" HRESULT DllRegisterServer() {
  if (!RegisterTypeLib(LIBID_KxVideoLib, "1.0", "KxVideoLib", OwnPath())) return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(Factories(), TRUE)) return SELFREG_E_CLASS;
  return S_OK;
}

extern "C" HRESULT DllUnregisterServer() {
  if (!UnregisterTypeLib(LIBID_KxVideoLib, "1.0")) return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(Factories(), FALSE)) return SELFREG_E_CLASS;
  return S_OK;
}

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // A match hands out the factory through QueryInterface, so an interface it lacks gives that
  // call's error, while an unknown class id falls through to the return below.
  for (auto* f : Factories())
    if (f->ClassId() == clsid) return f->QueryInterface(iid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT DllCanUnloadNow() {
  // Both counts must be zero: a client may hold a server lock without any object, and unloading
  // then would remove code it still means to call.
  return g_nLiveObjects == 0 && COleObjectFactory::LockCount() == 0 ? S_OK : S_FALSE;
}
