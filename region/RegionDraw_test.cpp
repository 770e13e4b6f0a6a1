/*
 * Draws with the primitives on small flat cards and reads the pixels back. A test makes a
 * DrawShot, hands its context to one primitive, then compares chosen pixels or the bounds of a
 * colour. The tick and the frame are probed through NearColour, which allows one pixel of slack,
 * while the ellipse edges are checked exactly. The null-context test has no card and no
 * expectations: it passes when the calls return.
 */
#include "region/RegionDraw.h"

#include <gtest/gtest.h>

#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "region/EditorTestSupport.h"

namespace {

using editortest::DrawShot;
using editortest::kTestCardGrey;

// Whether a pixel of the colour lies within one pixel of (x, y).
bool NearColour(const DrawShot& shot, int x, int y, COLORREF color) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (shot.Pixel(x + dx, y + dy) == color) return true;
  return false;
}

TEST(RegionDraw, CheckMarkRunsThroughItsThreePoints) {
  DrawShot shot(15, 15, kTestCardGrey);
  DrawCheckMark(shot.Dc(), 0, 0, 15, 15);
  // (2, 7) to (7, 13), then (7, 13) to (13, 2).
  for (POINT p : {POINT{2, 7}, POINT{4, 9}, POINT{7, 13}, POINT{10, 8}, POINT{12, 4}})
    EXPECT_TRUE(NearColour(shot, p.x, p.y, kRegionYellow)) << p.x << "," << p.y;
  // These points lie off both strokes, so a filled box would fail here.
  for (POINT p : {POINT{1, 1}, POINT{13, 13}, POINT{7, 4}, POINT{1, 13}})
    EXPECT_EQ(kTestCardGrey, shot.Pixel(p.x, p.y)) << p.x << "," << p.y;
  EXPECT_EQ(0, shot.Count(kRegionRed));
}

TEST(RegionDraw, HandleIsRedInsideAndOutlinedWithTheCurrentPen) {
  DrawShot shot(40, 40, kTestCardGrey);
  // Blue differs from the red fill and from the card, so the outline can be told from the inside.
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(shot.Dc(), pen);
  HGDIOBJ brush = GetCurrentObject(shot.Dc(), OBJ_BRUSH);
  DrawHandle(shot.Dc(), RECT{10, 10, 25, 25});
  EXPECT_EQ(kRegionRed, shot.Pixel(17, 17));
  EXPECT_EQ(RGB(0, 0, 255), shot.Pixel(10, 17));  // the outline, in the context's pen
  EXPECT_EQ(kTestCardGrey, shot.Pixel(10, 10));   // the box's corner lies outside the ellipse
  EXPECT_EQ(kTestCardGrey, shot.Pixel(25, 17));   // right and bottom exclusive
  // The brush it made is gone again: the context's own is selected.
  EXPECT_EQ(brush, GetCurrentObject(shot.Dc(), OBJ_BRUSH));
  // GDI objects must be out of the context before they are deleted, so the old pen goes back
  // first.
  SelectObject(shot.Dc(), old);
  DeleteObject(pen);
}

TEST(RegionDraw, BoxFrameIsFourRedLines) {
  DrawShot shot(60, 60, kTestCardGrey);
  DrawBoxFrame(shot.Dc(), 10, 10, 50, 40);
  for (POINT p : {POINT{30, 10}, POINT{50, 25}, POINT{30, 40}, POINT{10, 25}})
    EXPECT_TRUE(NearColour(shot, p.x, p.y, kRegionRed)) << p.x << "," << p.y;
  EXPECT_EQ(kTestCardGrey, shot.Pixel(30, 25));
}

TEST(RegionDraw, RuleNumberCircleAndDigit) {
  DrawShot shot(40, 40, RGB(255, 255, 255));
  // The stock null brush paints nothing, so an ellipse drawn with it keeps the white card inside.
  SelectObject(shot.Dc(), GetStockObject(NULL_BRUSH));
  DrawRuleNumber(shot.Dc(), 2, RECT{5, 5, 35, 35});
  EXPECT_EQ(kRegionRed, shot.Pixel(5, 20));  // the circle
  EXPECT_EQ(kRegionRed, GetTextColor(shot.Dc()));
  // The digit (index 2 gives "3") is red too but lies within the circle, so the bounds are the
  // circle's own.
  RECT digit = shot.Bounds(kRegionRed);
  EXPECT_EQ((RECT{5, 5, 35, 35}), digit);
}

TEST(RegionDraw, NullContextDrawsNothing) {
  DrawLine(nullptr, kRegionRed, 0, 0, 10, 10);
  DrawBoxFrame(nullptr, 0, 0, 10, 10);
  DrawCheckMark(nullptr, 0, 0, 10, 10);
  DrawHandle(nullptr, RECT{0, 0, 10, 10});
  DrawRuleNumber(nullptr, 0, RECT{0, 0, 10, 10});
}

}  // namespace
