// Libraries loaded at run time, with the attach/detach protocol of an
// in-process server: a library may export
//   extern "C" BOOL DllMain(HINSTANCE, DWORD reason, void*)
// which is called with DLL_PROCESS_ATTACH when the first LoadLibraryW of it
// succeeds and with DLL_PROCESS_DETACH when the last FreeLibrary releases it.
// An attach that answers FALSE makes the load fail.
#pragma once
#include <string>
#include "platform/WinTypes.h"

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;

HMODULE LoadLibraryW(const char16_t* path);
HMODULE LoadLibraryUtf8(const std::string& path);
BOOL FreeLibrary(HMODULE module);
void* GetProcAddress(HMODULE module, const char* name);
// The file of the library that holds `address` (a function or object in it).
std::string ModulePathOfAddress(const void* address);
BOOL SetDllDirectoryW(const char16_t* folder);
std::u16string GetDllDirectory();
