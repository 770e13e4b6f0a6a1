// One embedded control as a browser holds it: created through the COM
// stand-in, advised of its events, activated in place in a page window at a
// rectangle, and released when the page lets it go. kxhost and Corvane both
// host controls through it.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Com.h"
#include "platform/DispatchSink.h"

class ControlSite {
 public:
  // (dispatch id, text): SendMsgToWeb is 1, SendImgDataToWeb 2.
  using EventHandler = std::function<void(DISPID, const std::u16string&)>;
  static constexpr DISPID kSendMsgToPlugin = 1;
  static constexpr DISPID kSendMsgToWeb = 1;
  static constexpr DISPID kSendImgDataToWeb = 2;

  // Creates the control registered under `progId`, or null when it cannot be
  // created. Events go to `onEvent` on the thread that fires them.
  static std::unique_ptr<ControlSite> Create(const char16_t* progId, HWND page, const RECT& rect, EventHandler onEvent);
  // The same by class id.
  static std::unique_ptr<ControlSite> Create(REFCLSID clsid, HWND page, const RECT& rect, EventHandler onEvent);
  // Closes the control, stops its events and lets it go, as a page that
  // drops it does.
  ~ControlSite();
  ControlSite(const ControlSite&) = delete;
  ControlSite& operator=(const ControlSite&) = delete;

  IDispatch* Dispatch() const { return m_control; }
  // The control's own window: the root of what it draws.
  HWND Window() const;
  // Its new rectangle in the page window.
  HRESULT Move(const RECT& rect);
  // SendMsgToPlugin: the answer, `isNull` set for a null one.
  HRESULT SendMsgToPlugin(const std::u16string& text, std::u16string* answer, bool* isNull);

 private:
  ControlSite() = default;
  bool Activate(HWND page, const RECT& rect, EventHandler onEvent);

  IDispatch* m_control = nullptr;
  DispatchSink* m_sink = nullptr;
  IOleObject* m_ole = nullptr;
  DWORD m_cookie = 0;
};
