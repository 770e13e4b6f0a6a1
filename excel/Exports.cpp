// The class factory and the exports of the spreadsheet server library.
#include "excel/DispatchObject.h"
#include "excel/ExcelApplication.h"
#include "excel/ExcelServer.h"
#include "platform/Module.h"
#include "platform/OleControl.h"

// Lets COM hosts register, create and unload the spreadsheet application class. The factory object
// is built on the list that Factories returns, and the exported functions work through that list
// to update the registry or to find a factory by CLSID. Unloading depends instead on the count of
// live dispatch objects.
const CLSID CLSID_KxExcelApplication{0x3D8E5A27, 0x61B4, 0x4C0F, {0x9E, 0x52, 0x17, 0xA3, 0xC8, 0x4D, 0x06, 0xB9}};

namespace {
// The address of a function in this library leads to the library's path, not the host program's.
std::string OwnPath() { return ModulePathOfAddress(reinterpret_cast<const void*>(&OwnPath)); }

std::vector<COleObjectFactory*>& Factories() {
  // Built on first use, so the list exists when the factory global below is constructed.
  static std::vector<COleObjectFactory*> list;
  return list;
}

BOOL UpdateApplicationRegistry(BOOL reg) {
  std::string progId = Utf8FromUtf16(kExcelProgId);
  if (!reg) return UnregisterComClass(CLSID_KxExcelApplication, progId) ? TRUE : FALSE;
  ComClassRegistration r;
  r.clsid = CLSID_KxExcelApplication;
  r.progId = progId;
  r.typeName = "Spreadsheet Application";
  r.serverPath = OwnPath();
  r.threadingModel = "Apartment";
  return RegisterComClass(r) ? TRUE : FALSE;
}

COleObjectFactory g_applicationFactory(Factories(), CLSID_KxExcelApplication, &CExcelApplication::CreateObject,
                                       UpdateApplicationRegistry);
}  // namespace

extern "C" HRESULT DllRegisterServer() {
  return COleObjectFactory::UpdateRegistryAll(Factories(), TRUE) ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT DllUnregisterServer() {
  return COleObjectFactory::UpdateRegistryAll(Factories(), FALSE) ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (auto* f : Factories())
    if (f->ClassId() == clsid) return f->QueryInterface(iid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT DllCanUnloadNow() { return CDispatchObject::LiveObjects() == 0 ? S_OK : S_FALSE; }
