// Drawing of the area and line rules that the face, human, goods-lost,
// intrusion and line-crossing editors share. Rules are kept in reference
// space; outlines, lines, arrows and letters go to the surface the overlay
// is recorded at, check boxes, handles, labels, numbers and the
// error text to client positions, as the editors have always drawn them.
#pragma once
#include <string>

#include "platform/Gdi.h"
#include "region/RegionRecords.h"

struct RuleCanvas {
  HDC dc = nullptr;
  SIZE client{};  // the editor's client area
  int surfaceWidth = 0, surfaceHeight = 0;
  int refWidth = 704, refHeight = 576;

  POINT ToClient(const RegionPoint& p) const;
  POINT ToSurface(POINT client) const;
};

// The outline of an area: edge i from corner i to corner (i + 1) mod
// `corners`, for i as long as corner i is placed, each drawn when both its
// ends are placed (a provisional corner counts); red when selected.
void DrawAreaOutline(const RuleCanvas& c, const AreaRule& rule, int corners);
// The two-line error text near rcError, kept inside the client area; the
// box it used.
RECT DrawRuleErrorText(const RuleCanvas& c, const RECT& rcError, const std::u16string& tip1,
                       const std::u16string& tip2);
// A complete area's check box beside P0 (ticked, with corner handles, when
// selected), stored in rcCheck, and its label "n:name" when `label` is set.
void DrawAreaCheck(const RuleCanvas& c, AreaRule& rule, int corners, int index, const std::u16string* label);
// A line rule: segment 0 with its arrows and the letters "A" and "B"; when
// complete, its check box, handles and number. `crossing` chooses the
// line-crossing marks (50 pixels, arrows to both marks for nType 2);
// otherwise the direction marks (30 pixels, one arrow).
void DrawLineRule(const RuleCanvas& c, LineRule& rule, int index, bool crossing);
// The detection-size box in thin red, surface coordinates as they are.
void DrawRangeBox(HDC dc, const RECT& box);
