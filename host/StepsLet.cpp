// {"host":"let","name":"id","from":"answer","path":"Data.DeviceID"} keeps a
// value of the current control's last answer (or, with "from":"event", of
// the event its last wait matched) under a name; a later line uses it as
// the string "$id", which becomes the value itself (a number stays one).
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "common/Json.h"
#include "host/Host.h"
#include "host/Steps.h"

namespace {

// The value at a dotted path ("Data.List.0.Name"); null when there is none.
// An empty path is the whole value.
Json::Value At(const Json::Value& root, const std::string& path) {
  const Json::Value* v = &root;
  std::istringstream parts(path);
  std::string part;
  while (!path.empty() && std::getline(parts, part, '.')) {
    if (v->isArray() && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos) {
      Json::ArrayIndex i = static_cast<Json::ArrayIndex>(std::strtoul(part.c_str(), nullptr, 10));
      if (i >= v->size()) return Json::Value();
      v = &(*v)[i];
    } else {
      v = &JsonMember(*v, part.c_str());
    }
  }
  return *v;
}

}  // namespace

bool LetStep(Host& host, const StepLine& step) {
  const std::string name = JsonString(step, "name");
  const std::string from = JsonString(step, "from", "answer");
  const Json::Value& source = from == "event" ? host.Current().lastEvent : host.Current().lastAnswer.Value();
  Json::Value value = At(source, JsonString(step, "path"));
  if (name.empty() || value.isNull() || (from != "answer" && from != "event")) {
    std::cerr << "kxhost: let " << name << ": nothing at \"" << JsonString(step, "path") << "\" of the last " << from
              << "\n";
    return false;
  }
  host.values[name] = value;
  Json::Value line;
  line["let"] = name;
  line["value"] = value;
  PrintLine(line);
  return true;
}

bool SubstituteValues(const Host& host, Json::Value& line, std::string& missing) {
  if (line.isString()) {
    const std::string text = line.asString();
    if (text.size() < 2 || text[0] != '$') return true;
    auto it = host.values.find(text.substr(1));
    if (it == host.values.end()) {
      missing = text.substr(1);
      return false;
    }
    line = it->second;
    return true;
  }
  if (line.isArray()) {
    for (Json::Value& v : line)
      if (!SubstituteValues(host, v, missing)) return false;
  } else if (line.isObject()) {
    for (const std::string& key : line.getMemberNames())
      if (!SubstituteValues(host, line[key], missing)) return false;
  }
  return true;
}
