// The time line's maths on the page's usual client area, 780 x 150: a
// 720-pixel drawing area, 60-pixel ticks, 30-pixel rows.
#include "video/TimelineMath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Drawing.h"

using namespace timeline;

namespace {

View Usual(int level = 0, double scroll = 0) {
  View v;
  SetClientSize(v, 780, 150);
  v.zoomLevel = level;
  v.scroll = scroll;
  return v;
}

// The scroll that puts the day's end at the drawing area's end.
double EndScroll(const View& v) { return -(DayLength(v) - v.drawWidth); }

TEST(TimelineMath, GeometryOfTheUsualArea) {
  const View v = Usual();
  EXPECT_DOUBLE_EQ(v.drawWidth, 720);
  EXPECT_DOUBLE_EQ(v.tickWidth, 60);
  EXPECT_DOUBLE_EQ(v.rowHeight, 30);
  EXPECT_TRUE(Drawable(v));
  // A tick under a pixel: nothing to compute or draw (no division by zero).
  View narrow;
  SetClientSize(narrow, 71, 150);
  EXPECT_FALSE(Drawable(narrow));
  EXPECT_TRUE(ScaleTicks(narrow, 20).empty());
}

TEST(TimelineMath, TimeToXAndBackAtEachZoomLevel) {
  struct Case {
    int level;
    double scroll;
    int seconds;
    double x;
  } cases[] = {
      {0, 0, 0, 30},         {0, 0, 43200, 390}, {0, 0, 86400, 750},      {1, 0, 3600, 90},
      {1, -720, 86400, 750}, {2, 0, 1800, 90},   {3, 0, 900, 90},         {4, 0, 600, 90},
      {5, 0, 300, 90},       {5, -150, 900, 60}, {5, -16560, 86400, 750},
  };
  for (const Case& c : cases) {
    const View v = Usual(c.level, c.scroll);
    EXPECT_DOUBLE_EQ(TimeToX(v, c.seconds), c.x) << "level " << c.level << " s " << c.seconds;
    EXPECT_EQ(XToSeconds(v, static_cast<int>(c.x)), c.seconds) << "level " << c.level << " x " << c.x;
  }
}

TEST(TimelineMath, EveryPixelRoundTripsWithinOnePixel) {
  for (int level = 0; level < kZoomLevels; ++level)
    for (double scroll : {0.0, EndScroll(Usual(level)) / 3, EndScroll(Usual(level))}) {
      const View v = Usual(level, scroll);
      for (int x = 30; x <= 750; ++x) {
        const int s = XToSeconds(v, x);
        ASSERT_LE(std::fabs(TimeToX(v, s) - x), 1.0) << "level " << level << " scroll " << scroll << " x " << x;
      }
    }
}

TEST(TimelineMath, ClicksClampToMidnightAndTheVisibleEnd) {
  for (int level = 0; level < kZoomLevels; ++level) {
    const View start = Usual(level);
    EXPECT_EQ(XToSeconds(start, 5), 0);  // left blank: the day's start
    EXPECT_EQ(XToSeconds(start, 30), 0);
    const View end = Usual(level, EndScroll(start));
    EXPECT_EQ(XToSeconds(end, 750), kDaySeconds);
    EXPECT_EQ(XToSeconds(end, 779), kDaySeconds);  // right blank: the day's end
  }
  // Scrolled to the middle, a click right of the area is the visible end.
  EXPECT_EQ(XToSeconds(Usual(1, -360), 779), XToSeconds(Usual(1, -360), 750));
}

TEST(TimelineMath, TicksAndLabelsPerZoom) {
  const int stepMinutes[] = {120, 60, 30, 15, 10, 5};
  for (int level = 0; level < kZoomLevels; ++level) {
    const auto ticks = ScaleTicks(Usual(level), 25);
    ASSERT_EQ(ticks.size(), 13u) << level;  // the day's start and twelve intervals
    EXPECT_EQ(ticks[0].x, 30);
    EXPECT_EQ(ticks[1].minutes, stepMinutes[level]);
    EXPECT_EQ(ticks.back().x, 750);
    for (const Tick& t : ticks) EXPECT_TRUE(t.labelled);
  }
  // Level 5 scrolled by 150 pixels: the first label is tick 3's, 00:15; twelve ticks.
  const auto scrolled = ScaleTicks(Usual(5, -150), 25);
  ASSERT_EQ(scrolled.size(), 12u);
  EXPECT_EQ(scrolled[0].x, 60);
  EXPECT_EQ(TickLabel(scrolled[0].minutes, false), u"00:15");
  // The day's last label.
  EXPECT_EQ(TickLabel(ScaleTicks(Usual(), 25).back().minutes, false), u"00:00");
  EXPECT_EQ(TickLabel(ScaleTicks(Usual(), 25).back().minutes, true), u"24:00");
}

// Labels never overlap, whatever the width and zoom, measured in the font
// the scale draws them with.
TEST(TimelineMath, LabelsNeverOverlap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(10, 5, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"00:00", 5, &extent));
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  const int width = std::min<int>(extent.cx, 28);
  ASSERT_GT(width, 10);
  for (int cx : {100, 160, 250, 400, 780, 1920})
    for (int level = 0; level < kZoomLevels; ++level) {
      View v;
      SetClientSize(v, cx, 150);
      v.zoomLevel = level;
      v.scroll = level ? -v.tickWidth * 2.5 : 0;
      const auto ticks = ScaleTicks(v, width);
      int last = -1000, labels = 0;
      for (const Tick& t : ticks) {
        if (!t.labelled) continue;
        EXPECT_GE(t.x - last, width + 1) << "width " << cx << " level " << level;
        last = t.x;
        ++labels;
      }
      EXPECT_GE(labels, 1) << cx;
      if (cx >= 780) { EXPECT_EQ(labels, static_cast<int>(ticks.size())) << "every label at normal sizes"; }
    }
}

TEST(TimelineMath, ZoomKeepsTheTimeUnderTheAnchor) {
  struct Case {
    int from, to, anchor;
    double scroll;
  } cases[] = {{0, 1, 200, 0}, {1, 2, 390, -170}, {4, 5, 600, -3000}, {2, 1, 300, -500}, {5, 4, 100, -8000}};
  for (const Case& c : cases) {
    View v = Usual(c.from, c.scroll);
    const int before = XToSeconds(v, c.anchor);
    v.scroll = ScrollAfterZoom(v, c.to, c.anchor);
    v.zoomLevel = c.to;
    EXPECT_NEAR(XToSeconds(v, c.anchor), before, 1) << c.from << "->" << c.to;
  }
  // 0 -> 1 about x 200 keeps 05:40 there.
  View v = Usual();
  EXPECT_DOUBLE_EQ(ScrollAfterZoom(v, 1, 200), -170);
  // An anchor in the right blank would scroll past the day's end: the end is
  // aligned with the drawing area's end instead.
  v.scroll = ScrollAfterZoom(v, 1, 770);
  v.zoomLevel = 1;
  EXPECT_DOUBLE_EQ(TimeToX(v, kDaySeconds), 750);
  // Zooming out to the whole day scrolls back to its start.
  EXPECT_DOUBLE_EQ(ScrollAfterZoom(Usual(1, -700), 0, 400), 0);
}

TEST(TimelineMath, DragsStayWithinTheDay) {
  struct Case {
    int level;
    double scroll, drag, expected;
    bool clamped;
  } cases[] = {
      {0, 0, 50, 0, true},   // the day's start stays at the left blank
      {0, 0, -50, 0, true},  // the whole day shows: nowhere to go
      {1, 0, -100, -100, false},     {1, -100, 40, 40, false},
      {1, -100, 300, 100, true},     {1, -720, -10, 0, true},  // the day's end stays at the drawing area's end
      {5, -9000, -500, -500, false},
  };
  for (const Case& c : cases) {
    const DragLimit d = LimitDrag(Usual(c.level, c.scroll), c.drag);
    EXPECT_DOUBLE_EQ(d.drag, c.expected) << c.level << " " << c.scroll << " " << c.drag;
    EXPECT_EQ(d.clamped, c.clamped);
  }
}

TEST(TimelineMath, ClickAreaAndRows) {
  View v = Usual();
  struct Case {
    int x, y;
    bool inside;
    int row;
  } cases[] = {
      {390, 65, true, 1},  {30, 20, true, 0},  // the first row's top edge is row 0
      {750, 140, true, 3}, {390, 50, true, 0},  {390, 51, true, 1},   {29, 65, false, 0},
      {751, 65, false, 0}, {390, 19, false, 0}, {390, 141, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InClickArea(v, {c.x, c.y}), c.inside) << c.x << "," << c.y;
    if (c.inside) { EXPECT_EQ(RowAt(v, c.y), c.row) << c.y; }
  }
  // With two rows the click area ends at the second (not in the bottom
  // margin); with eight at the fourth.
  v.rowCount = 2;
  SetClientSize(v, 780, 150);
  EXPECT_TRUE(InClickArea(v, {390, 140}));
  EXPECT_EQ(RowAt(v, 140), 1);
  EXPECT_FALSE(InClickArea(v, {390, 141}));
  v.rowCount = 8;
  SetClientSize(v, 780, 150);
  EXPECT_FALSE(InClickArea(v, {390, 81}));
  EXPECT_EQ(RowAt(v, 79), 3);
}

TEST(TimelineMath, MarkersAndBars) {
  const View v = Usual();
  EXPECT_EQ(MarkerX(v, 43200, false), 390);
  EXPECT_EQ(MarkerX(v, 0, false), std::nullopt);  // exactly at the left edge
  EXPECT_EQ(MarkerX(v, 43200, true), std::nullopt);
  EXPECT_EQ(MarkerX(v, 86400, false), std::nullopt);
  EXPECT_EQ(MarkerX(Usual(1, -170), 20400, false), 200);
  EXPECT_EQ(MarkerX(Usual(1, -170), 3600, false), std::nullopt);  // scrolled off

  auto span = BarSpan(v, 6 * 3600, 12 * 3600);
  ASSERT_TRUE(span);
  EXPECT_EQ(span->left, 210);
  EXPECT_EQ(span->right, 390);
  span = BarSpan(Usual(1, -170), 0, 6 * 3600);  // cut at the left blank
  ASSERT_TRUE(span);
  EXPECT_EQ(span->left, 30);
  EXPECT_EQ(span->right, 220);
  span = BarSpan(Usual(1), 6 * 3600, 18 * 3600);  // cut at the area's end
  ASSERT_TRUE(span);
  EXPECT_EQ(span->right, 750);
  EXPECT_FALSE(BarSpan(Usual(1), 13 * 3600, 14 * 3600));  // right of the area
  EXPECT_FALSE(BarSpan(Usual(1, -720), 0, 2 * 3600));     // left of it
  EXPECT_FALSE(BarSpan(v, 8 * 3600, 7 * 3600));           // ends before it begins
  EXPECT_EQ(Px(1e300), 1000000);
}

TEST(TimelineMath, TimeTexts) {
  EXPECT_EQ(ClickTimeText(43200), "12:0:0");
  EXPECT_EQ(ClickTimeText(20400), "5:40:0");
  EXPECT_EQ(ClickTimeText(86400), "24:0:0");
  EXPECT_EQ(HoverTimeText(20405), u"05:40:05");
  EXPECT_EQ(HoverTimeText(86400), u"00:00:00");
}

}  // namespace
