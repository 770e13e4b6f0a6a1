/*
 * Runs unzip as a child process to pull single members out of a workbook and picks the cells out
 * of their XML by plain text search, with no XML parser. ReadXlsxCells fetches the sheet first,
 * then the shared strings, and joins the two into a map from reference to text. The helpers work
 * on strings alone and keep no state between calls. A failed fetch of the sheet ends the read with
 * nullopt, while absent shared strings do not.
 */
#include "testing/XlsxReader.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern char** environ;

namespace {
// One pass from left to right, and decoded characters are not looked at again: "&amp;lt;" becomes
// "&lt;", not "<". An ampersand that starts none of the five entities is copied as it stands.
std::string Unescape(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&')
      for (const auto& [entity, c] : kEntities)
        if (text.compare(i, std::strlen(entity), entity) == 0) {
          out += c;
          i += std::strlen(entity);
          replaced = true;
          break;
        }
    if (!replaced) out += text[i++];
  }
  return out;
}

// Every element named `tag` (with or without attributes) in document order,
// as the text between its tags.
std::vector<std::string> Elements(const std::string& xml, const std::string& tag, std::size_t from = 0,
                                  std::size_t to = std::string::npos) {
  std::vector<std::string> found;
  std::size_t pos = from;
  while ((pos = xml.find("<" + tag, pos)) != std::string::npos && pos < to) {
    std::size_t after = pos + tag.size() + 1;
    // The search also hits longer names that begin with the tag, as "<tag" does for "t", so the
    // next character must end the name.
    if (after >= xml.size() || (xml[after] != '>' && xml[after] != ' ' && xml[after] != '/')) {
      pos = after;
      continue;
    }
    std::size_t open = xml.find('>', pos);
    if (open == std::string::npos) break;
    if (xml[open - 1] == '/') {  // empty element
      // An empty element still gets its entry, which keeps positions right: shared strings are
      // addressed by their index.
      found.emplace_back();
      pos = open + 1;
      continue;
    }
    std::size_t close = xml.find("</" + tag + ">", open);
    if (close == std::string::npos) break;
    found.push_back(xml.substr(open + 1, close - open - 1));
    // Goes on from the closing tag, so an element of the same name nested inside is not listed
    // separately.
    pos = close;
  }
  return found;
}

std::string Attribute(const std::string& element, const std::string& name) {
  std::size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) return {};
  // Skips the space, the name, the equals sign and the opening quote: four characters for "r",
  // which leads to B2 in ` r="B2"`.
  at += name.size() + 3;
  return element.substr(at, element.find('"', at) - at);
}
}  // namespace

std::optional<std::string> ReadZipMember(const std::string& zipPath, const std::string& member) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"unzip", "-p", zipPath, member};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "unzip", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go before the read loop, or read would never see the
  // end of the data.
  close(fds[1]);
  std::string out;
  if (spawned == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  // Waits only after the output is drained: unzip blocks on a full pipe, so waiting first could
  // hang both processes on a large member.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

std::optional<std::map<std::string, std::string>> ReadXlsxCells(const std::string& path) {
  auto sheet = ReadZipMember(path, "xl/worksheets/sheet1.xml");
  if (!sheet) return std::nullopt;
  std::vector<std::string> shared;
  if (auto strings = ReadZipMember(path, "xl/sharedStrings.xml"))
    for (const auto& si : Elements(*strings, "si")) {
      std::string text;
      // A string split into formatted runs has several t elements; "Ab" and "c" join to "Abc".
      for (const auto& t : Elements(si, "t")) text += Unescape(t);
      shared.push_back(text);
    }
  std::map<std::string, std::string> cells;
  std::size_t pos = 0;
  // The space after the name keeps "<cols>" and "<col " out of the matches.
  while ((pos = sheet->find("<c ", pos)) != std::string::npos) {
    std::size_t tagEnd = sheet->find('>', pos);
    if (tagEnd == std::string::npos) break;
    std::string open = sheet->substr(pos, tagEnd - pos);
    std::string ref = Attribute(open, "r"), type = Attribute(open, "t");
    std::string value;
    if ((*sheet)[tagEnd - 1] != '/') {
      std::size_t close = sheet->find("</c>", tagEnd);
      std::string inner = sheet->substr(tagEnd + 1, close - tagEnd - 1);
      auto v = Elements(inner, "v");
      if (type == "s" && !v.empty()) {
        std::size_t index = std::stoul(v[0]);
        // An index past the end of the shared strings gives an empty text.
        value = index < shared.size() ? shared[index] : "";
      } else if (type == "inlineStr") {
        for (const auto& t : Elements(inner, "t")) value += Unescape(t);
      } else if (!v.empty()) {
        value = Unescape(v[0]);
      }
      pos = close;
    } else {
      pos = tagEnd;
    }
    // A cell without a value is still entered, with an empty text; a repeated reference keeps the
    // last value.
    cells[ref] = value;
  }
  return cells;
}
