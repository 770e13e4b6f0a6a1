// Windows private-profile ("ini") files with their reading and writing rules.
// Sections and keys compare without case (platform/CaseFold.h, as names on the
// drives do); values are trimmed of blanks and of one pair of enclosing quotes
// on reading. Files are UTF-8 on disk (a UTF-8 byte-order mark is skipped, a
// UTF-16LE file with its mark is read too and rewritten as UTF-8). Paths go
// through the drive table (platform/Fs.h); a bare file name lies in the
// Windows folder, as on Windows.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

// Value of key in section, or the default (null means empty, trailing blanks
// cut) when the file, section or key is missing. A null section lists the
// section names, a null key the section's key names, each NUL-terminated with
// one more NUL at the end. Returns the characters copied without the final
// NUL; a value cut to fit returns size - 1, a cut list size - 2.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file);
// Leading decimal number of the value (optional sign; text after the digits
// is ignored, no digits gives 0); the default when the key is missing or empty.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
// Sets a key, creating the file and section when missing; a null value deletes
// the key, a null key the whole section. Fails (FALSE, file unchanged) when
// section is null, the file or its folder cannot be written, or a text would
// change the file's structure: a line break anywhere, a key holding "=" or
// starting with "[", a section holding "]". The new content goes to a
// temporary file in the same folder that then replaces the old one, so an
// interrupted write leaves the old file whole.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);

// One change of a key: no key deletes the whole section, no value the key.
struct ProfileWrite {
  std::u16string section;
  std::optional<std::u16string> key;
  std::optional<std::u16string> value;
};
// Several changes, in order, with one rewrite of the file (one temporary
// file, one sync), for commands that change several keys at once. Each is
// checked as WritePrivateProfileStringW checks it; one refused change
// refuses all (FALSE, file unchanged).
BOOL WritePrivateProfileKeys(std::span<const ProfileWrite> writes, LPCWSTR file);

// Whether a value written so reads back as it was: reading takes the blanks
// off its ends and one pair of enclosing quotes, and a text ends at its
// first NUL.
bool ProfileValueReadsBack(std::u16string_view value);

// A section read with one read of the file, for commands that read many of
// its keys. Missing file or section: no keys.
class ProfileSection {
 public:
  ProfileSection(LPCWSTR section, LPCWSTR file);
  // The key names as written, each once, in file order.
  const std::vector<std::u16string>& Keys() const { return m_keys; }
  // What GetPrivateProfileStringW (uncut, nullopt when missing) and
  // GetPrivateProfileIntW would give.
  std::optional<std::u16string> Value(LPCWSTR key) const;
  UINT Int(LPCWSTR key, INT defaultValue) const;

 private:
  std::vector<std::u16string> m_keys;
  std::map<std::u32string, std::u16string> m_values;  // by folded name (platform/CaseFold.h)
};

// Test seam: called with the temporary file's host path after it is written
// and before it replaces the file. Empty function means none.
void ProfileSetBeforeReplaceHook(std::function<void(const std::string& tempPath)> hook);
