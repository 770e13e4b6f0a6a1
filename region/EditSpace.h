// The spaces a rule editor's mouse handlers work in: client pixels of the
// editor and the reference picture the rules are kept in. Conversions
// truncate toward zero, as the rule editors have always done.
#pragma once
#include <cstdint>

#include "platform/WinTypes.h"

struct EditSpace {
  int refWidth = 704;
  int refHeight = 576;
  int clientWidth = 704;
  int clientHeight = 576;

  // A client point in reference space (the client point itself when the
  // client area is empty).
  POINT ToRef(POINT client) const {
    if (clientWidth <= 0 || clientHeight <= 0) return client;
    return {static_cast<LONG>(static_cast<int64_t>(client.x) * refWidth / clientWidth),
            static_cast<LONG>(static_cast<int64_t>(client.y) * refHeight / clientHeight)};
  }
  // A reference point in client space (unchanged when the reference is empty).
  POINT ToClient(int x, int y) const {
    if (refWidth <= 0 || refHeight <= 0) return {x, y};
    return {static_cast<LONG>(static_cast<int64_t>(x) * clientWidth / refWidth),
            static_cast<LONG>(static_cast<int64_t>(y) * clientHeight / refHeight)};
  }
  // Whether a dragged point may lie at (x, y): 1 to the reference extent.
  bool Holds(int x, int y) const { return x >= 1 && x <= refWidth && y >= 1 && y <= refHeight; }
};

// The pointer an editor shows: the system arrow, cursor resource 207 over a
// handle, 208 over the inside of a selected area or the band of a line.
enum class EditCursor { Arrow, Handle, Hand };
constexpr int kHandleCursorId = 207;
constexpr int kHandCursorId = 208;
