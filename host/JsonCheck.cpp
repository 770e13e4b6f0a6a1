/*
 * Checks by recursive descent that a text is one strict JSON value, keeping only a position in it
 * and building nothing. Value picks the rule by the next character, and Members calls back into
 * Value for what is nested. Each rule moves the shared position past what it takes, and a false
 * from any of them ends the whole check, so nothing has to rewind.
 */
#include "host/JsonCheck.h"

namespace {

class Checker {
 public:
  explicit Checker(std::string_view text) : m_s(text) {}

  bool Whole() {
    Space();
    if (!Value(0)) return false;
    Space();
    // Refuses anything left over: "1 2" stops at the 2 and fails.
    return m_i == m_s.size();
  }

 private:
  static constexpr int kMaxDepth = 512;

  bool More() const { return m_i < m_s.size(); }
  // The zero character at the end of the text fits no rule, so the rules can look ahead without
  // checking the length first.
  char Peek() const { return More() ? m_s[m_i] : '\0'; }
  void Space() {
    while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++m_i;
  }
  bool Literal(std::string_view word) {
    if (m_s.substr(m_i, word.size()) != word) return false;
    m_i += word.size();
    return true;
  }
  bool Digits() {
    size_t start = m_i;
    while (More() && Peek() >= '0' && Peek() <= '9') ++m_i;
    return m_i > start;
  }
  bool Number() {
    if (Peek() == '-') ++m_i;
    // A leading zero stands alone: of "01" only the 0 is taken, and the 1 left over makes the
    // caller refuse the text.
    if (Peek() == '0') ++m_i;
    else if (!Digits()) return false;
    if (Peek() == '.') {
      ++m_i;
      if (!Digits()) return false;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++m_i;
      if (Peek() == '+' || Peek() == '-') ++m_i;
      if (!Digits()) return false;
    }
    return true;
  }
  static bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
  bool String() {
    ++m_i;  // the opening quote
    while (More()) {
      // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fail the control
      // character test below.
      unsigned char c = static_cast<unsigned char>(m_s[m_i++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (!More()) return false;
      char e = m_s[m_i++];
      if (e == 'u') {
        for (int k = 0; k < 4; ++k)
          if (!More() || !IsHex(m_s[m_i++])) return false;
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }
  bool Members(int depth, char close, bool keyed) {
    ++m_i;  // the opening bracket
    Space();
    // The only place where a closing bracket may come without a value before it. After a comma the
    // loop demands another value, so "[1,]" is refused.
    if (Peek() == close) {
      ++m_i;
      return true;
    }
    for (;;) {
      Space();
      if (keyed) {
        if (Peek() != '"' || !String()) return false;
        Space();
        if (Peek() != ':') return false;
        ++m_i;
        Space();
      }
      if (!Value(depth + 1)) return false;
      Space();
      if (Peek() == ',') {
        ++m_i;
        continue;
      }
      if (Peek() != close) return false;
      ++m_i;
      return true;
    }
  }
  bool Value(int depth) {
    // The outermost value has depth 0. The limit bounds the recursion, so that deeply nested text
    // is refused instead of using up the stack.
    if (depth > kMaxDepth) return false;
    switch (Peek()) {
      case '{':
        return Members(depth, '}', true);
      case '[':
        return Members(depth, ']', false);
      case '"':
        return String();
      case 't':
        return Literal("true");
      case 'f':
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        return Number();
    }
  }

  std::string_view m_s;
  size_t m_i = 0;
};

}  // namespace

bool IsStrictJson(std::string_view text) { return Checker(text).Whole(); }
