// The rule records the face, human, line-crossing, people-counting and
// goods-lost editors share, fields in the order of their design.
#pragma once
#include <cstdint>

#include "platform/WinTypes.h"

// A position with the editors' signed 16-bit coordinates.
struct Point16 {
  std::int16_t x = 0, y = 0;
  bool operator==(const Point16&) const = default;
};

// One corner of an area or one end of a line, in reference space.
struct RegionPoint {
  std::int16_t x = 0, y = 0;
  std::uint8_t bSet = 0;          // placed
  std::uint8_t bProvisional = 0;  // follows the mouse as the next corner
  RECT rcHandle{};                // (x - 7, y - 7, x + 8, y + 8), refreshed on hover
  Point16 At() const { return Point16{x, y}; }
};

struct AreaRule {
  std::int32_t bSelect = 0;    // red, with handles, draggable
  std::int32_t bComplete = 0;  // all four corners placed
  std::int32_t bError = 0;     // the quadrilateral was rejected
  std::uint8_t nType = 0;      // the page's rule type
  RegionPoint pt[4];           // P0 to P3 in drawing order
  RECT rcCheck{};              // client space; written by each drawing
  RECT rcError{};              // client space: where the error text goes
};

struct RegionSegment {
  RegionPoint A, B;
};

struct LineRule {
  std::int32_t bSelect = 0;
  std::int32_t bComplete = 0;  // both ends of segment 0 placed
  std::uint8_t nType = 0;      // crossing direction: which arrows
  RegionSegment seg[4];        // 0 is the rule line; 1 to 3 kept as loaded
  RECT rcCheck{};              // client space; written by each drawing
};
