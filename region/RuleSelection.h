// What the area and line machines do alike to their rules: the check-box
// toggle of a press (one rule of an editor selected at a time), whether any
// rule is selected, and the drag step that moves points only when all of
// them stay inside the reference picture.
#pragma once
#include <cstdint>

#include "region/EditSpace.h"
#include "region/RegionGeometry.h"

template <typename Rule>
bool AnyRuleSelected(const Rule* rules, int count) {
  for (int r = 0; r < count; ++r)
    if (rules[r].bSelect) return true;
  return false;
}

// A press in the check box of a rule that `ready` accepts flips that rule's
// selection and clears the first other selected rule. The rule toggled, or
// -1 when the press was in no such box.
template <typename Rule, typename Ready>
int ToggleRuleCheckBox(Rule* rules, int count, POINT client, Ready ready) {
  for (int r = 0; r < count; ++r) {
    Rule& rule = rules[r];
    if (!ready(rule) || !BoxContains(rule.rcCheck, client)) continue;
    rule.bSelect = !rule.bSelect;
    for (int o = 0; o < count; ++o) {
      if (o != r && rules[o].bSelect) {
        rules[o].bSelect = 0;
        break;
      }
    }
    return r;
  }
  return -1;
}

// Moves points `first` to `last` (`point(j)` gives point j) by (dx, dy) in
// 16-bit arithmetic, or none of them when one would leave 1 to the picture's
// extent.
template <typename PointAt>
void MoveWithinPicture(const EditSpace& space, int first, int last, std::int16_t dx, std::int16_t dy, PointAt point) {
  for (int j = first; j <= last; ++j) {
    const auto& p = point(j);
    if (!space.Holds(static_cast<std::int16_t>(p.x + dx), static_cast<std::int16_t>(p.y + dy))) return;
  }
  for (int j = first; j <= last; ++j) {
    auto& p = point(j);
    p.x = static_cast<std::int16_t>(p.x + dx);
    p.y = static_cast<std::int16_t>(p.y + dy);
  }
}
