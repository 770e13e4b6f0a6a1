#include "platform/DriveResolve.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/CaseFold.h"

namespace {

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
  const std::u32string wanted = FoldedName(name);
  std::optional<std::string> found;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string_view entry(e->d_name);
    if (entry == "." || entry == ".." || FoldedName(entry) != wanted) continue;
    if (!found || entry < *found) found = std::string(entry);
  }
  return found;
}

}  // namespace

bool SameNameAnyCase(std::string_view a, std::string_view b) { return a == b || FoldedName(a) == FoldedName(b); }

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
