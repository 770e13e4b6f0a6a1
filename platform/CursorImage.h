// Cursors from a module's resources and their pictures. LoadCursorW with a
// module handle loads the module's cursor resource of that id (RT_CURSOR,
// in the form below); its CursorId is the resource id.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Cursor.h"

constexpr int RT_CURSOR = 1;

// The bytes of a cursor resource: "KXCU", then width, height, hot spot x
// and y (16-bit little-endian), then width x height ARGB words (not
// premultiplied), rows top first.
struct CursorImage {
  int width = 0, height = 0;
  POINT hotSpot{};
  std::vector<std::uint32_t> argb;
};
std::vector<std::uint8_t> CursorResourceBytes(const CursorImage& image);
// FALSE for a stock cursor or none.
BOOL GetCursorImage(HCURSOR cursor, CursorImage* image);

// The keys held with the mouse from now on (MK_SHIFT, MK_CONTROL): injected
// mouse messages carry them beside the buttons held (platform/Mouse.h).
void SetMouseKeys(WPARAM keys);
