#include "control/KxVideoApp.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/Aes.h"
#include "common/TextConv.h"
#include "control/Globals.h"
#include "platform/Crash.h"
#include "platform/Module.h"
#include "sdk/KxNet.h"
#include "sdk/KxPlay.h"

// Static objects, constructed in this order when the library loads.
CKxVideoApp theApp;
std::map<unsigned, CKxVideoCtrl*> g_mapLiveCtrls;
unsigned g_nNextCtrlKey = 0;
CString g_strModuleName;
CString g_strModuleDir;
CString g_strClientName;

namespace {
bool g_ready = false;

// Crash dumps are for the desktop; test programs and hosts that want their
// own crash handling switch them off with KX_CRASH_DUMPS=off.
bool CrashDumpsWanted() {
  const char* v = std::getenv("KX_CRASH_DUMPS");
  return !(v && (std::string(v) == "off" || std::string(v) == "0"));
}

// Where the control's folder cannot be written (an install under a prefix
// the user may not write), a dump goes to the control's folder on the
// user's own drive C:, beside the downloads and snapshots.
constexpr char kOwnDumpFolder[] = "C:\\KxVideo\\";
}  // namespace

bool KxVideoModuleReady() { return g_ready; }

BOOL CKxVideoApp::InitInstance() {
  std::filesystem::path self(ModulePathOfAddress(reinterpret_cast<const void*>(&KxVideoModuleReady)));
  g_strModuleName = CString::FromUtf8(self.stem().string() + ".OCX");
  std::string dir = self.parent_path().string() + "/";
  g_strModuleDir = CString::FromUtf8(dir);

  // Replaces whatever the host had; a crash anywhere in the process then
  // writes a dump here (or in the user's own folder), says where on the
  // standard error and ends the process with code 1.
  if (CrashDumpsWanted()) InstallCrashDumpHandler(dir, kOwnDumpFolder);
  SetDllDirectoryW(g_strModuleDir.GetString());

  std::string folder = WideToUtf8(g_strModuleDir.str());
  bool started = KxPlayInitPlayLib(0, 0, folder.c_str()) == 0 && KxNetInit() != 0;
  if (!started) return FALSE;
  KxNetSetEncription(1);
  AesInit();
  g_ready = true;
  return TRUE;
}

int CKxVideoApp::ExitInstance() {
  g_ready = false;
  KxPlayDeinitPlayLib();
  KxNetRelease();
  return 0;
}

extern "C" BOOL DllMain(HINSTANCE, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!theApp.InitInstance()) {
      theApp.ExitInstance();
      return FALSE;
    }
  } else if (reason == DLL_PROCESS_DETACH) {
    theApp.ExitInstance();
  }
  return TRUE;
}
