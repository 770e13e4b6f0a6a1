// A page for tests: a control created by ProgID through the component
// stand-in, activated in a host window, with commands in and events out.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/KxVideoCtrl.h"
#include "platform/DispatchSink.h"

struct FiredEvent {
  DISPID id;         // 1 SendMsgToWeb, 2 SendImgDataToWeb
  std::string text;  // UTF-8
};

// Loads and registers the control library once per process (registry in a
// temporary file, crash dumps off).
void EnsureControlLibrary();
std::string ControlLibraryPath();

class PageHarness {
 public:
  explicit PageHarness(RECT rect = {0, 0, 800, 600});
  ~PageHarness();
  PageHarness(const PageHarness&) = delete;
  PageHarness& operator=(const PageHarness&) = delete;

  // The answer text (nullopt for a null BSTR); `hr` gets the call's result.
  std::optional<std::string> Send(const std::string& json, HRESULT* hr = nullptr);
  // Pumps until an event satisfies `match`; returns it.
  std::optional<FiredEvent> WaitEvent(const std::function<bool(const FiredEvent&)>& match,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Pumps until an event whose text contains `fragment` arrives.
  std::optional<FiredEvent> WaitEventContaining(const std::string& fragment,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(5));
  void Pump(std::chrono::milliseconds for_ = std::chrono::milliseconds(0));

  CKxVideoCtrl* Ctrl() const { return m_ctrl; }
  IDispatch* Dispatch() const { return m_disp; }
  HWND HostWindow() const { return m_host; }
  std::vector<FiredEvent>& Events() { return m_events; }
  // Releases the control now (as a browser leaving the page would).
  void Release();

 private:
  HWND m_host = nullptr;
  IDispatch* m_disp = nullptr;
  CKxVideoCtrl* m_ctrl = nullptr;
  DispatchSink* m_sink = nullptr;
  DWORD m_cookie = 0;
  std::vector<FiredEvent> m_events;
};
