/*
 * Draws one perimeter zone and, on the way, updates the editor. DrawZoneRule paints the outline
 * and any error, then for a complete zone turns the corners into client points, from which the
 * boxes, handles and edge marks are all derived. ZoneEdgeMarks orders each edge's two marks, and
 * DrawEdgeMarks relies on that order for both arrows and letters.
 */
#include "region/ZoneDrawing.h"

#include <cmath>
#include <utility>

#include "platform/Drawing.h"
#include "platform/Font.h"
#include "region/CrossingMarks.h"
#include "region/PerimeterZoneEditor.h"
#include "region/RegionDraw.h"
#include "region/RegionGeometry.h"

namespace {

float Distance(POINT a, POINT b) {
  const float dx = static_cast<float>(a.x - b.x), dy = static_cast<float>(a.y - b.y);
  return std::sqrt(dx * dx + dy * dy);
}

void DrawArrow(HDC dc, POINT mid, POINT tip) {
  const ArrowShape s = MakeArrow(mid, tip);
  DrawLine(dc, kRegionCyan, s.from.x, s.from.y, s.tip.x, s.tip.y);
  DrawLine(dc, kRegionCyan, s.barb1.x, s.barb1.y, s.tip.x, s.tip.y);
  DrawLine(dc, kRegionCyan, s.barb2.x, s.barb2.y, s.tip.x, s.tip.y);
}

// A letter centred at the top of the 20 x 20 box halfway between mark and mid.
void DrawLetter(HDC dc, const char16_t* letter, POINT mark, POINT mid) {
  const LONG cx = (mark.x + mid.x) / 2, cy = (mark.y + mid.y) / 2;
  RECT box{cx - 10, cy - 10, cx + 10, cy + 10};
  DrawTextW(dc, letter, -1, &box, DT_CENTER | DT_TOP);
}

void DrawEdgeMarks(HDC dc, const EdgeMarks& m, std::uint8_t nType) {
  POINT tips[2];
  const int n = ArrowTips(nType, true, m.m1, m.m2, tips);
  for (int i = 0; i < n; ++i) DrawArrow(dc, m.mid, tips[i]);
  HFONT font = CreateFontW(-14, -10, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0x20, u"Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, kRegionYellow);
  SetBkMode(dc, TRANSPARENT);
  DrawLetter(dc, u"A", m.m2, m.mid);
  DrawLetter(dc, u"B", m.m1, m.mid);
  // GDI needs the font deselected before it is deleted.
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace

// The mark with the smaller sum of distances to the four corners goes first. The turn at corner 1
// then decides on a second swap: (0,0), (10,0), (10,10) gives c = 100, clockwise with y pointing
// down, so the order stays. A c of 0, with the first three corners in line, swaps too.
void OrderDirectionMarks(POINT& m1, POINT& m2, const POINT p[4]) {
  float s1 = 0, s2 = 0;
  for (int j = 0; j < 4; ++j) {
    s1 += Distance(m1, p[j]);
    s2 += Distance(m2, p[j]);
  }
  if (s2 < s1) std::swap(m1, m2);
  const long long c = static_cast<long long>(p[1].x - p[0].x) * (p[2].y - p[1].y) -
                      static_cast<long long>(p[2].x - p[1].x) * (p[1].y - p[0].y);
  if (c <= 0) std::swap(m1, m2);
}

EdgeMarks ZoneEdgeMarks(POINT a, POINT b, const POINT corners[4]) {
  EdgeMarks e;
  e.mid = {static_cast<LONG>((a.x + b.x) * 0.5), static_cast<LONG>((a.y + b.y) * 0.5)};
  const DirectionMarks marks = CalcDirectionMarks(a, b);
  e.m1 = marks.m1;
  e.m2 = marks.m2;
  OrderDirectionMarks(e.m1, e.m2, corners);
  return e;
}

void DrawZoneRule(const RuleCanvas& c, PerimeterZoneEditor& editor, int r, AreaRule zone) {
  DrawAreaOutline(c, zone, 4);
  // Stands before the completeness check so that an unfinished zone can show its error as well.
  // Drawing the error also lowers m_bCanBeSave, so this call does more than paint.
  if (editor.m_Area.ShowsError(zone)) {
    DrawRuleErrorText(c, zone.rcError, editor.m_strTip1, editor.m_strTip2);
    editor.m_Area.m_bCanBeSave = 0;
  }
  if (!zone.bComplete) return;

  POINT corner[4];
  for (int j = 0; j < 4; ++j) corner[j] = c.ToClient(zone.pt[j]);
  const RuleBoxes boxes = CalcCheckAndNumberBoxes(c.client, corner[0].x, corner[0].y);
  const RECT& check = boxes.check;
  DrawBoxFrame(c.dc, check.left, check.top, check.right, check.bottom);
  if (zone.bSelect) {
    for (const POINT& p : corner) DrawHandle(c.dc, HandleBox(p.x, p.y));
    DrawCheckMark(c.dc, check.left, check.top, check.right, check.bottom);
  }
  // `zone` is a copy, so the box goes into the editor's own record.
  editor.m_AreaRules[r].rcCheck = check;
  DrawRuleNumber(c.dc, r, boxes.other);

  // Arrows and letters at client positions, as the check box.
  for (int k = 0; k < 4; ++k) {
    // The modulo closes the outline: edge 3 runs from corner 3 back to corner 0.
    const int n = (k + 1) % 4;
    if (zone.pt[k].bSet && zone.pt[n].bSet)
      DrawEdgeMarks(c.dc, ZoneEdgeMarks(corner[k], corner[n], corner), zone.nType);
  }
}
