#include "host/EventLine.h"

#include <string_view>

#include "common/Json.h"
#include "host/JsonCheck.h"

const Json::Value& HostEvent::Value() {
  if (!m_parsed) {
    m_parsed = true;
    m_isJson = JsonParse(text, m_value);
    if (!m_isJson) m_value = Json::Value(text);
  }
  return m_value;
}

// An event whose text is strict JSON shows that text itself as "data": it
// is the control's writer's own output, and parsing it only to write it
// again cost the road of a large page answer more than all the rest of it.
std::string EventLine(Json::Value line, HostEvent& event) {
  line["text"] = event.text;
  if (!IsStrictJson(event.text)) {
    if (event.IsJson()) line["data"] = event.Value();
    return JsonWrite(line);
  }
  std::string_view data = event.text;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!data.empty() && space(data.back())) data.remove_suffix(1);
  while (!data.empty() && space(data.front())) data.remove_prefix(1);
  const std::string rest = JsonWrite(line);  // "data" sorts before every other key
  std::string out;
  out.reserve(data.size() + rest.size() + 8);
  out += "{\"data\":";
  out += data;
  out += ',';
  out.append(rest, 1);
  return out;
}
