#include "platform/DriveResolve.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

// One letter's lower-case form, for the scripts the names of recordings and
// folders are written in; any other character stands for itself.
char32_t Lower(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131) return c | 1;  // pairs from an even code
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c == 0x3C2) return 0x3C3;  // final sigma is sigma
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// The name as lower-case characters; bytes that are no UTF-8 stay bytes,
// apart from every character.
std::u32string Folded(std::string_view name) {
  std::u32string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    bool ok = extra >= 0 && i + extra < name.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      ok = (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    if (!ok) {
      out += char32_t(0x110000 + b);
      ++i;
      continue;
    }
    out += Lower(c);
    i += extra + 1;
  }
  return out;
}

bool Inside(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

std::string Join(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  return out.append(name);
}

std::optional<std::string> RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// The entry of `folder` that is `name` but for case: the first by byte
// order when several are, so the same one answers every time.
std::optional<std::string> EntryAnyCase(const std::string& folder, std::string_view name) {
  struct CloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  const std::u32string wanted = Folded(name);
  std::optional<std::string> found;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string_view entry(e->d_name);
    if (entry == "." || entry == ".." || Folded(entry) != wanted) continue;
    if (!found || entry < *found) found = std::string(entry);
  }
  return found;
}

}  // namespace

bool SameNameAnyCase(std::string_view a, std::string_view b) { return a == b || Folded(a) == Folded(b); }

std::optional<std::string> ResolveBeneath(const std::string& driveFolder, const std::vector<std::string_view>& parts) {
  const std::optional<std::string> root = RealPath(driveFolder);
  if (!root) return std::nullopt;
  std::string at = *root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string next = Join(at, parts[i]);
    struct stat st {};
    int found = ::lstat(next.c_str(), &st);
    if (found != 0 && errno == ENOENT)
      if (const std::optional<std::string> entry = EntryAnyCase(at, parts[i])) {
        next = Join(at, *entry);
        found = ::lstat(next.c_str(), &st);
      }
    if (found != 0) {
      // Not there (or not to be searched): the rest is named as given and
      // holds no link, and what is made there is made below `at`.
      for (std::size_t k = i + 1; k < parts.size(); ++k) next = Join(next, parts[k]);
      return next;
    }
    if (S_ISLNK(st.st_mode)) {
      // Followed only to where it leads in the end, and only inside.
      const std::optional<std::string> target = RealPath(next);
      if (!target || !Inside(*target, *root)) return std::nullopt;
      next = *target;
    }
    at = std::move(next);
  }
  return at;
}
