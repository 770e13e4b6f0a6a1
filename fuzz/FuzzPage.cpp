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
// The grid and the playback manager of a few panes each: fewer panes keep the
// inputs fast.
constexpr char kLayout[] = R"({"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":4,"showMode":1},)"
                           R"("Playback":{"videoNums":4,"showMode":1}}})";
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

// The page is made on first use and ends before the exit handlers run
// (Release), never in them: by then the statics its control still uses may
// be gone.
FuzzPage* g_page = nullptr;

FuzzPage& FuzzPage::Get() {
  if (!g_page) g_page = new FuzzPage;
  return *g_page;
}

void FuzzPage::Release() {
  delete g_page;
  g_page = nullptr;
}

FuzzPage::FuzzPage() {
  RegisterServers();
  Renew();
  // The edition and folders belong to the process: once is enough.
  m_page->Send(kSetup);
}

FuzzPage::~FuzzPage() = default;

void FuzzPage::Renew() {
  m_page.reset();  // the old control first: its sessions end with it
  // A small page: painting the panes is most of what a view command costs.
  m_page = std::make_unique<PageHarness>(RECT{0, 0, 320, 180});
  if (!m_page->Dispatch()) Fail("the control was not created");
  LogIn();
}

void FuzzPage::LogIn() {
  Json::Value answer;
  if (!JsonParse(m_page->Send(kLogin).value_or(""), answer)) Fail("the login was not answered");
  m_deviceId = JsonInt(answer["Data"], "DeviceID");
  if (!m_page->WaitEventContaining(R"("MainType":0,"SubType":101})")) Fail("the demo recorder did not log in");
  // A layout the inputs' commands find their panes in.
  m_page->Send(kLayout);
  PumpMessages();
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

// The fuzzer ends the process with exit() (at the end of a timed run, after
// a replay): the targets link with --wrap=exit, so that the control ends
// here, while every static it may still use lives, rather than in an exit
// handler after some of them are gone.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status) {
  FuzzPage::Release();
  __real_exit(status);
}

// The font library keeps what it loads for drawing text until the process
// ends; the leak checker at exit is told so, as in the test programs.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
