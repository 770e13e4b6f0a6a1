// Resources of a loaded library, as far as the control reads them: its
// version. A library offers resources by exporting
//   extern "C" const void* KxFindResource(int type, int id, DWORD* size)
// which answers the resource's bytes (null when it has none).
#pragma once
#include "platform/WinTypes.h"

constexpr int RT_VERSION = 16;
constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;

// The fixed part of a version resource; the stand-in's version resource is
// exactly this record.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature = VS_FFI_SIGNATURE;
  DWORD dwStrucVersion = 0x00010000;
  DWORD dwFileVersionMS = 0;  // major << 16 | minor
  DWORD dwFileVersionLS = 0;  // build << 16 | revision
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0;
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
};

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = const void*;

// A library of this process by file name. Windows names and Linux names
// differ in their extension ("KxVideo.OCX" for "libKxVideo.so"), so the
// name without its extension is compared, without case. No reference is
// added. Null when no such library is loaded.
HMODULE GetModuleHandleW(const char16_t* name);
HRSRC FindResourceW(HMODULE module, int id, int type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Only the root block ("\\") of a version resource: its fixed information.
BOOL VerQueryValueW(const void* block, const char16_t* subBlock, void** out, UINT* length);
