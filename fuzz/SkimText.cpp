#include "fuzz/SkimText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "control/CommandTable.h"

namespace {

// The rows that bound a list, the only ones the skim answers for, with the
// lists each bounds.
struct BoundedRow {
  const CommandEntry* row;
  std::vector<const ArgSpec*> lists;
};

const std::vector<BoundedRow>& BoundedRows() {
  static const std::vector<BoundedRow> rows = [] {
    std::vector<BoundedRow> out;
    for (const CommandEntry& row : AllCommands()) {
      BoundedRow bounded{&row, {}};
      for (const ArgSpec& spec : row.args)
        if (CommandArgs::ListBound(spec)) bounded.lists.push_back(&spec);
      if (!bounded.lists.empty()) out.push_back(bounded);
    }
    return out;
  }();
  return rows;
}

// The parts of a text that may be at an edge, where the skim may give the
// whole text up. A text has one kind of edge, or none, so that the others
// leave it to the comparison.
enum class EdgeKind { None, Ends, Spacing, Envelope, Keys, Numbers, Texts, Words, Nesting, Count };

// Writes one command.
class Writer {
 public:
  Writer(const std::uint8_t* data, std::size_t size) : m_in(data, size) {}

  std::string Command() {
    const std::vector<BoundedRow>& rows = BoundedRows();
    const BoundedRow& bounded = rows[Index(rows.size())];
    m_row = bounded.row;
    m_list = bounded.lists[Index(bounded.lists.size())];
    m_edge = static_cast<EdgeKind>(Index(static_cast<std::size_t>(EdgeKind::Count)));
    m_spacing = Edge(EdgeKind::Spacing) ? 4 : Index(4);
    if (Edge(EdgeKind::Ends)) m_out += Text({" ", "\n", "\xEF\xBB\xBF", "/**/"});
    m_out += '{';
    std::string_view members[] = {"MainType", "SubType", "Data"};
    for (std::size_t i = 0; i < 2; ++i) std::swap(members[i], members[i + Index(3 - i)]);
    bool first = true;
    for (const std::string_view key : members) {
      if (Chance(16)) continue;
      Key(key, &first);
      if (key == "Data") {
        Edge(EdgeKind::Keys) ? Value(1) : Object(1);
      } else if (key == "MainType") {
        Envelope(m_row->mainType);
      } else {
        Envelope(m_row->subType == kAnySubType ? Of({0, 1, 7, 88, 999}) : m_row->subType);
      }
    }
    if (Edge(EdgeKind::Keys)) {  // a member twice, or one more
      Key(Text({"MainType", "SubType", "Data", "x", ""}), &first);
      Value(1);
    }
    Space();
    m_out += '}';
    if (Edge(EdgeKind::Ends)) m_out += Text({" ", "\n", "x", "/**/", "}", std::string_view("\0", 1)});
    return m_out;
  }

 private:
  bool Chance(int oneIn) { return m_in.ConsumeIntegralInRange(1, oneIn) == oneIn; }
  // Whether this part is at an edge: one time in four where the text has
  // edges of its kind.
  bool Edge(EdgeKind kind) { return kind == m_edge && Chance(4); }
  std::size_t Index(std::size_t count) { return m_in.ConsumeIntegralInRange<std::size_t>(0, count - 1); }
  template <typename T>
  T Of(std::initializer_list<T> choices) {
    return choices.begin()[Index(choices.size())];
  }
  std::string_view Text(std::initializer_list<std::string_view> choices) { return Of(choices); }

  // Between tokens: none, one way throughout, or a way chosen each time,
  // now and then one the skim gives up on.
  void Space() {
    switch (m_spacing) {
      case 0:
        break;
      case 1:
        m_out += ' ';
        break;
      case 2:
        m_out += "\n\t";
        break;
      case 3:
        m_out += Text({"", " ", "\r\n", "\t"});
        break;
      default:
        m_out += Chance(8) ? Text({"\f", "\v", "/**/", "//\n"}) : Text({"", " ", "\r\n", "\t"});
        break;
    }
  }

  void Key(std::string_view key, bool* first) {
    if (!*first) m_out += ',';
    *first = false;
    Space();
    m_out += '"';
    m_out += key;
    m_out += '"';
    Space();
    m_out += ':';
    Space();
  }

  // "MainType" and "SubType": a plain integer, or the same number written
  // otherwise, or no number.
  void Envelope(int number) {
    const std::string n = std::to_string(number);
    if (!Edge(EdgeKind::Envelope)) {
      m_out += n;
      return;
    }
    switch (Index(6)) {
      case 0:
        m_out += n + ".0";
        break;
      case 1:
        m_out += n + "e0";
        break;
      case 2:
        m_out += '"' + n + '"';
        break;
      case 3:
        m_out += std::to_string(number + 4294967296LL);
        break;
      case 4:
        m_out += "[" + n + "]";
        break;
      default:
        m_out += Text({"null", "-0", "1e999", "true"});
        break;
    }
  }

  // A member's key: mostly the bounded list's, or one beside it.
  std::string_view MemberKey() {
    switch (Index(8)) {
      case 0:
      case 1:
      case 2:
      case 3:
        return m_list->key;
      case 4:
        return "";
      case 5:
        return m_row->args.begin()[Index(m_row->args.size())].key;
      case 6:
        return Text({"chnArr", "chArr", "startArr", "Data"});
      default:
        return Edge(EdgeKind::Keys) ? Text({"\\u0063hnArr", "chnArr ",
                                            "\xEF\xBB\xBF"
                                            "chnArr"})
                                    : "x";
    }
  }

  void Object(int depth) {
    m_out += '{';
    bool first = true;
    std::vector<std::string_view> keys;
    for (std::size_t n = Index(5) + (depth == 1); n > 0; --n) {  // "Data" has a member or more
      const std::string_view key = MemberKey();
      if (std::find(keys.begin(), keys.end(), key) != keys.end() && !Edge(EdgeKind::Keys)) continue;  // a key twice
      keys.push_back(key);
      Key(key, &first);
      if (key == m_list->key && !Chance(4)) {
        List(depth + 1, true);
      } else {
        Value(depth + 1);
      }
    }
    Space();
    m_out += '}';
  }

  // A list about the bound of the row's list when `bounded` (mostly just
  // over it), else mostly a short one.
  void List(int depth, bool bounded) {
    const std::size_t bound = CommandArgs::ListBound(*m_list);
    const std::size_t size = !bounded && !Chance(8) ? Index(4)
                             : Chance(8)
                                 ? Index(bound + 8)
                                 : Of<std::size_t>({bound + 1, bound + 1, bound + 1, bound + 2, bound, bound - 1, 1});
    // A few items of any kind; the others are 0.
    std::vector<std::size_t> odd;
    for (std::size_t n = Index(4); n > 0 && size > 0; --n) odd.push_back(Index(size));
    std::sort(odd.begin(), odd.end());
    m_out += '[';
    std::size_t written = 0;
    for (const std::size_t at : odd) {
      if (at < written) continue;
      m_out += Zeros(at - written);
      Value(depth + 1);
      m_out += ',';
      written = at + 1;
    }
    m_out += Zeros(size - written);
    if (size) m_out.pop_back();  // the last item's ','
    m_out += ']';
  }

  // `n` items of 0, each with its ','.
  static std::string_view Zeros(std::size_t n) {
    static std::string zeros;
    while (zeros.size() < 2 * n) zeros += "0,";
    return std::string_view(zeros).substr(0, 2 * n);
  }

  void Value(int depth) {
    switch (Index(8)) {
      case 0:
      case 1:
        Number();
        break;
      case 2:
      case 3:
        String();
        break;
      case 4:
        m_out +=
            Edge(EdgeKind::Words) ? Text({"tru", "nul", "True", "NaN", "Infinity"}) : Text({"true", "false", "null"});
        break;
      case 5:
        if (depth < 3) return List(depth, false);
        m_out += "[]";
        break;
      case 6:
        if (depth < 3) return Object(depth);
        m_out += "{}";
        break;
      default:
        if (Edge(EdgeKind::Nesting)) {  // nesting about the skim's depth and the parser's
          const std::size_t n = Of<std::size_t>({500, 505, 508, 509, 510, 511, 512, 990, 1000, 1010}) + Index(4);
          m_out += std::string(n, '[') + std::string(n, ']');
        } else {
          m_out += Text({"[]", "{}", "[[]]", "{\"a\":[]}"});
        }
        break;
    }
  }

  // A number of parts about the edges: digits past a double's precision,
  // magnitudes about 1e308, exponents past any range; or one as JSON
  // writes none.
  void Number() {
    if (!Edge(EdgeKind::Numbers)) {
      m_out += Text({"0", "1", "-1", "255", "2.5", "-0.5", "1e3", "2147483647", "4294967296"});
      return;
    }
    if (Chance(8)) {
      m_out += Text({"1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308", "4.9e-324",
                     "2.2250738585072014e-308", "-0", "01", "-", "1.", ".5", "1e", "0x10", "+1"});
      return;
    }
    if (Chance(4)) m_out += '-';
    const std::size_t zeros = Index(400);
    switch (Index(6)) {
      case 0:
        m_out += "1" + std::string(zeros, '0');
        break;
      case 1:
        m_out += "0";
        break;
      default:
        m_out +=
            Text({"1", "9", "17", "2147483647", "2147483648", "4294967296", "123456789012345678901234567890", "0000"});
        break;
    }
    if (Chance(3)) {
      m_out += '.';
      m_out += Chance(2) ? std::string(zeros, '0') + "1" : std::string(Text({"0", "5", "000", "99999999999999999999"}));
    }
    if (Chance(2)) {
      m_out += Text({"e", "E"});
      m_out += Text({"", "+", "-"});
      m_out += Text({"0", "1", "300", "306", "307", "308", "309", "310", "400", "999", "1000000",
                     "99999999999999999999", "0308"});
    }
  }

  // A text of a few pieces: plain, or escapes, surrogates paired and not,
  // bytes of UTF-8 and not.
  void String() {
    m_out += '"';
    for (std::size_t n = Index(4); n > 0; --n) {
      m_out += !Edge(EdgeKind::Texts)
                   ? Text({"a", "Channel 1", "\\n", "\\\"", "\\\\", "\\/", "\\u0041", "\\ud83d\\ude00"})
                   : Text({"\\ud800", "\\uDBFF", "\\udc00", "\\ud800\\u0041", "\\ud800\\n", "\\ud800\\u12",
                           "\\ud800\\ud800\\udc00", "\\u12", "\\x", "\xC3\xA9", "\xFF", "\t", "\x01"});
    }
    m_out += '"';
  }

  FuzzedDataProvider m_in;
  std::string m_out;
  const CommandEntry* m_row = nullptr;
  const ArgSpec* m_list = nullptr;
  EdgeKind m_edge = EdgeKind::None;
  std::size_t m_spacing = 0;
};

}  // namespace

std::string SkimText(const std::uint8_t* data, std::size_t size) { return Writer(data, size).Command(); }
