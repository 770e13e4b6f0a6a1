// How the perimeter-zone editor draws one zone: its outline, the error text,
// and for a complete zone the check box, the number and, at every edge, the
// direction arrows of its rule type with the letters "A" and "B". Recorded
// on the window's thread as the panes' overlay.
#pragma once
#include "platform/WinTypes.h"
#include "region/RegionRecords.h"
#include "region/RuleDrawing.h"

class PerimeterZoneEditor;

// The two direction marks of an edge, nearer the zone first, and swapped
// again for a zone that runs counter-clockwise on the screen. `corners` are
// the zone's corners in client space.
void OrderDirectionMarks(POINT& m1, POINT& m2, const POINT corners[4]);

// The middle of the edge from a to b and its two marks in that order (client
// space). nType 0 points to m1 (inward on a clockwise zone), 1 to m2, 2 both.
struct EdgeMarks {
  POINT mid{};
  POINT m1{}, m2{};
};
EdgeMarks ZoneEdgeMarks(POINT a, POINT b, const POINT corners[4]);

void DrawZoneRule(const RuleCanvas& canvas, PerimeterZoneEditor& editor, int r, AreaRule zone);
