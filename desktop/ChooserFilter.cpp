/*
 * Turns one filter text into chooser entries by cutting it at '|' and taking the pieces two at a
 * time, a name and then its patterns. A half that is missing is filled in from "*" or from the
 * first pattern. Case folding is a separate step on a single pattern, so parsed patterns keep
 * their spelling.
 */
#include "desktop/ChooserFilter.h"

#include <cctype>

#include "platform/Text.h"

namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Runs one step past the end so the last piece is stored too; "a|" gives "a" and an empty piece.
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == at) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

}  // namespace

std::vector<ChooserFilter> ParseChooserFilter(const std::u16string& filter) {
  const std::vector<std::string> parts = Split(Utf8FromUtf16(filter), '|');
  std::vector<ChooserFilter> out;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    ChooserFilter f;
    f.name = Trim(parts[i]);
    if (i + 1 < parts.size())
      for (const std::string& p : Split(parts[i + 1], ';'))
        if (!Trim(p).empty()) f.patterns.push_back(Trim(p));
    if (f.name.empty() && f.patterns.empty()) continue;  // the closing '|'
    if (f.patterns.empty()) f.patterns.push_back("*");
    // A pattern is certain to exist here, since the list was filled just above if empty.
    if (f.name.empty()) f.name = f.patterns.front();
    out.push_back(std::move(f));
  }
  return out;
}

std::string AnyCaseGlob(const std::string& pattern) {
  std::string out;
  for (unsigned char c : pattern) {
    if (std::isalpha(c)) {
      out += '[';
      out += static_cast<char>(std::tolower(c));
      out += static_cast<char>(std::toupper(c));
      out += ']';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
