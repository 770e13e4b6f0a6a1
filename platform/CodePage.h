// Code pages: the process's ANSI code page and the two Windows conversion
// calls over it. Linux has no ANSI page of its own, so it is a setting:
// UTF-8 unless a caller (a test, a host) picks a legacy page by its iconv name.
#pragma once
#include <string>
#include "platform/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Selects the page CP_ACP stands for ("WINDOWS-1252", "GBK", "UTF-8" ...).
// Returns false and keeps the current page when iconv does not know the name.
bool SetAnsiCodePage(const std::string& name);
// The current page's name as it was set ("UTF-8" by default).
std::string GetAnsiCodePage();

// Windows semantics for what the system uses: flags must be 0; a length of
// -1 means "up to and including the NUL"; an output size of 0 asks for the
// needed size; a too-small output buffer or a bad argument gives 0. Input
// the page cannot decode becomes U+FFFD.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte, int multiByteLength, WCHAR* wide,
                        int wideLength);
// Characters the page cannot hold become `defaultChar` (the page's own '?'
// when null) and set *usedDefaultChar. For CP_UTF8 (or an ANSI page that is
// UTF-8) both must be null, as on Windows.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideLength, char* multiByte,
                        int multiByteLength, const char* defaultChar, BOOL* usedDefaultChar);
