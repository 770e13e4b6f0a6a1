// Where a session's events go, and the posting half of the event road.
//
// An event target is a window that fires events to the page on the
// user-interface thread, plus the slot that says which session its parameter
// requests use. The control is one; sessions and workers post to it through
// this header alone, without knowing the control. Producers on any thread
// write the event once and post a heap string to the window; the receiver
// (the control's window procedure) fires it and frees the string.
#pragma once
#include <json/json.h>

#include <atomic>
#include <string>

#include "platform/WinTypes.h"
#include "session/CurrentDevice.h"

// A heap CString holding one event's JSON text travels in wParam; lParam is
// its route. The receiver frees the string.
constexpr UINT WM_JSON_EVENT = WM_USER + 3;
// Routes: which event the producer already knows the text goes to, so the
// user-interface thread need not parse it again.
constexpr LPARAM kRouteByText = 0;  // the receiver reads the text to choose
constexpr LPARAM kRouteMsg = 1;     // SendMsgToWeb
constexpr LPARAM kRouteImg = 2;     // SendImgDataToWeb

class CEventTarget {
 public:
  CEventTarget() = default;
  CEventTarget(const CEventTarget&) = delete;
  CEventTarget& operator=(const CEventTarget&) = delete;

  // The window events are posted to; usable from any thread. Null while
  // there is none: what is posted meanwhile is dropped.
  HWND EventWindow() const { return m_hEventWnd.load(); }
  void SetEventWindow(HWND window) { m_hEventWnd = window; }

  // The session this target's parameter requests go to: set by a session
  // when it logs in, cleared when it is released.
  CCurrentDevice m_CurrentDevice;

 private:
  std::atomic<HWND> m_hEventWnd{nullptr};
};

// An event written once, for producers that post it to several targets.
struct PreparedEvent {
  std::u16string text;
  bool image = false;  // goes to SendImgDataToWeb
};
PreparedEvent PrepareJsonEvent(const Json::Value& event);
// An image event: a non-null "MainType" that reads as the unsigned 16.
bool IsImageEvent(const Json::Value& event);
// Posts as WM_JSON_EVENT; dropped when the target is null or has no window.
void PostPreparedEvent(const CEventTarget* target, const PreparedEvent& event);
// Writes the event and posts it. Callable from any thread.
void PostJsonToControl(const CEventTarget* target, const Json::Value& event);
// The same for a text that is already JSON; false when it was dropped.
bool PostJsonTextToControl(HWND controlWindow, const std::u16string& text);
