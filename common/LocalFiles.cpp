/*
 * Builds paths from page-given parts and opens, checks, reads and writes the files they name.
 * Texts are cut at their first NUL before a path is judged or joined, and UTF-8 or ANSI paths
 * become wide ones before opening. Functions that open a file for their own use close it on every
 * way out; the two open calls hand the stream to the caller, who must close it.
 */
#include "common/LocalFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/TextConv.h"
#include "platform/CodePage.h"
#include "platform/Fs.h"

namespace {
constexpr std::size_t kPiece = 1024;

std::string BeforeNul(const std::string& text) { return std::string(UpToNul(std::string_view(text))); }
}  // namespace

bool IsPlainFileName(const std::string& name) {
  std::string plain = BeforeNul(name);
  return !plain.empty() && plain != "." && plain != ".." && plain.find_first_of("\\/") == std::string::npos;
}

std::optional<std::string> BuildFilePath(const std::string& folder, const std::string& name,
                                         const std::string* extension) {
  // Both parts are cut before joining: a NUL left inside the name would end the path early and
  // drop the extension.
  std::string file = BeforeNul(name);
  if (extension) file += "." + BeforeNul(*extension);
  // One name in the folder: neither the name nor what the extension makes
  // of it may climb out.
  if (!IsPlainFileName(name) || !IsPlainFileName(file)) return std::nullopt;
  std::string path = BeforeNul(folder) + "\\" + file;
  if (path.size() > kMaxBuiltPathBytes) return std::nullopt;
  return path;
}

FILE* OpenUtf8Path(const std::string& path, const char16_t* mode) { return _wfopen(Utf8ToWide(path).c_str(), mode); }

FILE* OpenAnsiPathForReading(const std::string& ansiPath) {
  // The first call only measures. With -1 as the length the count includes the ending NUL, so even
  // an empty path gives 1 and 0 means failure.
  int size = MultiByteToWideChar(CP_ACP, 0, ansiPath.c_str(), -1, nullptr, 0);
  if (size <= 0) return nullptr;
  std::u16string wide(static_cast<std::size_t>(size), u'\0');
  if (MultiByteToWideChar(CP_ACP, 0, ansiPath.c_str(), -1, wide.data(), size) <= 0) return nullptr;
  FILE* file = _wfopen(wide.c_str(), u"rb");
  if (!file) return nullptr;
  // Opening a folder for reading can succeed, so the kind is checked on the open stream.
  struct stat st {};
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

bool IsReadableNonEmptyFile(const std::string& utf8Path) {
  FILE* file = OpenUtf8Path(BeforeNul(utf8Path), u"rb");
  if (!file) return false;
  struct stat st {};
  const bool ok = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  std::fclose(file);
  return ok;
}

bool WriteWholeFile(const std::string& utf8Path, const std::uint8_t* data, std::size_t size) {
  FILE* file = OpenUtf8Path(utf8Path, u"wb");
  if (!file) return false;
  bool ok = true;
  for (std::size_t at = 0; ok && at < size; at += kPiece) {
    std::size_t n = std::min(kPiece, size - at);
    ok = std::fwrite(data + at, 1, n, file) == n;
  }
  // The close comes first in the expression so that it runs even after a failed write; it also
  // flushes, so it can be what reveals a full disk.
  ok = std::fclose(file) == 0 && ok;
  if (!ok)
    if (auto host = Fs::DriveHostPathW(Utf8ToWide(utf8Path))) std::remove(host->c_str());
  return ok;
}

std::optional<std::size_t> OpenFileSize(FILE* file) {
  struct stat st {};
  if (!file || fstat(fileno(file), &st) != 0 || st.st_size < 0) return std::nullopt;
  return static_cast<std::size_t>(st.st_size);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(FILE* file, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  if (std::fseek(file, 0, SEEK_SET) != 0) return std::nullopt;
  // A size of 0 skips the read, as an empty vector may have no buffer to point to.
  if (size && std::fread(bytes.data(), 1, size, file) != size) return std::nullopt;
  return bytes;
}
