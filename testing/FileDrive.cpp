/*
 * Writes, reads and lists a test's files through host paths: Host maps names below drive C, while
 * FilesAround walks the whole temporary folder.
 */
#include "testing/FileDrive.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void FileDrive::Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
  // An ofstream does not create missing folders, so they are made first.
  fs::create_directories(fs::path(Host(relative)).parent_path());
  std::ofstream out(Host(relative), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::vector<std::uint8_t>> FileDrive::Read(const std::string& relative) const {
  // Tested first because opening a folder for reading can succeed on Linux.
  if (!fs::is_regular_file(Host(relative))) return std::nullopt;
  std::ifstream in(Host(relative), std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool FileDrive::Exists(const std::string& relative) const { return fs::exists(Host(relative)); }

void FileDrive::MakeFolder(const std::string& relative) const { fs::create_directories(Host(relative)); }

std::vector<std::string> FileDrive::FilesAround() const {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).string());
  // Directory iteration has no specified order; sorting lets a test compare the list directly.
  std::sort(files.begin(), files.end());
  return files;
}
