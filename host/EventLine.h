// The line kxhost prints for one fired event, and the event as waits and
// lets read it.
#pragma once
#include <json/json.h>

#include <string>

// One fired event: its text, parsed only when a wait or let first needs it.
struct HostEvent {
  explicit HostEvent(std::string t) : text(std::move(t)) {}
  std::string text;
  // The parsed text; the text itself as a JSON string when it is no JSON.
  const Json::Value& Value();
  bool IsJson() {
    Value();
    return m_isJson;
  }

 private:
  bool m_parsed = false;
  bool m_isJson = false;
  Json::Value m_value;
};

// `line` ("event", and "on") with the event's "text" and, when the text is
// JSON, its "data", written once by the writer.
std::string EventLine(Json::Value line, HostEvent& event);
