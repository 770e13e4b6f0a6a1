#include "host/StepMembers.h"

#include <climits>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "common/JsonRead.h"

namespace {

enum class Kind { Text, Int, UInt, Number, Bool, Object, IdOrText, Ints, Texts };

// One member of the steps named in `steps` (separated by spaces). A dotted
// name is a member of an object member ("like.at"), checked when that
// object is there.
struct MemberRule {
  const char* steps;
  const char* member;
  Kind kind;
  unsigned count = 0;  // Ints: how many
};

constexpr const char* kDevice = "drop restore offline online push hold unhold inject written talk";
constexpr const char* kPictures = "screenshot drawn played";

// One row per member.
// clang-format off
const MemberRule kRules[] = {
    {"wait", "match", Kind::Object},        {"wait", "timeout", Kind::Int},      {"wait", "keep", Kind::Bool},
    {"key", "vk", Kind::Int},               {"key", "release", Kind::Bool},
    {"resize", "w", Kind::Int},             {"resize", "h", Kind::Int},
    {"sleep", "ms", Kind::Int},
    {"control", "create", Kind::Text},      {"control", "close", Kind::Text},
    {kDevice, "ip", Kind::Text},            {kDevice, "port", Kind::Int},
    {"drop offline", "status", Kind::Int},
    {"push", "message", Kind::Int},         {"push", "hex", Kind::Text},         {"push", "reportType", Kind::Int},
    {"hold unhold inject", "call", Kind::Text},
    {"inject", "result", Kind::Int},        {"inject", "records", Kind::Int},
    {"talk", "timeout", Kind::Int},         {"written", "type", Kind::UInt},
    {"dialog", "cancel", Kind::Bool},       {"dialog", "answer", Kind::Text},
    {"let", "name", Kind::Text},            {"let", "from", Kind::Text},         {"let", "path", Kind::Text},
    {"mouse", "action", Kind::Text},        {"mouse", "button", Kind::Text},     {"mouse", "keys", Kind::Texts},
    {"mouse", "x", Kind::Int},              {"mouse", "y", Kind::Int},           {"mouse", "delta", Kind::Int},
    {"screenshot", "path", Kind::Text},
    {kPictures, "frames", Kind::Int},       {kPictures, "windows", Kind::Int},   {kPictures, "timeout", Kind::Int},
    {"screenshot drawn", "screen", Kind::Bool},
    {"played", "fps", Kind::Int},           {"played", "from", Kind::Object},
    {"played", "from.Year", Kind::Int},     {"played", "from.Month", Kind::Int}, {"played", "from.Day", Kind::Int},
    {"played", "from.Hour", Kind::Int},     {"played", "from.Minute", Kind::Int},
    {"played", "from.Second", Kind::Int},
    {"pixels", "path", Kind::Text},         {"pixels", "rect", Kind::Ints, 4},
    {"pixels", "colours", Kind::Object},
    {"pixels", "colours.min", Kind::Int},   {"pixels", "colours.max", Kind::Int},
    {"pixels", "share", Kind::Object},
    {"pixels", "share.rgb", Kind::Ints, 3}, {"pixels", "share.tolerance", Kind::Int},
    {"pixels", "share.min", Kind::Number},  {"pixels", "share.max", Kind::Number},
    {"pixels", "like", Kind::Object},       {"pixels", "like.path", Kind::Text},
    {"pixels", "like.at", Kind::Ints, 2},   {"pixels", "like.max", Kind::Number},
    {"pixels", "unlike", Kind::Object},     {"pixels", "unlike.path", Kind::Text},
    {"pixels", "unlike.at", Kind::Ints, 2}, {"pixels", "unlike.min", Kind::Number},
    {"menu", "choose", Kind::IdOrText},
};
// clang-format on

bool IsInt(const Json::Value& v) { return JsonAsIntIn(v, INT_MIN, INT_MAX).has_value(); }

bool Fits(const Json::Value& v, Kind kind, unsigned count) {
  switch (kind) {
    case Kind::Text:
      return v.isString();
    case Kind::Int:
      return IsInt(v);
    case Kind::UInt:
      return JsonAsIntIn(v, 0, UINT32_MAX).has_value();
    case Kind::Number:
      return JsonAsDouble(v).has_value();
    case Kind::Bool:
      return v.isBool();
    case Kind::Object:
      return v.isObject();
    case Kind::IdOrText:
      return v.isString() || JsonAsIntIn(v, 1, 0xFFFF).has_value();
    case Kind::Ints:
      if (!v.isArray() || v.size() != count) return false;
      for (const Json::Value& e : v)
        if (!IsInt(e)) return false;
      return true;
    case Kind::Texts:
      if (!v.isArray()) return false;
      for (const Json::Value& e : v)
        if (!e.isString()) return false;
      return true;
  }
  return false;
}

std::string KindText(Kind kind, unsigned count) {
  switch (kind) {
    case Kind::Text:
      return "a text";
    case Kind::Int:
      return "an integer";
    case Kind::UInt:
      return "an integer from 0 to 4294967295";
    case Kind::Number:
      return "a number";
    case Kind::Bool:
      return "true or false";
    case Kind::Object:
      return "an object";
    case Kind::IdOrText:
      return "a command id from 1 to 65535 or an item's text";
    case Kind::Ints:
      return std::to_string(count) + " integers";
    case Kind::Texts:
      return "a list of texts";
  }
  return "";
}

bool NamesStep(std::string_view steps, std::string_view name) {
  std::istringstream words{std::string(steps)};
  for (std::string word; words >> word;)
    if (word == name) return true;
  return false;
}

// The member at a dotted name; null when it or an object on the way is not there.
const Json::Value& MemberAt(const Json::Value& line, std::string_view dotted) {
  const Json::Value* v = &line;
  for (size_t start = 0;;) {
    const size_t dot = dotted.find('.', start);
    const std::string part(dotted.substr(start, dot == std::string_view::npos ? dotted.npos : dot - start));
    v = &JsonMember(*v, part.c_str());
    if (dot == std::string_view::npos) return *v;
    start = dot + 1;
  }
}

}  // namespace

bool CheckStepMembers(const Json::Value& line, std::string* error) {
  for (const char* own : {"host", "on"})
    if (line.isMember(own) && !line[own].isString()) {
      *error = std::string("\"") + own + "\" is not a text";
      return false;
    }
  if (!line.isMember("host")) return true;
  const std::string step = line["host"].asString();
  for (const MemberRule& rule : kRules) {
    if (!NamesStep(rule.steps, step)) continue;
    const Json::Value& v = MemberAt(line, rule.member);
    if (v.isNull() || Fits(v, rule.kind, rule.count)) continue;
    *error = "the " + step + " step's \"" + rule.member + "\" is not " + KindText(rule.kind, rule.count);
    return false;
  }
  return true;
}
