// The page kxhost plays: the control it embeds and the events the control
// fired that no wait has taken yet. Every line kxhost prints goes through
// PrintLine, written by the one JSON writer.
#pragma once
#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Com.h"
#include "platform/DispatchSink.h"

class Show;

struct Host {
  IDispatch* control = nullptr;
  HWND page = nullptr;
  std::vector<Json::Value> events;  // parsed events not yet matched by a wait
  // The "menu" step's choice for the next popup menu (null: none).
  Json::Value menuChoice;
  // Runs the next line of the script: false at its end or when it failed.
  // A menu opened by a script line stays open while the lines after it run.
  std::function<bool()> runNextLine;
  Show* show = nullptr;  // the window of --show, null when headless

  // The control's own window, the root of what screenshots and --show draw.
  HWND ControlWindow() const;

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
