// The page kxhost plays: the control it embeds and the events the control
// fired that no wait has taken yet. Every line kxhost prints goes through
// PrintLine, written by the one JSON writer.
#pragma once
#include <json/json.h>

#include <string>
#include <vector>

#include "platform/Com.h"
#include "platform/DispatchSink.h"

struct Host {
  IDispatch* control = nullptr;
  HWND page = nullptr;
  std::vector<Json::Value> events;  // parsed events not yet matched by a wait

  // Opens the page window and embeds the control created by `progId`,
  // activated in place and advised of its events.
  HRESULT Open(const char16_t* progId, int width, int height);
  // Closes the control, stops its events and closes the page.
  void Close();

  // Prints {"event":...,"data":...} (or "text" when the event is no JSON).
  void OnEvent(DISPID id, const std::u16string& text);
  // Sends one command line to SendMsgToPlugin and prints {"answer":...}.
  bool Command(const std::string& text);

 private:
  DispatchSink* m_sink = nullptr;
  IOleObject* m_ole = nullptr;
  DWORD m_cookie = 0;
};

void PrintLine(const Json::Value& line);
