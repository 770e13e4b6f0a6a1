// Where writes land: every file and folder below a host folder, and a
// working directory of the test's own, so that a relative path the code
// turns into a host path would show up in the tree too.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

// Paths relative to `dir`, folders with a trailing '/'.
inline std::set<std::string> FileTree(const std::string& dir) {
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = std::filesystem::relative(it->path(), dir).string();
    out.insert(it->is_directory() ? name + "/" : name);
  }
  return out;
}

// Makes `dir` (created here) the working directory while it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& dir) : m_previous(std::filesystem::current_path()) {
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() {
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path m_previous;
};
