/*
 * Turns a command's JSON into checked arguments before its handler runs. The constructor walks the
 * row's specs, sets each default, lets Read fill the entry, then weighs the key's need to decide
 * on refusal. Numbers and texts are copied, while arrays and raw values stay pointers into the
 * caller's JSON. The getters find an entry by key.
 */
#include "control/CommandArgs.h"

#include <cassert>
#include <climits>
#include <cstring>

#include "common/JsonRead.h"
#include "session/SecureWipe.h"

namespace {
// The number a value of `kind` reads as; nullopt when it is of another kind.
std::optional<long long> ReadNumber(ArgKind kind, const Json::Value& v) {
  switch (kind) {
    case ArgKind::Bool:
      return JsonAsBool(v);
    case ArgKind::Int:
      return JsonAsIntIn(v, INT_MIN, INT_MAX);
    case ArgKind::Port:
      return JsonAsIntIn(v, 0, 65535);
    case ArgKind::LibInt:
      return JsonAsInt32(v);
    case ArgKind::LibIndex: {
      auto n = JsonAsUInt32(v);
      // A number past INT_MAX, such as 3000000000, is refused, so narrowing the stored one to int
      // later cannot change it.
      if (!n || *n > INT_MAX) return std::nullopt;
      return *n;
    }
    case ArgKind::UInt:
      return JsonAsUInt32Floor(v);
    case ArgKind::PaneIndex:
      return JsonAsUInt32(v);
    default:
      return std::nullopt;
  }
}
}  // namespace

CommandArgs::CommandArgs(ArgList specs, int subType, const Json::Value& data) : m_subType(subType), m_data(data) {
  assert(specs.size() <= kMaxArgs);
  for (const ArgSpec& spec : specs) {
    // Where the assert is compiled out, keys past the array's end are dropped instead of written
    // out of bounds.
    if (m_count == kMaxArgs) break;
    Arg& arg = m_args[m_count++];
    arg.spec = spec;
    arg.number = spec.number;
    const Json::Value& parent = spec.in ? JsonMember(data, spec.in) : data;
    Read(arg, JsonMember(parent, spec.key));
    // Required is in both sets, Lenient in neither. An Optional Int holding "x" is given but not
    // taken and refuses the command; a Present Text holding 5 keeps the empty default.
    const bool needed = spec.need == ArgNeed::Required || spec.need == ArgNeed::Present;
    const bool strict = spec.need == ArgNeed::Required || spec.need == ArgNeed::Optional;
    if ((!arg.given && needed) || (arg.given && !arg.taken && strict)) m_refused = true;
  }
}

CommandArgs::~CommandArgs() {
  for (std::size_t i = 0; i < m_count; ++i) WipeString(m_args[i].text);
}

void CommandArgs::Read(Arg& arg, const Json::Value& v) {
  arg.given = !v.isNull();
  if (!arg.given) return;
  const std::size_t most = ListBound(arg.spec);
  // Comes before the kind is looked at, so even a Lenient key refuses: three items against a bound
  // of 2.
  if (most && v.isArray() && v.size() > most) {
    m_refused = true;  // read as absent
    return;
  }
  switch (arg.spec.kind) {
    case ArgKind::Text:
    case ArgKind::DrivePath:
    case ArgKind::TextForm: {
      auto text = arg.spec.kind == ArgKind::TextForm ? JsonAsTextForm(v) : JsonAsText(v);
      arg.taken = text.has_value();
      if (text) arg.text = std::move(*text);
      break;
    }
    case ArgKind::Number:
      arg.taken = JsonIsIntLike(v);
      // 1e300 is taken yet keeps the default, having no 32 low bits; 3000000000 wraps to
      // -1294967296.
      if (arg.taken) arg.number = JsonAsInt32Bits(v).value_or(static_cast<std::int32_t>(arg.spec.number));
      break;
    case ArgKind::Array:
    case ArgKind::Value:
      arg.taken = arg.spec.kind == ArgKind::Value || v.isArray();
      if (arg.taken) arg.value = &v;
      break;
    // The view reads these itself and answers a value of another kind.
    case ArgKind::PaneList:
    case ArgKind::Rgb:
    case ArgKind::DateParts:
      arg.taken = arg.spec.kind == ArgKind::PaneList ? v.isArray() : v.isObject();
      arg.value = &v;
      break;
    default:
      // A value of another kind leaves the default the constructor stored.
      if (auto n = ReadNumber(arg.spec.kind, v)) {
        arg.taken = true;
        arg.number = *n;
      }
      break;
  }
}

const CommandArgs::Arg& CommandArgs::Find(const char* key) const {
  for (std::size_t i = 0; i < m_count; ++i)
    if (std::strcmp(m_args[i].spec.key, key) == 0) return m_args[i];
  // A key the row does not list: a slip in the handler, read as absent.
  assert(!"key missing from the command's schema");
  // Static, so the returned reference stays valid; its number is 0, whatever defaults the row has.
  static const Arg absent;
  return absent;
}

bool CommandArgs::Given(const char* key) const { return Find(key).given; }
bool CommandArgs::Taken(const char* key) const { return Find(key).taken; }

long long CommandArgs::Number(const char* key) const { return Find(key).number; }

const std::string& CommandArgs::Text(const char* key) const { return Find(key).text; }

const Json::Value& CommandArgs::Value(const char* key) const {
  const Arg& arg = Find(key);
  return arg.value ? *arg.value : Json::Value::nullSingleton();
}
