#include "fuzz/FuzzPage.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/Json.h"
#include "platform/Com.h"
#include "platform/Window.h"
#include "session/DeviceSessionMap.h"

namespace {

// Logins the inputs make pile up sessions (and their threads); past this
// many the control is made again, which ends the ones it holds.
constexpr std::size_t kMaxSessions = 32;

constexpr char kSetup[] =
    R"({"MainType":1,"SubType":0,"Data":{"ClientIndex":0,"Path":{"Floder":"KxVideo","Record":"Record",)"
    R"("Capture":"Capture","Download":"Download","RecFileType":1,"SwitchTime":10,"PlayBackRatio":0,)"
    R"("CapFileType":2,"UIType":0}}})";
constexpr char kLogin[] =
    R"({"MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin","Password":"admin123","Lan":0}})";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "kxfuzz: %s\n", what);
  std::abort();
}

// The coverage counters of a server library stay where the fuzzer reads
// them only while the library stays mapped: the component loader unloads a
// library when its last user lets go (registering one loads and frees it).
// A reference of our own that never goes keeps every one mapped.
void PinLibrary(const std::string& path) {
  if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) Fail(dlerror());
}

// The control and, beside it, the spreadsheet server the exports drive.
void RegisterServers() {
  EnsureControlLibrary();
  PinLibrary(ControlLibraryPath());
  std::string excel = (std::filesystem::path(ControlLibraryPath()).parent_path() / "libKxExcel.so").string();
  PinLibrary(excel);
  if (FAILED(RegisterServerLibrary(excel))) Fail("cannot register libKxExcel.so");
}

}  // namespace

FuzzPage& FuzzPage::Get() {
  static FuzzPage page;
  return page;
}

FuzzPage::FuzzPage() {
  RegisterServers();
  Renew();
  // The edition and folders belong to the process: once is enough.
  m_page->Send(kSetup);
}

void FuzzPage::Renew() {
  m_page.reset();  // the old control first: its sessions end with it
  m_page = std::make_unique<PageHarness>(RECT{0, 0, 1280, 720});
  if (!m_page->Dispatch()) Fail("the control was not created");
  LogIn();
}

void FuzzPage::LogIn() {
  Json::Value answer;
  if (!JsonParse(m_page->Send(kLogin).value_or(""), answer)) Fail("the login was not answered");
  m_deviceId = JsonInt(answer["Data"], "DeviceID");
  if (!m_page->WaitEventContaining(R"("MainType":0,"SubType":101})")) Fail("the demo recorder did not log in");
  m_page->Events().clear();
}

std::optional<std::string> FuzzPage::Send(const std::string& command) {
  auto answer = m_page->Send(command);
  PumpMessages();
  return answer;
}

std::vector<FiredEvent> FuzzPage::Finish() {
  std::vector<FiredEvent> events;
  events.swap(m_page->Events());
  if (m_page->Ctrl()->TornDown() || GetDeviceSessionMap()->Count() > kMaxSessions) Renew();
  else if (!GetDeviceSessionMap()->Find(m_deviceId)) LogIn();
  return events;
}

// Both targets: the control and its servers load before the fuzzer counts
// the coverage counters of the libraries.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzPage::Get();
  return 0;
}

// The font library keeps what it loads for drawing text until the process
// ends; the leak checker at exit is told so, as in the test programs.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
