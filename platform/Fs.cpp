/*
 * Maps Windows drive paths to host paths and back through a table of drives, and builds the
 * Windows-style drive, folder and file calls on that mapping. The table is one global behind a
 * shared mutex, read from the environment when it is needed and not yet set. A drive path is split
 * into components and handed with its drive's folder to ResolveBeneath, which yields no path when
 * a link leads out. FsOpen and CreateDirectoryA take drive paths alone, while HostPath and _access
 * let host paths through as well.
 */
#include "platform/Fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <shared_mutex>

#include "platform/DriveResolve.h"
#include "platform/Text.h"

namespace {

std::shared_mutex g_tableLock;
std::optional<DriveTable> g_table;  // empty until first use or after a reset

const struct {
  const char* name;
  DriveKind kind;
  UINT type;
} kKinds[] = {
    {"fixed", DriveKind::Fixed, DRIVE_FIXED},
    {"removable", DriveKind::Removable, DRIVE_REMOVABLE},
    {"cdrom", DriveKind::CdRom, DRIVE_CDROM},
    {"none", DriveKind::None, DRIVE_NO_ROOT_DIR},
};

UINT TypeOfKind(DriveKind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k.type;
  return DRIVE_UNKNOWN;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

std::string DefaultDriveFolder() {
  // A variable that is set but empty counts as unset, so the search goes on to the next one and
  // ends at /tmp.
  if (const char* home = std::getenv("KX_HOME"); home && *home) return std::string(home) + "/drives/C";
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/kxvideo/drives/C";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/kxvideo/drives/C";
}

// For "/a/b" this makes "/a" and then "/a/b". Results are ignored because a folder that exists
// already makes mkdir fail; a real failure shows up when the drive is used.
void MakeFolders(const std::string& folder) {
  for (std::size_t i = 1; i <= folder.size(); ++i)
    if (i == folder.size() || folder[i] == '/') ::mkdir(folder.substr(0, i).c_str(), 0777);
}

// Only the letter asked for is raised to upper case, so the table itself must hold upper-case
// letters. The pointer is good just while the table lock is held.
const DriveMapping* FindDrive(const DriveTable& table, char letter) {
  for (const auto& d : table.drives)
    if (d.letter == Upper(letter)) return &d;
  return nullptr;
}

// Runs f on the current table under the shared lock, loading it first.
template <typename F>
auto WithTable(F f) {
  {
    // f runs with the lock held, here shared and below exclusive. It must not call WithTable,
    // SetTable or ResetTable, as the mutex is not recursive, and it must return copies rather than
    // pointers into the table.
    std::shared_lock lock(g_tableLock);
    if (g_table) return f(*g_table);
  }
  DriveTable loaded = Fs::TableFromSettings();
  std::unique_lock lock(g_tableLock);
  // The settings were read with no lock held, so another thread may have stored a table meanwhile.
  // That one stays, and a table given to SetTable is not overwritten by a late load.
  if (!g_table) g_table = std::move(loaded);
  return f(*g_table);
}

// The components of a path split at `sep`, "." and ".." worked out: ".."
// never climbs above the first, as on Windows at a drive's root.
template <typename IsSeparator>
std::vector<std::string_view> Components(std::string_view path, IsSeparator sep) {
  // The parts are views into `path`, whose text must outlive them. Example: "\a\..\..\b" pushes
  // "a", pops it, ignores the second ".." and ends as just "b".
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !sep(path[i])) continue;
    std::string_view part = path.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

std::vector<std::string_view> HostComponents(std::string_view path) {
  return Components(path, [](char c) { return c == '/'; });
}

// The host path of `rest` on a drive, resolved as the file system does and
// kept inside the drive's folder (platform/DriveResolve.h).
std::optional<std::string> MapOnDrive(char letter, std::string_view rest) {
  // The folder is copied out so that the file system walk below runs without the table lock.
  const std::optional<std::string> folder = WithTable([&](const DriveTable& t) -> std::optional<std::string> {
    const DriveMapping* drive = FindDrive(t, letter);
    if (!drive || drive->kind == DriveKind::None) return std::nullopt;
    return drive->hostFolder;
  });
  if (!folder) return std::nullopt;
  return ResolveBeneath(*folder, Components(rest, IsSep));
}

bool HasControl(std::string_view text) {
  // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 letter would be negative
  // there and count as control characters.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// The drive path of `parts` under the drive whose folder is the longest
// prefix of them.
std::optional<std::string> DrivePathOfParts(const DriveTable& table, const std::vector<std::string_view>& parts,
                                            bool canonical) {
  const DriveMapping* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& d : table.drives) {
    if (d.kind == DriveKind::None) continue;
    std::string folder = d.hostFolder;
    if (canonical) {
      // The canonical pass compares folders with their links resolved, so `parts` must come from a
      // resolved path too. A folder that cannot be resolved is passed over.
      std::error_code ec;
      folder = std::filesystem::weakly_canonical(folder, ec).string();
      if (ec) continue;
    }
    const std::vector<std::string_view> root = HostComponents(folder);
    // With C on /home/u and D on /home/u/pics, /home/u/pics/a.jpg becomes D:\a.jpg. When two
    // drives share one folder, the earlier in the table wins.
    if (root.size() > parts.size() || (best && root.size() <= bestLength)) continue;
    if (!std::equal(root.begin(), root.end(), parts.begin())) continue;
    best = &d;
    bestLength = root.size();
  }
  if (!best) return std::nullopt;
  std::string out{best->letter, ':', '\\'};
  for (std::size_t i = bestLength; i < parts.size(); ++i) {
    // A backslash is an ordinary character in a host name but would split the name in two in a
    // drive path, so such a file has no drive path.
    if (parts[i].find('\\') != std::string::npos || HasControl(parts[i])) return std::nullopt;
    if (i > bestLength) out += '\\';
    out += parts[i];
  }
  return out;
}

std::string Narrow(const char16_t* text) {
  // Null becomes an empty string, which the path calls then turn down with ENOENT.
  return text ? Utf8FromUtf16(UpToNul(std::u16string_view(text))) : std::string();
}

// Returns the length without the NUL when the text was copied. With a null or short buffer it
// writes nothing and returns the size needed with the NUL: "C:\Windows" gives 10 or 11. The narrow
// form counts UTF-8 bytes.
template <typename Ch>
UINT CopyOut(const std::u16string& text, Ch* buffer, UINT size) {
  if constexpr (sizeof(Ch) == 1) {
    std::string narrow = Utf8FromUtf16(text);
    if (!buffer || size < narrow.size() + 1) return UINT(narrow.size() + 1);
    std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
    return UINT(narrow.size());
  } else {
    if (!buffer || size < text.size() + 1) return UINT(text.size() + 1);
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return UINT(text.size());
  }
}

}  // namespace

// Reads entries such as "C=/data/c;D=/media/disc:cdrom". Blank entries are skipped, but one
// malformed entry, unknown kind or repeated letter rejects the whole setting, not just that entry.
std::optional<std::vector<DriveMapping>> Fs::ParseDrives(std::string_view setting) {
  std::vector<DriveMapping> out;
  std::size_t start = 0;
  while (start <= setting.size()) {
    std::size_t end = setting.find(';', start);
    if (end == std::string_view::npos) end = setting.size();
    std::string entry = Trim(setting.substr(start, end - start));
    start = end + 1;
    if (entry.empty()) continue;
    if (entry.size() < 3 || !IsLetter(entry[0]) || entry[1] != '=') return std::nullopt;
    DriveMapping d;
    d.letter = Upper(entry[0]);
    std::string folder = entry.substr(2);
    // The last colon starts the kind, so a folder with a colon in its name must state its kind:
    // "D=/a:b:fixed" maps /a:b, while "D=/a:b" fails on the unknown kind "b".
    if (auto colon = folder.rfind(':'); colon != std::string::npos) {
      std::string kind = folder.substr(colon + 1);
      for (auto& c : kind) c = char(std::tolower(static_cast<unsigned char>(c)));
      bool known = false;
      for (const auto& k : kKinds)
        if (kind == k.name) d.kind = k.kind, known = true;
      if (!known) return std::nullopt;
      folder.resize(colon);
    }
    if (folder.empty() || folder[0] != '/') return std::nullopt;
    for (const auto& other : out)
      if (other.letter == d.letter) return std::nullopt;
    d.hostFolder = folder;
    out.push_back(std::move(d));
  }
  return out;
}

DriveTable Fs::TableFromSettings() {
  DriveTable table;
  const char* drives = std::getenv("KX_DRIVES");
  std::optional<std::vector<DriveMapping>> parsed;
  if (drives && *drives) parsed = ParseDrives(drives);
  if (parsed && !parsed->empty()) {
    table.drives = std::move(*parsed);
  } else {
    // Used when the setting is missing, empty or rejected. Folders are created for this default
    // alone; those named in the setting are left as they are.
    table.drives.push_back({'C', DefaultDriveFolder(), DriveKind::Fixed});
    MakeFolders(table.drives.back().hostFolder);
  }
  if (const char* win = std::getenv("KX_WINDOWS_DIR"); win && IsLetter(win[0]) && win[1] == ':') {
    // Trailing separators are cut so that names can be appended with a backslash, but three
    // characters stay, which keeps a root such as "C:\" whole.
    table.windowsDir = win;
    while (table.windowsDir.size() > 3 && IsSep(table.windowsDir.back())) table.windowsDir.pop_back();
  }
  return table;
}

DriveTable Fs::Table() {
  return WithTable([](const DriveTable& t) { return t; });
}

// The result is empty when no table had been loaded or set. After ResetTable, the next use reads
// the environment again.
std::optional<DriveTable> Fs::SetTable(DriveTable table) {
  std::unique_lock lock(g_tableLock);
  std::optional<DriveTable> previous = std::move(g_table);
  g_table = std::move(table);
  return previous;
}

void Fs::ResetTable() {
  std::unique_lock lock(g_tableLock);
  g_table.reset();
}

std::optional<std::string> Fs::HostPath(std::string_view path) {
  path = UpToNul(path);
  // "C:name" without a separator is taken from the drive's root, as no current folder is kept per
  // drive. IsDrivePath refuses that form.
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') return MapOnDrive(path[0], path.substr(2));
  // Must come before the single-backslash test, which would take a share for a path on the current
  // drive. Two forward slashes are left to be a host path.
  if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1]) && (path[0] == '\\' || path[1] == '\\'))
    return std::nullopt;                 // UNC shares are not mapped
  if (!path.empty() && path[0] == '\\')  // root of the current drive
    return MapOnDrive(WithTable([](const DriveTable& t) { return t.windowsDir[0]; }), path);
  if (!path.empty() && path[0] == '/') return std::string(path);
  std::string out(path);
  for (auto& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::optional<std::string> Fs::HostPathW(std::u16string_view path) { return HostPath(Utf8FromUtf16(UpToNul(path))); }

bool Fs::IsDrivePath(std::string_view path) {
  if (path.size() < 3 || !IsLetter(path[0]) || path[1] != ':' || !IsSep(path[2])) return false;
  return !HasControl(path);
}

std::optional<std::string> Fs::DriveHostPath(std::string_view path) {
  if (!IsDrivePath(path)) return std::nullopt;
  return MapOnDrive(path[0], path.substr(2));
}

std::optional<std::string> Fs::DriveHostPathW(std::u16string_view path) {
  if (!IsDrivePathW(path)) return std::nullopt;
  return DriveHostPath(Utf8FromUtf16(path));
}

std::optional<std::u16string> Fs::DrivePathOfHostPath(std::string_view hostPath) {
  hostPath = UpToNul(hostPath);
  if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
  // The path is first matched as written, so a link inside a drive keeps its own name in the
  // answer.
  std::optional<std::string> drivePath =
      WithTable([&](const DriveTable& t) { return DrivePathOfParts(t, HostComponents(hostPath), false); });
  if (!drivePath) {
    // A drive folder reached through a link: compared as the links resolve.
    std::error_code ec;
    const std::string real = std::filesystem::weakly_canonical(std::string(hostPath), ec).string();
    if (!ec)
      drivePath = WithTable([&](const DriveTable& t) { return DrivePathOfParts(t, HostComponents(real), true); });
  }
  // A path that leads out of its drive by a link is outside it.
  if (!drivePath || !Fs::DriveHostPath(*drivePath)) return std::nullopt;
  return Utf16FromUtf8(*drivePath);
}

bool Fs::IsDrivePathW(std::u16string_view path) {
  for (char16_t c : path)
    if (c < 0x20 || c == 0x7F) return false;  // before a NUL could end the text early
  return IsDrivePath(Utf8FromUtf16(path));
}

DWORD GetLogicalDrives() {
  return WithTable([](const DriveTable& t) {
    DWORD mask = 0;
    // Bit 0 is A, so drives C and D give 0b1100. The shift relies on upper-case letters in the
    // table.
    for (const auto& d : t.drives)
      if (d.kind != DriveKind::None) mask |= DWORD(1) << (d.letter - 'A');
    return mask;
  });
}

DWORD GetLogicalDriveStringsA(DWORD bufferLength, char* buffer) {
  DWORD mask = GetLogicalDrives();
  std::string text;
  for (int i = 0; i < 26; ++i)
    if (mask & (DWORD(1) << i)) text += std::string{char('A' + i), ':', '\\', '\0'};
  // Each root carries its own NUL and one more ends the list. Two drives make 8 characters: a
  // buffer of 9 is filled and 8 returned, a shorter one gets 9 back.
  if (!buffer || bufferLength < text.size() + 1) return DWORD(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return DWORD(text.size());
}

UINT GetDriveTypeA(const char* root) {
  return WithTable([&](const DriveTable& t) {
    char letter = root ? root[0] : t.windowsDir[0];
    if (!IsLetter(letter) || (root && root[1] != ':')) return DRIVE_NO_ROOT_DIR;
    // Accepts "C:", "C:\" and "C:/" and nothing longer. Each character is read only once the one
    // before it is known not to be the NUL.
    if (root && root[2] != '\0' && !(IsSep(root[2]) && root[3] == '\0')) return DRIVE_NO_ROOT_DIR;
    const DriveMapping* d = FindDrive(t, letter);
    return d ? TypeOfKind(d->kind) : DRIVE_NO_ROOT_DIR;
  });
}

UINT GetDriveTypeW(const char16_t* root) {
  // Null means the Windows drive and has to be passed on as null; Narrow would make it an empty
  // string, which is no root.
  if (!root) return GetDriveTypeA(nullptr);
  std::string narrow = Narrow(root);
  return GetDriveTypeA(narrow.c_str());
}

UINT GetWindowsDirectoryA(char* buffer, UINT size) {
  return CopyOut(Utf16FromUtf8(Fs::Table().windowsDir), buffer, size);
}

UINT GetWindowsDirectoryW(char16_t* buffer, UINT size) {
  return CopyOut(Utf16FromUtf8(Fs::Table().windowsDir), buffer, size);
}

UINT GetSystemDirectoryW(char16_t* buffer, UINT size) {
  return CopyOut(Utf16FromUtf8(Fs::Table().windowsDir + "\\System32"), buffer, size);
}

bool FsHostWritable(const std::string& hostPath) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  // For root, access() grants writing whatever the mode bits say, so a file with no write bit at
  // all is turned down here first.
  if ((st.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  return ::access(hostPath.c_str(), W_OK) == 0;
}

int _access(const char* path, int mode) {
  auto host = Fs::HostPath(path ? path : "");
  if (!host || host->empty()) {
    errno = ENOENT;
    return -1;
  }
  // Mode 0 asks for existence, 4 for reading, 2 for writing and 6 for both. On failure errno is
  // what the failing check left.
  if (::access(host->c_str(), F_OK) != 0) return -1;
  if ((mode & 4) && ::access(host->c_str(), R_OK) != 0) return -1;
  if ((mode & 2) && !FsHostWritable(*host)) return -1;
  return 0;
}

int _waccess(const char16_t* path, int mode) { return _access(Narrow(path).c_str(), mode); }

BOOL CreateDirectoryA(const char* path, void*) {
  auto host = Fs::DriveHostPath(path ? path : "");
  if (!host || host->empty()) {
    errno = ENOENT;
    return FALSE;
  }
  // Makes one level only: a missing parent fails. A name that exists in another case resolves to
  // that entry, so mkdir fails on it.
  return ::mkdir(host->c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectoryW(const char16_t* path, void* securityAttributes) {
  return CreateDirectoryA(Narrow(path).c_str(), securityAttributes);
}

FILE* FsOpen(const char* path, const char* mode) {
  auto host = Fs::DriveHostPath(path ? path : "");
  if (!host || host->empty() || !mode) {
    errno = ENOENT;
    return nullptr;
  }
  // "t" is dropped because text and binary do not differ here, and "e" asks for close-on-exec:
  // "rt" opens as "re".
  std::string m;
  for (const char* c = mode; *c; ++c)
    if (*c != 't') m += *c;
  return std::fopen(host->c_str(), (m + "e").c_str());
}

FILE* _wfopen(const char16_t* path, const char16_t* mode) { return FsOpen(Narrow(path).c_str(), Narrow(mode).c_str()); }

FILE* FsCreateFile(const std::string& hostPath) {
  // The path is used as given, so it must be resolved already. O_NOFOLLOW makes the open fail if
  // its last name is a link; an existing file is emptied.
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, "wb");
  // fdopen takes over the descriptor only when it succeeds. After that the caller's fclose closes
  // both.
  if (!file) ::close(fd);
  return file;
}
