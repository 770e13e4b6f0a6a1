// Helpers of the commands that read and write files the page names: paths
// built from a folder and a name, opening through the drive mapping, whole
// reads and writes. Every file here is opened through the drive mapping's
// one check (Fs::DriveHostPath): a path that is no whole path on a drive
// opens nothing, for reading as for writing.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/Text.h"

// A built path must fit the 260-byte buffers the commands have always used.
constexpr std::size_t kMaxBuiltPathBytes = 259;

// "folder\name" or, with an extension, "folder\name.ext", from UTF-8 texts
// (each ends at its first NUL, as the C runtime formats it). nullopt when
// the name, or the name with its extension, is not one plain name
// (IsPlainFileName), so that no name climbs out of its folder, or when the
// result is longer than kMaxBuiltPathBytes bytes.
std::optional<std::string> BuildFilePath(const std::string& folder, const std::string& name,
                                         const std::string* extension = nullptr);
// Whether `name` names a file inside the folder it is joined to: not empty,
// no separator, not "." or "..".
bool IsPlainFileName(const std::string& name);

// Opens a UTF-8 drive path through the wide file call (binary modes only).
FILE* OpenUtf8Path(const std::string& path, const char16_t* mode);
// Opens for binary reading a drive path in the ANSI code page, as the C
// runtime's narrow calls take it. Only regular files open; folders and the
// like do not.
FILE* OpenAnsiPathForReading(const std::string& ansiPath);

// Whether a UTF-8 drive path names a regular file that
// opens for reading and holds at least one byte.
bool IsReadableNonEmptyFile(const std::string& utf8Path);
// Creates or replaces the file and writes `data` in pieces of 1024 bytes.
// False when the file cannot be created or written, or the path is not a
// whole path on a drive (platform/Fs.h); a file that could not be written
// whole is removed rather than left cut short.
bool WriteWholeFile(const std::string& utf8Path, const std::uint8_t* data, std::size_t size);
// The size of an open file, or nullopt.
std::optional<std::size_t> OpenFileSize(FILE* file);
// Reads exactly `size` bytes from the start; nullopt on a short read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(FILE* file, std::size_t size);
