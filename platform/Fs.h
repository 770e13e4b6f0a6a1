// Windows-form paths over the host file system: a drive table maps drive
// letters onto host folders, and the few Windows file calls the control makes
// go through it. Windows paths use `\` or `/`. 8-bit ("A") paths are UTF-8
// here.
//
// Files a page names are reached only through DriveHostPath, for reading as
// for writing: a whole path on a mapped drive, or nothing. The file calls
// below that open or create (FsOpen, _wfopen, CreateDirectory*) take only
// such paths. HostPath also passes POSIX paths, and is for the program's own
// files (its folder, its settings, crash dumps), never for a page's.
//
// A drive path is resolved as the file system resolves it, one name at a
// time (platform/DriveResolve.h): a symbolic link in a drive is followed only
// where its target lies inside the same drive, so no page path leads out of
// the drives by a link any more than by its text; a name not there as written
// finds one that differs only in case, as on the system pages are written for.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "platform/WinTypes.h"

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_CDROM = 5;

enum class DriveKind { Fixed, Removable, CdRom, None };

struct DriveMapping {
  char letter = 'C';       // upper case
  std::string hostFolder;  // absolute host folder
  DriveKind kind = DriveKind::Fixed;
};

struct DriveTable {
  std::vector<DriveMapping> drives;
  std::string windowsDir = "C:\\Windows";  // Windows form, no trailing backslash
};

// The process's drive table. Reads are thread-safe; the table is read from
// KX_DRIVES and KX_WINDOWS_DIR on first use unless a test set one.
class Fs {
 public:
  static DriveTable Table();
  // Tests and hosts; returns the table it replaces (nullopt when none was
  // set or read yet).
  static std::optional<DriveTable> SetTable(DriveTable table);
  static void ResetTable();  // back to the settings
  // The table the settings describe (the default when KX_DRIVES is unset or
  // malformed). Creates the default drive's folder when it is missing.
  static DriveTable TableFromSettings();
  // "C=/home/u/kx/C:fixed;D=/media/usb:removable"; kind defaults to fixed.
  // Nullopt when an entry is malformed.
  static std::optional<std::vector<DriveMapping>> ParseDrives(std::string_view setting);

  // Host form of a path of the program's own; nullopt when it names no
  // mapped drive (unknown letter, a drive of kind None, a UNC path) or
  // leads out of its drive by a link. POSIX
  // absolute paths pass unchanged and relative paths stay relative. "." and
  // ".." never climb above a drive's folder, as on Windows.
  static std::optional<std::string> HostPath(std::string_view path);
  static std::optional<std::string> HostPathW(std::u16string_view path);

  // Host form of a folder or file a page names: only a whole drive path
  // (IsDrivePath) on a mapped drive has one, and only while no link on the
  // way leads out of the drive. Host paths, relative paths and anything else
  // get nullopt, so nothing outside the drives is opened.
  static std::optional<std::string> DriveHostPath(std::string_view path);
  static std::optional<std::string> DriveHostPathW(std::u16string_view path);

  // The drive path ("C:\Cam\a.jpg") of a host path that lies inside a
  // mapped drive's folder (the deepest such folder when drives nest), for a
  // path a chooser of the desktop hands back. nullopt for a
  // relative path, one outside every drive (also by a link), or a name holding `\` or a
  // control character, which would not read back as the same file.
  static std::optional<std::u16string> DrivePathOfHostPath(std::string_view hostPath);

  // Whether a folder or file the page names is a whole path on a drive
  // ("C:\..." or "C:/...") without control characters: the only form that
  // the mapping keeps inside a drive's folder. Host paths, relative paths,
  // "\x", "C:x" and UNC shares are not; the drive need not be mapped.
  static bool IsDrivePath(std::string_view path);
  static bool IsDrivePathW(std::u16string_view path);
};

// Bit 0 is A:, bit 2 is C:, ... Drives of kind None are absent.
DWORD GetLogicalDrives();
// "C:\<NUL>D:\<NUL><NUL>"; returns the length without the last NUL, or the
// size needed (with it) when the buffer is too small.
DWORD GetLogicalDriveStringsA(DWORD bufferLength, char* buffer);
// Root such as "C:\" or "C:"; null means the Windows folder's drive.
UINT GetDriveTypeA(const char* root);
UINT GetDriveTypeW(const char16_t* root);
// Length copied without the NUL, or the size needed (with it) when too small.
UINT GetWindowsDirectoryA(char* buffer, UINT size);
UINT GetWindowsDirectoryW(char16_t* buffer, UINT size);
UINT GetSystemDirectoryW(char16_t* buffer, UINT size);

// _access modes: 0 exists, 2 write, 4 read, 6 read and write. Returns 0 or -1.
// A file without any write permission bit counts as read-only, even for root,
// like the Windows read-only attribute.
int _access(const char* path, int mode);
int _waccess(const char16_t* path, int mode);
// Host form of the same check, for the profile module.
bool FsHostWritable(const std::string& hostPath);

// Creates one folder on a drive; fails when it exists, its parent is missing
// or the path is no drive path.
BOOL CreateDirectoryA(const char* path, void* securityAttributes);
BOOL CreateDirectoryW(const char16_t* path, void* securityAttributes);

// fopen of a drive path ("rb", "wb", "wt", ...; "t" is dropped); any other
// path opens nothing (errno ENOENT).
FILE* FsOpen(const char* path, const char* mode);
FILE* _wfopen(const char16_t* path, const char16_t* mode);

// Creates or empties a host file for writing, as fopen's "wb" does, but never
// through a link at its name: the part a writer keeps beside a drive path
// ("x.jpg.part") is its own, and a link there would lead elsewhere.
FILE* FsCreateFile(const std::string& hostPath);
