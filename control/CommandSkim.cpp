#include "control/CommandSkim.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace {

constexpr int kMaxDepth = 512;  // deeper nesting is left to the parser and its own limit

class Skimmer {
 public:
  explicit Skimmer(std::string_view text) : m_text(text) {}

  std::optional<CommandSkim> Run() {
    Space();
    if (!At('{') || !Object(Level::Root, "")) return std::nullopt;
    Space();
    if (m_pos != m_text.size()) return std::nullopt;
    return m_skim;
  }

 private:
  // Where an object lies: the command itself, its "Data", a member of
  // "Data", or anywhere deeper (not read).
  enum class Level { Root, Data, InData, Deeper };

  bool At(char c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }
  void Space() {
    while (m_pos < m_text.size() &&
           (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
      ++m_pos;
  }
  bool Take(char c) {
    Space();
    if (!At(c)) return false;
    ++m_pos;
    Space();
    return true;
  }

  // The four hex digits at `at`, as a number.
  bool Hex4(std::size_t at, unsigned* unit) const {
    if (at + 4 > m_text.size()) return false;
    *unit = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      const char c = m_text[i];
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      *unit = *unit * 16 + unsigned(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return true;
  }

  // A string; its text when it holds no escape (keys are compared as written).
  bool String(std::string_view* plain) {
    if (!At('"')) return false;
    const std::size_t start = ++m_pos;
    bool escaped = false;
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos];
      if (c == '"') {
        if (plain) *plain = escaped ? std::string_view() : m_text.substr(start, m_pos - start);
        ++m_pos;
        return !(plain && escaped);
      }
      if (c == '\\') {
        escaped = true;
        if (++m_pos >= m_text.size()) return false;
        const char e = m_text[m_pos];
        if (e == 'u') {
          unsigned unit = 0;
          if (!Hex4(m_pos + 1, &unit)) return false;
          m_pos += 4;
          // The parser takes the escape after a high surrogate as its pair
          // and refuses the text when there is none.
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (m_text.substr(m_pos + 1, 2) != "\\u" || !Hex4(m_pos + 3, &unit)) return false;
            m_pos += 6;
          }
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return false;
        }
      }
      ++m_pos;
    }
    return false;
  }

  // A number as JSON writes it; its value when it is a plain integer of
  // int's range. False for a number that may reach 1e308: the parser
  // refuses one beyond the double's range, and those are left to it.
  bool Number(std::optional<int>* integer) {
    const std::size_t start = m_pos;
    if (At('-')) ++m_pos;
    const std::size_t whole = Digits();
    if (whole == 0) return false;
    const std::size_t wholeEnd = m_pos;
    std::size_t fracStart = m_pos, fraction = 0;
    if (At('.')) {
      fracStart = ++m_pos;
      if ((fraction = Digits()) == 0) return false;
    }
    long long exponent = 0;
    if (At('e') || At('E')) {
      ++m_pos;
      const bool negative = At('-');
      if (At('+') || At('-')) ++m_pos;
      const std::size_t from = m_pos;
      if (Digits() == 0) return false;
      for (std::size_t i = from; i < m_pos; ++i)  // past a million, every exponent acts alike
        exponent = std::min(exponent * 10 + (m_text[i] - '0'), 1'000'000LL);
      if (negative) exponent = -exponent;
    }
    if (Magnitude(m_text.substr(start, wholeEnd - start), m_text.substr(fracStart, fraction), exponent) > 308)
      return false;
    const bool plain = wholeEnd == m_pos;
    if (integer && plain) {
      int v = 0;
      const auto [end, ec] = std::from_chars(m_text.data() + start, m_text.data() + m_pos, v);
      if (ec == std::errc() && end == m_text.data() + m_pos) *integer = v;
    }
    return true;
  }

  // The digits at the position, passed; how many.
  std::size_t Digits() {
    const std::size_t from = m_pos;
    while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    return m_pos - from;
  }

  // The power of ten a number's size lies below (a number in [10^(m-1), 10^m)
  // gives m), from its whole digits (a sign allowed), fraction digits and
  // exponent; 0 for zero.
  static long long Magnitude(std::string_view whole, std::string_view fraction, long long exponent) {
    if (!whole.empty() && whole.front() == '-') whole.remove_prefix(1);
    const std::size_t first = whole.find_first_not_of('0');
    if (first != std::string_view::npos) return static_cast<long long>(whole.size() - first) + exponent;
    const std::size_t zeros = fraction.find_first_not_of('0');
    if (zeros == std::string_view::npos) return 0;
    return exponent - static_cast<long long>(zeros);
  }

  bool Word(std::string_view w) {
    if (m_text.substr(m_pos, w.size()) != w) return false;
    m_pos += w.size();
    return true;
  }

  // Any value. An object in it is read at `level`; a list in it is noted
  // when `noted` (as the list `key` in `in`).
  bool Value(Level level, bool noted, std::optional<std::string_view> in, std::string_view key,
             std::optional<int>* integer) {
    if (++m_depth > kMaxDepth) return false;
    bool ok = false;
    if (At('{')) {
      ok = Object(level, key);
    } else if (At('[')) {
      std::size_t size = 0;
      ok = Array(&size);
      if (ok && noted) {
        m_skim.lists.push_back({in ? std::optional<std::string>(*in) : std::nullopt, std::string(key), size});
      }
    } else if (At('"')) {
      ok = String(nullptr);
    } else if (At('-') || (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))) {
      ok = Number(integer);
    } else {
      ok = Word("true") || Word("false") || Word("null");
    }
    --m_depth;
    return ok;
  }

  bool Array(std::size_t* size) {
    ++m_pos;
    Space();
    if (At(']')) return ++m_pos, true;
    for (;;) {
      if (!Value(Level::Deeper, false, std::nullopt, "", nullptr)) return false;
      ++*size;
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }

  // An object at `level`; `name` is its key when it is a member of "Data".
  bool Object(Level level, std::string_view name) {
    if (!At('{')) return false;
    ++m_pos;
    Space();
    if (At('}')) return ++m_pos, true;
    const bool read = level != Level::Deeper;
    std::set<std::string_view> keys;
    for (;;) {
      std::string_view key;
      if (!String(read ? &key : nullptr)) return false;
      if (read && !keys.insert(key).second) return false;  // a key twice: the parser keeps the last
      if (!Take(':')) return false;
      const bool envelope = level == Level::Root && (key == "MainType" || key == "SubType");
      std::optional<int> integer;
      bool ok = false;
      switch (level) {
        case Level::Root:
          ok = Value(key == "Data" ? Level::Data : Level::Deeper, false, std::nullopt, key,
                     envelope ? &integer : nullptr);
          break;
        case Level::Data:  // a list in "Data", or an object whose lists are read
          ok = Value(Level::InData, true, std::nullopt, key, nullptr);
          break;
        case Level::InData:  // a list in a member of "Data"
          ok = Value(Level::Deeper, true, name, key, nullptr);
          break;
        case Level::Deeper:
          ok = Value(Level::Deeper, false, std::nullopt, "", nullptr);
          break;
      }
      if (!ok) return false;
      if (envelope) {
        if (!integer) return false;  // another kind, or not a plain integer: the parser decides
        (key == "MainType" ? m_skim.mainType : m_skim.subType) = *integer;
      }
      if (Take('}')) return true;
      if (!Take(',')) return false;
    }
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  int m_depth = 0;
  CommandSkim m_skim;
};

}  // namespace

std::optional<std::size_t> CommandSkim::ListSize(const char* in, const char* key) const {
  for (const List& l : lists)
    if ((in ? l.in == std::string_view(in) : !l.in) && l.key == key) return l.size;
  return std::nullopt;
}

std::optional<CommandSkim> SkimCommand(std::string_view text) { return Skimmer(text).Run(); }
