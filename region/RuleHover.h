// What the pointer is over among the selected rules of an editor: a rule's
// handle (a corner or an end), the inside of a rule (an area, or a line's
// band), or neither. A rule's handles are looked at in order and the inside
// answers before a later handle, so only the first point's handle is found
// inside a rule. Over a handle at the last look, the inside is not looked
// at again until the pointer has left it (`keepInside`).
#pragma once
#include <cstdint>
#include <optional>

#include "region/EditSpace.h"

struct RuleHover {
  bool looked = false;  // some selected rule had points to look at
  EditCursor cursor = EditCursor::Arrow;
  int rule = -1;
  int point = -1;
};

template <typename Selected, typename Inside, typename OnHandle>
RuleHover HoverSelectedRules(int rules, int points, bool keepInside, Selected selected, Inside inside,
                             OnHandle onHandle) {
  RuleHover hover;
  bool in = false;
  for (int r = 0; r < rules; ++r) {
    if (!selected(r)) continue;
    if (!keepInside) in = inside(r);
    for (int j = 0; j < points; ++j) {
      if (onHandle(r, j)) return RuleHover{true, EditCursor::Handle, r, j};
      if (in) return RuleHover{true, EditCursor::Hand, r, -1};
      hover.looked = true;
    }
  }
  return hover;
}

// Keeps what a hover found in a machine's editing state: its own cursor,
// a drag of one handle or of the whole rule, the rule and the handle's
// point. The cursor to show; none when no selected rule had points.
inline std::optional<EditCursor> KeepHover(const RuleHover& h, int& ownCursor, int& dragHandle, int& dragWhole,
                                           int& hoverRule, std::uint8_t& pointIndex) {
  if (!h.looked && h.rule < 0) return std::nullopt;
  ownCursor = h.cursor != EditCursor::Arrow;
  dragHandle = h.cursor == EditCursor::Handle;
  dragWhole = h.cursor == EditCursor::Hand;
  hoverRule = h.rule;
  if (h.point >= 0) pointIndex = static_cast<std::uint8_t>(h.point);
  return h.cursor;
}
