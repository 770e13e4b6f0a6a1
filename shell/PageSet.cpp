/*
 * Decides whether an address names a page inside one of the program's page sets, and shortens an
 * address to a readable page name. InPageSet strips scheme, host, query and fragment, then
 * decodes, then normalizes, and compares the result with each set's folder. Decoding has to come
 * before normalizing, or an escaped ".." would pass as an ordinary folder name.
 */
#include "shell/PageSet.h"

#include <cctype>
#include <optional>
#include <vector>

namespace {

// The page sets the program may open (the one execfg.ini chose, and the others beside it).
const char* const kPageSets[] = {"www", "www4", "www5"};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Decodes in one pass: "%2e" gives 2 * 16 + 14 = 46, a dot, while "%252e" gives the text "%2e".
std::optional<std::string> Decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // `hi` is -1 when fewer than two characters follow the '%', and then `lo` is not read from the
    // text.
    const int hi = i + 2 < text.size() ? HexValue(text[i + 1]) : -1, lo = hi < 0 ? -1 : HexValue(text[i + 2]);
    if (lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// "/a/./b/../c" -> "/a/c"; ".." above the root stays at the root.
std::string Normalized(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out;
}

// `prefix` must be lower case, since only `text` is folded.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool InPageSet(const std::string& folder, const std::string& url) {
  if (folder.empty() || folder.front() != '/' || !StartsWithNoCase(url, "file://")) return false;
  const std::string rest = url.substr(7);
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos) return false;
  const std::string host = rest.substr(0, slash);
  if (!host.empty() && !StartsWithNoCase(host, "localhost")) return false;
  if (!host.empty() && host.size() != 9) return false;
  // Cut before decoding, so that an escaped "%3f" or "%23" stays part of the file name.
  const std::string raw = rest.substr(slash, rest.find_first_of("?#", slash) - slash);
  const std::optional<std::string> path = Decoded(raw);
  if (!path) return false;
  const std::string page = Normalized(*path), base = Normalized(folder);
  for (const char* set : kPageSets) {
    // The closing '/' keeps a folder "www5x" from matching "www5".
    const std::string inside = base + "/" + set + "/";
    if (page.size() > inside.size() && page.compare(0, inside.size(), inside) == 0) return true;
  }
  return false;
}

std::string PageName(const std::string& url) {
  const std::string noFragment = url.substr(0, url.find('#'));
  const std::string path = noFragment.substr(0, noFragment.find('?'));
  // Sought before the query, so "/www5/a.html?to=/b" gives "a.html?to=/b" and not "b".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return url;
  const std::string name = noFragment.substr(slash + 1);
  return Decoded(name).value_or(name);
}
