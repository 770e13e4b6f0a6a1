#include "control/KxVideoApp.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "control/Globals.h"
#include "control/Guids.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "sdk/KxNetTest.h"
#include "sdk/KxPlayTest.h"
#include "testing/PageHarness.h"

extern "C" HRESULT DllUnregisterServer();
extern "C" HRESULT DllRegisterServer();

namespace {

// Loads the library once more so that its start-up runs with the given
// device-library results; the library stays attached for the other tests
// through EnsureControlLibrary's own reference.
struct StartResult {
  int playResult;
  int netResult;
  bool loads;
  int netInits;  // KxNetInit calls made
};

TEST(KxVideoApp, DeviceLibraryFailureStopsStartUp) {
  EnsureControlLibrary();
  IDispatch* keep = nullptr;  // nothing alive, so the library can be released
  (void)keep;
  for (StartResult c : {StartResult{1, 1, false, 0}, StartResult{0, 0, false, 1}, StartResult{0, 1, true, 1}}) {
    // Release every reference the process holds, then load afresh.
    CoFreeUnusedLibraries();
    HMODULE probe = LoadLibraryUtf8(ControlLibraryPath());
    ASSERT_NE(probe, nullptr);
    int refs = 1;
    while (FreeLibrary(probe) && KxVideoModuleReady()) ++refs;
    ASSERT_FALSE(KxVideoModuleReady());
    KxPlayTestSetInitResult(c.playResult);
    KxNetTestSetInitResult(c.netResult);
    int netBefore = KxNetTestInitCount(), releasesBefore = KxNetTestReleaseCount();
    int deinitBefore = KxPlayTestDeinitCount();
    HMODULE m = LoadLibraryUtf8(ControlLibraryPath());
    EXPECT_EQ(m != nullptr, c.loads);
    EXPECT_EQ(KxNetTestInitCount() - netBefore, c.netInits);
    if (!c.loads) {
      EXPECT_EQ(KxNetTestReleaseCount() - releasesBefore, 1);
      EXPECT_EQ(KxPlayTestDeinitCount() - deinitBefore, 1);
      IDispatch* d = nullptr;
      EXPECT_TRUE(FAILED(CoCreateInstanceByProgID(kKxVideoProgId, IID_IDispatch, reinterpret_cast<void**>(&d))));
    } else {
      EXPECT_EQ(KxNetTestEncription(), 1);
    }
    KxPlayTestSetInitResult(0);
    KxNetTestSetInitResult(1);
    // Restore the references the process had.
    if (!m) m = LoadLibraryUtf8(ControlLibraryPath());
    for (int i = 1; i < refs; ++i) LoadLibraryUtf8(ControlLibraryPath());
  }
  EXPECT_TRUE(KxVideoModuleReady());
  EXPECT_TRUE(g_strModuleName.Utf8().ends_with(".OCX"));
  EXPECT_TRUE(g_strModuleDir.Utf8().ends_with("/"));
}

TEST(KxVideoApp, RegisterCreateUnregister) {
  EnsureControlLibrary();
  {
    PageHarness page;
    EXPECT_NE(page.Ctrl(), nullptr);
  }
  EXPECT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_FALSE(IsTypeLibRegistered(LIBID_KxVideoLib, "1.0"));
  EXPECT_FALSE(RegKeyExists("HKCR\\KXVIDEO.KxVideoCtrl.1"));
  EXPECT_FALSE(RegKeyExists("HKCR\\CLSID\\" + CLSID_KxVideoPropPage.ToString()));
  IDispatch* d = nullptr;
  EXPECT_EQ(CoCreateInstanceByProgID(kKxVideoProgId, IID_IDispatch, reinterpret_cast<void**>(&d)), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(DllUnregisterServer(), SELFREG_E_TYPELIB);
  EXPECT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(RegGetValue("HKCR\\CLSID\\" + CLSID_KxVideoCtrl.ToString() + "\\MiscStatus\\1", ""), "131473");
  EXPECT_EQ(RegGetValue("HKCR\\KXVIDEO.KxVideoCtrl.1", ""), "KxVideo Control");
}

}  // namespace

namespace {

// The address is read at run time so the compiler cannot see the fault coming.
volatile std::uintptr_t g_nowhere = 0;
__attribute__((no_sanitize("undefined"))) void WriteNowhere() { *reinterpret_cast<volatile int*>(g_nowhere) = 1; }

// A child process starts the library with dumps on and faults; the dump lands
// beside the library and the child ends with code 1.
TEST(KxVideoApp, CrashWritesDumpBesideTheLibraryAndEndsWithOne) {
  EnsureControlLibrary();
  std::filesystem::path folder = std::filesystem::path(ControlLibraryPath()).parent_path();
  auto dumps = [&] {
    std::vector<std::filesystem::path> found;
    for (auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().starts_with("KxWebOcx_")) found.push_back(e.path());
    return found;
  };
  size_t before = dumps().size();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("KX_CRASH_DUMPS", "on", 1);
    theApp.InitInstance();
    WriteNowhere();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  auto after = dumps();
  ASSERT_EQ(after.size(), before + 1);
  for (auto& p : after) std::filesystem::remove(p);
}

}  // namespace
