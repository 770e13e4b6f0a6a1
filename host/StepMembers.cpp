#include "host/StepMembers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string_view>

#include "common/JsonRead.h"
#include "host/HostSteps.h"

namespace {

enum class Kind { Text, Int, UInt, Number, Bool, Object, IdOrText, Ints, Texts, ObjectOrText };

// One member of the steps named in `steps` (separated by spaces). A dotted
// name is a member of an object member ("like.at"), checked when that
// object is there.
struct MemberRule {
  const char* steps;
  const char* member;
  Kind kind;
  unsigned count = 0;         // Ints: how many
  std::int64_t lo = INT_MIN;  // Int, Ints: the range of each, checked
  std::int64_t hi = INT_MAX;  // before a step does any arithmetic with it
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
    {"push", "alarmReport", Kind::ObjectOrText}, {"push", "alarmParam", Kind::ObjectOrText},
    {"hold unhold inject", "call", Kind::Text},
    {"inject", "result", Kind::Int},        {"inject", "records", Kind::Int},
    {"talk", "timeout", Kind::Int},         {"written", "type", Kind::UInt},
    {"dialog", "cancel", Kind::Bool},       {"dialog", "answer", Kind::Text},
    {"let", "name", Kind::Text},            {"let", "from", Kind::Text},         {"let", "path", Kind::Text},
    {"mouse", "action", Kind::Text},        {"mouse", "button", Kind::Text},     {"mouse", "keys", Kind::Texts},
    {"mouse", "x", Kind::Int, 0, -32768, 32767},      {"mouse", "y", Kind::Int, 0, -32768, 32767},
    {"mouse", "delta", Kind::Int},
    {"screenshot", "path", Kind::Text},
    {kPictures, "frames", Kind::Int},       {kPictures, "windows", Kind::Int},   {kPictures, "timeout", Kind::Int},
    {"screenshot drawn", "screen", Kind::Bool},
    {"played", "fps", Kind::Int},           {"played", "from", Kind::Object},
    {"played", "from.Year", Kind::Int, 0, 1, 9999},   {"played", "from.Month", Kind::Int, 0, 1, 12},
    {"played", "from.Day", Kind::Int, 0, 1, 31},      {"played", "from.Hour", Kind::Int, 0, 0, 23},
    {"played", "from.Minute", Kind::Int, 0, 0, 59},   {"played", "from.Second", Kind::Int, 0, 0, 59},
    {"played", "within", Kind::Int},
    {"pixels", "path", Kind::Text},         {"pixels", "rect", Kind::Ints, 4},
    {"pixels", "colours", Kind::Object},
    {"pixels", "colours.min", Kind::Int},   {"pixels", "colours.max", Kind::Int},
    {"pixels", "share", Kind::Object},
    {"pixels", "share.rgb", Kind::Ints, 3, 0, 255},   {"pixels", "share.tolerance", Kind::Int, 0, 0, 255},
    {"pixels", "share.min", Kind::Number},  {"pixels", "share.max", Kind::Number},
    {"pixels", "like", Kind::Object},       {"pixels", "like.path", Kind::Text},
    {"pixels", "like.at", Kind::Ints, 2},   {"pixels", "like.max", Kind::Number},
    {"pixels", "unlike", Kind::Object},     {"pixels", "unlike.path", Kind::Text},
    {"pixels", "unlike.at", Kind::Ints, 2}, {"pixels", "unlike.min", Kind::Number},
    {"menu", "choose", Kind::IdOrText},
};
// clang-format on

// A whole number within [lo, hi]: 5 and 5.0, never 5.5 (a fraction is no
// integer, however the readers would cut it).
bool IsWholeIn(const Json::Value& v, std::int64_t lo, std::int64_t hi) {
  if (!JsonAsIntIn(v, lo, hi)) return false;
  return v.type() != Json::realValue || std::trunc(v.asDouble()) == v.asDouble();
}

template <typename Each>
bool AllOf(const Json::Value& v, Each each) {
  if (!v.isArray()) return false;
  for (const Json::Value& e : v)
    if (!each(e)) return false;
  return true;
}

// Each kind's test and its words for a message, in the order of Kind; "%"
// stands for the count.
struct KindRule {
  bool (*fits)(const Json::Value& v, const MemberRule& rule);
  const char* what;
};
constexpr KindRule kKinds[] = {
    {[](const Json::Value& v, const MemberRule&) { return v.isString(); }, "a text"},
    {[](const Json::Value& v, const MemberRule& r) { return IsWholeIn(v, r.lo, r.hi); }, "an integer"},
    {[](const Json::Value& v, const MemberRule&) { return IsWholeIn(v, 0, UINT32_MAX); },
     "an integer from 0 to 4294967295"},
    {[](const Json::Value& v, const MemberRule&) { return JsonAsDouble(v).has_value(); }, "a number"},
    {[](const Json::Value& v, const MemberRule&) { return v.isBool(); }, "true or false"},
    {[](const Json::Value& v, const MemberRule&) { return v.isObject(); }, "an object"},
    {[](const Json::Value& v, const MemberRule&) { return v.isString() || IsWholeIn(v, 1, 0xFFFF); },
     "a command id from 1 to 65535 or an item's text"},
    {[](const Json::Value& v, const MemberRule& r) {
       return v.size() == r.count && AllOf(v, [&](const Json::Value& e) { return IsWholeIn(e, r.lo, r.hi); });
     },
     "% integers"},
    {[](const Json::Value& v, const MemberRule&) {
       return AllOf(v, [](const Json::Value& e) { return e.isString(); });
     },
     "a list of texts"},
    {[](const Json::Value& v, const MemberRule&) { return v.isObject() || v.isString(); }, "an object or a text"},
};

static_assert(std::size(kKinds) == static_cast<size_t>(Kind::ObjectOrText) + 1, "one row per kind");

std::string KindText(const MemberRule& rule) {
  std::string what = kKinds[static_cast<int>(rule.kind)].what;
  if (const size_t at = what.find('%'); at != std::string::npos) what.replace(at, 1, std::to_string(rule.count));
  if (rule.lo != INT_MIN || rule.hi != INT_MAX)
    what += " from " + std::to_string(rule.lo) + " to " + std::to_string(rule.hi);
  return what;
}

bool NamesStep(std::string_view steps, std::string_view name) {
  std::istringstream words{std::string(steps)};
  for (std::string word; words >> word;)
    if (word == name) return true;
  return false;
}

// Whether the table lists `dotted` for `step`.
bool Listed(std::string_view step, std::string_view dotted) {
  return std::any_of(std::begin(kRules), std::end(kRules),
                     [&](const MemberRule& rule) { return rule.member == dotted && NamesStep(rule.steps, step); });
}

// Whether the table lists members inside the object member `dotted`
// ("share.rgb" for "share"): those are checked one by one, while the
// members of another object ("match") are what the step takes as they stand.
bool ListsInside(std::string_view step, const std::string& dotted) {
  const std::string inside = dotted + ".";
  return std::any_of(std::begin(kRules), std::end(kRules), [&](const MemberRule& rule) {
    return std::string_view(rule.member).starts_with(inside) && NamesStep(rule.steps, step);
  });
}

// The first member of `object` (at `path`, "" for the line) that the table
// does not list for the step, dotted; empty when there is none. A name with
// a dot of its own is never listed.
std::string Unlisted(const Json::Value& object, std::string_view step, const std::string& path) {
  for (const std::string& name : object.getMemberNames()) {
    if (path.empty() && (name == "host" || name == "on")) continue;
    const std::string dotted = path + name;
    if (name.find('.') != std::string::npos || !Listed(step, dotted)) return dotted;
    if (!object[name].isObject() || !ListsInside(step, dotted)) continue;
    if (std::string inner = Unlisted(object[name], step, dotted + "."); !inner.empty()) return inner;
  }
  return {};
}

// The member at a dotted name; none when it or an object on the way is not
// there. A member given as null is there: null is no value of any kind.
const Json::Value* MemberAt(const Json::Value& line, std::string_view dotted) {
  const Json::Value* v = &line;
  for (size_t start = 0;;) {
    const size_t dot = dotted.find('.', start);
    const std::string part(dotted.substr(start, dot == std::string_view::npos ? dotted.npos : dot - start));
    if (!v->isObject() || !v->isMember(part)) return nullptr;
    v = &(*v)[part];
    if (dot == std::string_view::npos) return v;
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
  if (!IsHostStep(step)) return true;  // its run names the unknown step
  // A member no step of its kind reads would be taken silently: a misspelt
  // "timeout" leaves the default in place.
  if (const std::string member = Unlisted(line, step, ""); !member.empty()) {
    *error = "the " + step + " step has no member \"" + member + "\"";
    return false;
  }
  for (const MemberRule& rule : kRules) {
    if (!NamesStep(rule.steps, step)) continue;
    const Json::Value* v = MemberAt(line, rule.member);
    if (!v || kKinds[static_cast<int>(rule.kind)].fits(*v, rule)) continue;
    *error = "the " + step + " step's \"" + rule.member + "\" is not " + KindText(rule);
    return false;
  }
  return true;
}

std::vector<std::string> StepsWithMembers() {
  std::vector<std::string> names;
  for (const MemberRule& rule : kRules) {
    std::istringstream words{std::string(rule.steps)};
    for (std::string word; words >> word;)
      if (std::find(names.begin(), names.end(), word) == names.end()) names.push_back(word);
  }
  return names;
}

StepLine::StepLine(const Json::Value& line) : StepLine(&line, JsonString(line, "host"), "") {}

StepLine::StepLine(const Json::Value* value, std::string step, std::string path)
    : m_value(value), m_step(std::move(step)), m_path(std::move(path)) {}

StepLine StepLine::operator[](const char* name) const {
  const std::string dotted = m_path + name;
  if (!Listed(m_step, dotted))
    throw UnlistedMember("the " + m_step + " step reads \"" + dotted +
                         "\", a member host/StepMembers.cpp does not list for it");
  return StepLine(&JsonMember(*m_value, name), m_step, dotted + ".");
}

bool StepLine::isMember(const char* name) const {
  (*this)[name];  // listed, or it throws
  return m_value->isObject() && m_value->isMember(name);
}

// Each as its form in common/JsonRead.cpp, on the member the table lists.
int JsonInt(const StepLine& obj, const char* key, int fallback) {
  return JsonAsInt32Bits(obj[key].Value()).value_or(fallback);
}
unsigned JsonUInt(const StepLine& obj, const char* key, unsigned fallback) {
  return JsonAsUInt32Floor(obj[key].Value()).value_or(fallback);
}
double JsonDouble(const StepLine& obj, const char* key, double fallback) {
  return JsonAsDouble(obj[key].Value()).value_or(fallback);
}
bool JsonBool(const StepLine& obj, const char* key, bool fallback) {
  return JsonAsBool(obj[key].Value()).value_or(fallback);
}
std::string JsonString(const StepLine& obj, const char* key, const std::string& fallback) {
  return JsonAsText(obj[key].Value()).value_or(fallback);
}
bool JsonHas(const StepLine& obj, const char* key) { return !obj[key].Value().isNull(); }
