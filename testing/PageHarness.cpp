/*
 * Stands in for the page around the control. The constructor makes a host window, creates the
 * control, hooks a sink to its events and activates it in place; Release() undoes this from the
 * control's side, and the destructor then drops the sink and the window. Commands go straight
 * through InvokeTextMethod, while fired events collect in m_events, which the waiting methods
 * search as they pump messages.
 */
#include "testing/PageHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "control/Guids.h"
#include "control/UserConfig.h"
#include "platform/Module.h"
#include "platform/Registry.h"

extern "C" HRESULT DllRegisterServer();

// Asks for the module holding DllRegisterServer, so no build path is written down here.
std::string ControlLibraryPath() { return ModulePathOfAddress(reinterpret_cast<const void*>(&DllRegisterServer)); }

void EnsureControlLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    setenv("KX_CRASH_DUMPS", "off", 1);
    auto dir = std::filesystem::temp_directory_path() / ("kxvideo-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Has to come before RegisterServerLibrary, whose entries would otherwise go to the registry
    // file in force until then.
    SetRegistryFileForTesting((dir / "registry.json").string());
    // The settings files go here rather than beside the built library.
    std::filesystem::create_directories(dir / "module");
    SetUserConfigFolder(CString::FromUtf8((dir / "module").string() + "/"));
    // A failed ASSERT_EQ leaves just this lambda; call_once still counts as done, so registration
    // is not tried again in this process.
    ASSERT_EQ(RegisterServerLibrary(ControlLibraryPath()), S_OK);
  });
}

PageHarness::PageHarness(RECT rect) {
  EnsureControlLibrary();
  WindowParams host;
  host.rect = rect;
  host.className = "TestPage";
  m_host = CreatePlatformWindow(host, nullptr);
  HRESULT hr = CoCreateInstanceByProgID(kKxVideoProgId, IID_IDispatch, reinterpret_cast<void**>(&m_disp));
  if (FAILED(hr) || !m_disp) {
    ADD_FAILURE() << "control not created: " << std::hex << hr;
    return;
  }
  // Borrowed: m_ctrl holds no reference of its own and is valid only as long as m_disp.
  m_ctrl = static_cast<CKxVideoCtrl*>(m_disp);
  m_sink = new DispatchSink([this](DISPID id, const std::u16string& text) {
    m_events.push_back(FiredEvent{id, Utf8FromUtf16(text)});
  });
  // Subscribed before activation, so that events fired while the control activates are recorded
  // too.
  m_cookie = AdviseEvents(m_disp, DIID__DKxVideoEvents, m_sink);
  IOleObject* ole = nullptr;
  m_disp->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole));
  // The control's area in the host's client coordinates: a host at {100, 50, 900, 650} gives {0,
  // 0, 800, 600}.
  RECT client{0, 0, RectWidth(rect), RectHeight(rect)};
  ole->DoVerb(OLEIVERB_INPLACEACTIVATE, m_host, &client);
  ole->Release();
}

PageHarness::~PageHarness() {
  // The control goes first, while the sink it was advised with and its host window still exist.
  Release();
  if (m_sink) m_sink->Release();
  DestroyWindow(m_host);
}

void PageHarness::Release() {
  // Makes a second call harmless, as when a test released the control itself before the destructor
  // runs.
  if (!m_disp) return;
  // Unhooked before Close(), so nothing fired while closing reaches m_events.
  if (m_cookie) UnadviseEvents(m_disp, DIID__DKxVideoEvents, m_cookie);
  m_cookie = 0;
  IOleObject* ole = nullptr;
  if (SUCCEEDED(m_disp->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole)))) {
    ole->Close();
    ole->Release();
  }
  m_disp->Release();
  m_disp = nullptr;
  m_ctrl = nullptr;
}

std::optional<std::string> PageHarness::Send(const std::string& json, HRESULT* hr) {
  std::u16string arg = Utf16FromUtf8(json);
  std::u16string answer;
  bool isNull = true;
  HRESULT r = InvokeTextMethod(m_disp, DISPID_SENDMSGTOPLUGIN, &arg, &answer, &isNull);
  if (hr) *hr = r;
  // An empty but non-null answer still comes back as "", so nullopt means a failed call or a null
  // answer; `hr` tells the two apart.
  if (FAILED(r) || isNull) return std::nullopt;
  return Utf8FromUtf16(answer);
}

std::optional<FiredEvent> PageHarness::WaitEvent(const std::function<bool(const FiredEvent&)>& match,
                                                 std::chrono::milliseconds timeout) {
  // Starts at the oldest recorded event, so one that came before the call also matches. The index
  // lives across the pump's checks: after two misses the next check begins at the third event. A
  // match stays in m_events, and the same wait would find it again unless the test clears
  // Events().
  size_t checked = 0;
  std::optional<FiredEvent> found;
  PumpUntil(
      [&] {
        for (; checked < m_events.size(); ++checked)
          if (match(m_events[checked])) {
            found = m_events[checked];
            return true;
          }
        return false;
      },
      timeout);
  return found;
}

std::optional<FiredEvent> PageHarness::WaitEventContaining(const std::string& fragment,
                                                           std::chrono::milliseconds timeout) {
  return WaitEvent([&](const FiredEvent& e) { return e.text.find(fragment) != std::string::npos; }, timeout);
}

void PageHarness::Pump(std::chrono::milliseconds for_) {
  if (for_.count() == 0) {
    PumpMessages();
    return;
  }
  // A condition that never holds keeps the pump going for the whole time.
  PumpUntil([] { return false; }, for_);
}
