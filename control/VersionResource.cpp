/*
 * Answers resource lookups by type and id with a pointer to the bytes and, if asked, their size.
 * The version block is built once from the build's dotted text, while pictures and cursors come
 * from their own lookups. A miss returns null and leaves the size untouched.
 */
#include "control/VersionResource.h"

#include <array>
#include <cstdio>

#include "platform/Picture.h"
#include "region/EditorCursors.h"
#include "video/MenuPictures.h"

#ifndef KXVIDEO_VERSION
#define KXVIDEO_VERSION "0.0.0"
#endif

VS_FIXEDFILEINFO MakeVersionInfo(std::string_view dotted) {
  std::array<DWORD, 4> part{};
  std::size_t index = 0;
  for (char c : dotted) {
    if (c == '.') {
      // Stops at a fourth dot, before the index could leave the array, so "1.2.3.4.5" keeps its
      // first four numbers.
      if (++index == part.size()) break;
    } else if (c >= '0' && c <= '9') {
      // Masked at each digit so a number cannot spill into its neighbour when packed: "65537" ends
      // as 1.
      part[index] = (part[index] * 10 + static_cast<DWORD>(c - '0')) & 0xFFFF;
    }
  }
  VS_FIXEDFILEINFO info;
  info.dwFileVersionMS = info.dwProductVersionMS = part[0] << 16 | part[1];
  info.dwFileVersionLS = info.dwProductVersionLS = part[2] << 16 | part[3];
  return info;
}

std::string FormatFileVersion(const VS_FIXEDFILEINFO& info) {
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(info.dwFileVersionMS >> 16),
                static_cast<int>(info.dwFileVersionMS & 0xFFFF), static_cast<int>(info.dwFileVersionLS >> 16),
                static_cast<int>(info.dwFileVersionLS & 0xFFFF));
  return text;
}

// The library's resources, found by FindResourceW: the version (id 1) and
// the menu's pictures.
extern "C" const void* KxFindResource(int type, int id, DWORD* size) {
  // Static because callers receive its address.
  static const VS_FIXEDFILEINFO version = MakeVersionInfo(KXVIDEO_VERSION);
  if (type == RT_BITMAP) {
    const auto* picture = MenuPictureResource(id);
    if (picture && size) *size = static_cast<DWORD>(picture->size());
    return picture ? picture->data() : nullptr;
  }
  if (type == RT_CURSOR) {
    const auto* cursor = EditorCursorResource(id);
    if (cursor && size) *size = static_cast<DWORD>(cursor->size());
    return cursor ? cursor->data() : nullptr;
  }
  if (type != RT_VERSION || id != 1) return nullptr;
  if (size) *size = sizeof version;
  return &version;
}
