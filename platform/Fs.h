// Windows-form paths over the host file system: a drive table maps drive
// letters onto host folders, and the few Windows file calls the control makes
// go through it. Windows paths use `\` or `/`; POSIX absolute paths pass
// unchanged; relative paths stay relative. 8-bit ("A") paths are UTF-8 here.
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

  // Host form of a path; nullopt when it names no mapped drive (unknown
  // letter, a drive of kind None, a UNC path). "." and ".." never climb
  // above a drive's folder, as on Windows.
  static std::optional<std::string> HostPath(std::string_view path);
  static std::optional<std::string> HostPathW(std::u16string_view path);

  // Whether a folder or file the page names is a whole path on a drive
  // ("C:\..." or "C:/...") without control characters: the only form that
  // the mapping keeps inside a drive's folder. Host paths, relative paths,
  // "\x", "C:x" and UNC shares are not; the drive need not be mapped.
  static bool IsDrivePath(std::string_view path);
  static bool IsDrivePathW(std::u16string_view path);

  // The drive path (C:\Cam\x.bin) of an absolute host path that lies in a
  // drive's folder (the deepest such folder when drives nest): what a
  // chooser of the desktop gives back turned into the control's form.
  // Nullopt outside every drive, for a relative path, or when the path
  // climbs out with "..".
  static std::optional<std::string> DrivePathOfHost(std::string_view hostPath);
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

// Creates one folder; fails when it exists or its parent is missing.
BOOL CreateDirectoryA(const char* path, void* securityAttributes);
BOOL CreateDirectoryW(const char16_t* path, void* securityAttributes);

// fopen over the mapping ("rb", "wb", "wt", ...; "t" is dropped).
FILE* FsOpen(const char* path, const char* mode);
FILE* _wfopen(const char16_t* path, const char16_t* mode);
