// The 8-bit profile calls the shell is written against. Its 8-bit texts are
// UTF-8 here, as the rest of the Linux build's "A" calls are.
#pragma once
#include "platform/WinTypes.h"

// As GetPrivateProfileStringW, with size counted in bytes: a value longer than
// size - 1 bytes is cut there (at a character boundary) and returns its length.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                               const char* file);
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);
