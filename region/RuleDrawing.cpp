/*
 * Draws a rule by taking its corners from reference space to client pixels with ToClient, then on
 * to the recorded surface with ToSurface where the shape needs it. Outlines come from one function
 * and check boxes from another, while a line rule is drawn whole in a single call. Drawing also
 * changes the rule: the check box just drawn is stored in rcCheck, so that field is only as fresh
 * as the last drawing.
 */
#include "region/RuleDrawing.h"

#include <cstdio>

#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "platform/DcText.h"
#include "platform/GdiObjects.h"
#include "region/CrossingMarks.h"
#include "region/RegionCoords.h"
#include "region/RegionDraw.h"
#include "region/RegionGeometry.h"

namespace {

// Owns the font it is given and keeps it selected for its own lifetime. Copying is deleted because
// two owners would delete the same font twice.
class SelectedFont {
 public:
  SelectedFont(HDC dc, HFONT font) : m_dc(dc), m_font(font), m_old(SelectObject(dc, font)) {}
  ~SelectedFont() {
    // The old font goes back first, since a font must not be deleted while a device context still
    // has it selected.
    SelectObject(m_dc, m_old);
    DeleteObject(m_font);
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

 private:
  HDC m_dc;
  HFONT m_font;
  HGDIOBJ m_old;
};

void DrawText16(HDC dc, const std::u16string& text, RECT box, UINT format) {
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
}

void DrawArrow(HDC dc, POINT mid, POINT tip) {
  const ArrowShape s = MakeArrow(mid, tip);
  DrawLine(dc, kRegionCyan, s.from.x, s.from.y, s.tip.x, s.tip.y);
  DrawLine(dc, kRegionCyan, s.barb1.x, s.barb1.y, s.tip.x, s.tip.y);
  DrawLine(dc, kRegionCyan, s.barb2.x, s.barb2.y, s.tip.x, s.tip.y);
}

RECT Around(POINT centre) { return {centre.x - 10, centre.y - 10, centre.x + 10, centre.y + 10}; }

}  // namespace

// With a 704 x 576 reference and a 1408 x 1152 client, (100, 50) becomes (200, 100). An empty
// reference size returns the point unscaled instead of dividing by zero.
POINT RuleCanvas::ToClient(const RegionPoint& p) const {
  if (refWidth <= 0 || refHeight <= 0) return {p.x, p.y};
  return {static_cast<LONG>(static_cast<long long>(p.x) * client.cx / refWidth),
          static_cast<LONG>(static_cast<long long>(p.y) * client.cy / refHeight)};
}

// The point passes through 16-bit coordinates, so a client position must fit that range to
// survive.
POINT RuleCanvas::ToSurface(POINT p) const {
  Point16 q{static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)};
  ClientToSurface(client, surfaceWidth, surfaceHeight, &q);
  return {q.x, q.y};
}

void DrawAreaOutline(const RuleCanvas& c, const AreaRule& rule, int corners) {
  const COLORREF color = rule.bSelect ? kRegionRed : kRegionYellow;
  // With corners 4 and only three placed, edges 0 and 1 are drawn, edge 2 is skipped for its
  // missing end, and i = 3 ends the loop. The count must not exceed the four elements of pt.
  for (int i = 0; i < corners && rule.pt[i].bSet; ++i) {
    const RegionPoint& next = rule.pt[(i + 1) % corners];
    if (!next.bSet || corners < 2) continue;
    const POINT a = c.ToSurface(c.ToClient(rule.pt[i])), b = c.ToSurface(c.ToClient(next));
    DrawLine(c.dc, color, a.x, a.y, b.x, b.y);
  }
}

RECT DrawRuleErrorText(const RuleCanvas& c, const RECT& e, const std::u16string& tip1, const std::u16string& tip2) {
  const LONG w = c.client.cx, h = c.client.cy;
  RECT box = e;
  // A box past the right edge moves left by 120 and one past the bottom moves up by 15: in a 704 x
  // 576 client, {650, 570, 770, 585} becomes {530, 555, 650, 570}.
  if (e.right > w && e.bottom > h) box = {e.left - 120, e.top - 15, e.left, e.top};
  else if (e.right > w && e.bottom < h) box = {e.left - 120, e.top, e.left, e.bottom};
  else if (e.right < w && e.bottom > h) box = {e.left, e.top - 15, e.right, e.top};
  SetBkMode(c.dc, OPAQUE);
  SetTextColor(c.dc, RGB(0, 0, 0));
  DrawText16(c.dc, tip1, box, 0);
  DrawText16(c.dc, tip2, RECT{box.left, box.bottom, box.right, box.bottom + 25}, 0);
  return box;
}

void DrawAreaCheck(const RuleCanvas& c, AreaRule& rule, int corners, int index, const std::u16string* label) {
  const POINT p0 = c.ToClient(rule.pt[0]);
  const RuleBoxes boxes = CalcCheckAndLabelBoxes(c.client, p0.x, p0.y);
  const RECT& check = boxes.check;
  DrawBoxFrame(c.dc, check.left, check.top, check.right, check.bottom);
  if (rule.bSelect) {
    for (int j = 0; j < corners; ++j) {
      const POINT p = c.ToClient(rule.pt[j]);
      DrawHandle(c.dc, HandleBox(p.x, p.y));
    }
    DrawCheckMark(c.dc, check.left, check.top, check.right, check.bottom);
  }
  rule.rcCheck = check;
  if (!label) return;
  char number[16];
  std::snprintf(number, sizeof number, "%d:", index + 1);
  // Widens the ASCII digits one by one, so index 0 with the name "door" reads "1:door".
  std::u16string text(number, number + std::char_traits<char>::length(number));
  text += *label;
  SelectedFont font(c.dc, CreateFontW(-12, -12, 0, 0, 700, 0, 0, 0, 77, 0, 0, 0, 32, u"Terminal"));
  // DT_NOPREFIX prints an ampersand in a name as it is instead of underlining the next letter.
  const RECT box{boxes.other.left, boxes.other.top, boxes.other.left + 500, boxes.other.top + 20};
  DrawText16(c.dc, text, box, DT_LEFT | DT_NOPREFIX);
}

void DrawLineRule(const RuleCanvas& c, LineRule& rule, int index, bool crossing) {
  const RegionSegment& s = rule.seg[0];
  // Computed before the test because the check box and handles below need client positions, not
  // surface ones.
  const POINT ca = c.ToClient(s.A), cb = c.ToClient(s.B);
  if (s.A.bSet && s.B.bSet) {
    const POINT a = c.ToSurface(ca), b = c.ToSurface(cb);
    DrawLine(c.dc, rule.bSelect ? kRegionRed : kRegionYellow, a.x, a.y, b.x, b.y);
    const POINT mid{static_cast<LONG>((a.x + b.x) * 0.5), static_cast<LONG>((a.y + b.y) * 0.5)};
    POINT m1{}, m2{};
    if (crossing) {
      CalcCrossingMarks(a, b, m1, m2);
    } else {
      const DirectionMarks marks = CalcDirectionMarks(a, b);
      m1 = marks.m1;
      m2 = marks.m2;
    }
    POINT tips[2];
    const int n = ArrowTips(rule.nType, crossing, m1, m2, tips);
    for (int i = 0; i < n; ++i) DrawArrow(c.dc, mid, tips[i]);
    SelectedFont font(c.dc, CreateFontW(-14, -10, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 32, u"Arial"));
    SetTextColor(c.dc, kRegionYellow);
    SetBkMode(c.dc, TRANSPARENT);
    // Each letter is centred halfway between the line's middle and a mark: with mid (350, 300) and
    // m2 (350, 350), "A" gets the box (340, 315)-(360, 335).
    DrawText16(c.dc, u"A", Around({(mid.x + m2.x) / 2, (mid.y + m2.y) / 2}), DT_CENTER | DT_TOP);
    DrawText16(c.dc, u"B", Around({(mid.x + m1.x) / 2, (mid.y + m1.y) / 2}), DT_CENTER | DT_TOP);
  }
  // A line still being drawn stops here and keeps its earlier rcCheck.
  if (!rule.bComplete) return;
  const RuleBoxes boxes = CalcCheckAndNumberBoxes(c.client, ca.x, ca.y);
  const RECT& check = boxes.check;
  DrawBoxFrame(c.dc, check.left, check.top, check.right, check.bottom);
  if (rule.bSelect) {
    DrawHandle(c.dc, HandleBox(ca.x, ca.y));
    DrawHandle(c.dc, HandleBox(cb.x, cb.y));
    DrawCheckMark(c.dc, check.left, check.top, check.right, check.bottom);
  }
  rule.rcCheck = check;
  DrawRuleNumber(c.dc, index, boxes.other);
}

void DrawRangeBox(HDC dc, const RECT& r) { DrawRectOutline(dc, r, kRegionRed, 1); }
