// The arguments of one command: each row of the command table lists the keys
// of its "Data" with their kinds (the schema), and the dispatcher reads them
// once, here, before the handler runs.
//
//   {3, kAnySubType, OnCmdLogin, {Required("IP", ArgKind::Text), Optional("nIdType", ArgKind::Int, -1)},
//    FixedAnswer::ResultCode(1)}
//
// A key is absent when it is missing or null, and when "Data" is no object.
#pragma once
#include <json/json.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

// How a value is read (common/JsonRead.h); a value the reading refuses is of
// another kind.
enum class ArgKind : std::uint8_t {
  Text,      // a text
  TextForm,  // a text, number or boolean, as text
  Bool,      // a boolean only
  Int,       // a number cut toward zero, within int
  Port,      // a number cut toward zero, within 0..65535
  LibInt,    // a number within int, then cut (the JSON library's asInt)
  LibIndex,  // a number within 0..INT_MAX, then cut (the JSON library's asUInt)
  Number,    // anything that counts as a number; read as its 32 low bits, the
             // default when it has none (1e300)
  UInt,      // a number from 0 to below 2^32, cut
  Array,     // an array, as it stands
  Value,     // any value, as it stands
  // Kinds the views read; the view checks them against what it holds.
  PaneIndex,  // a whole number from 0 to below 2^32: a pane of the view
  PaneList,   // an array of pane indexes
  Rgb,        // an {"r","g","b"} colour object
  DateParts,  // a date object ("Year".."Second" or "hours".."seconds")
  DrivePath,  // a text naming a folder or file on the control's drives
};

// What an absent key, and a key of another kind, make of the command.
enum class ArgNeed : std::uint8_t {
  Required,  // absent or another kind: refused
  Optional,  // absent: the default; another kind: refused
  Present,   // absent: refused; another kind: the default
  Lenient,   // absent or another kind: the default
};

struct ArgSpec {
  const char* key;
  ArgKind kind;
  ArgNeed need;
  long long number = 0;      // the default of numbers and Bool; texts default to "", values to null
  const char* in = nullptr;  // the key lies in this member of "Data" rather than in "Data" itself
  std::size_t most = 0;      // an array longer than this refuses the command at once (0: no bound)

  constexpr ArgSpec In(const char* parent) const {
    ArgSpec a = *this;
    a.in = parent;
    return a;
  }
  // A list that can name no more than `n` things: a longer one is refused
  // before any of its elements is looked at.
  constexpr ArgSpec AtMost(std::size_t n) const {
    ArgSpec a = *this;
    a.most = n;
    return a;
  }
};

constexpr ArgSpec Required(const char* key, ArgKind kind) { return {key, kind, ArgNeed::Required}; }
constexpr ArgSpec Present(const char* key, ArgKind kind) { return {key, kind, ArgNeed::Present}; }
constexpr ArgSpec Optional(const char* key, ArgKind kind, long long number = 0) {
  return {key, kind, ArgNeed::Optional, number};
}
constexpr ArgSpec Lenient(const char* key, ArgKind kind, long long number = 0) {
  return {key, kind, ArgNeed::Lenient, number};
}

using ArgList = std::initializer_list<ArgSpec>;

class CommandArgs {
 public:
  static constexpr std::size_t kMaxArgs = 24;
  // A view holds at most 256 panes (their positions are 8-bit): a pane list
  // longer than that names no panes that can exist, and refuses the command
  // before any pane is looked at.
  static constexpr std::size_t kMaxPaneList = 256;
  // The longest list `spec` takes (0: no bound).
  static constexpr std::size_t ListBound(const ArgSpec& spec) {
    return spec.kind == ArgKind::PaneList ? kMaxPaneList : spec.most;
  }

  // Reads every key of `specs` from `data`, which must outlive the arguments.
  CommandArgs(ArgList specs, int subType, const Json::Value& data);
  ~CommandArgs();  // wipes the texts read: passwords pass through here
  CommandArgs(const CommandArgs&) = delete;
  CommandArgs& operator=(const CommandArgs&) = delete;

  int SubType() const { return m_subType; }
  // "Data" as the page sent it.
  const Json::Value& Data() const { return m_data; }
  // Whether a Required, Optional or Present key, or a list longer than its
  // bound (a pane list's is kMaxPaneList), made the command refused.
  bool Refused() const { return m_refused; }

  // Whether the key was there, not null, whatever its kind.
  bool Given(const char* key) const;
  // Whether it was there and of its kind.
  bool Taken(const char* key) const;
  // Its value, or the default when it was not taken.
  long long Number(const char* key) const;
  int Int(const char* key) const { return static_cast<int>(Number(key)); }
  unsigned UInt(const char* key) const { return static_cast<unsigned>(Number(key)); }
  bool Bool(const char* key) const { return Number(key) != 0; }
  const std::string& Text(const char* key) const;
  // Array and Value keys: the value as it stands; null when absent or, for
  // Array, of another kind. PaneList, Rgb and DateParts keys: the value as
  // the page sent it, whatever its kind (the view answers a wrong one).
  const Json::Value& Value(const char* key) const;

 private:
  struct Arg {
    ArgSpec spec{"", ArgKind::Value, ArgNeed::Lenient};
    bool given = false;
    bool taken = false;
    long long number = 0;
    std::string text;
    const Json::Value* value = nullptr;
  };
  const Arg& Find(const char* key) const;
  void Read(Arg& arg, const Json::Value& v);

  int m_subType;
  const Json::Value& m_data;
  bool m_refused = false;
  std::size_t m_count = 0;
  std::array<Arg, kMaxArgs> m_args;
};
