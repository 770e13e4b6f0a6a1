// The time line's geometry and time maths, as pure functions of its view:
// where a time of day lies on screen and which time lies under a pixel, the
// scale's ticks and labels per zoom level, the scroll after a zoom about a
// point, the limits of a drag, the click area and its rows, and the texts of
// times. CTimeline (video/Timeline.h) keeps one view and draws with these.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace timeline {

// Level i shows 24 / factor hours across the scale.
inline constexpr int kZoomFactors[] = {1, 2, 4, 8, 12, 24};
inline constexpr int kZoomLevels = 6;
// Ticks across the drawing width at level 0: two hours each.
inline constexpr int kTicksPerView = 12;
inline constexpr int kDaySeconds = 24 * 3600;
// Rows a click or a marker can reach at most.
inline constexpr int kClickRows = 4;

struct View {
  double clientWidth = 0;
  double clientHeight = 0;
  double blankLeft = 30.0;
  double blankRight = 30.0;
  double scaleHeight = 20.0;
  double bottomMargin = 10.0;
  int rowCount = 4;
  double drawWidth = 0;  // client width - both blanks
  double tickWidth = 0;  // drawing width / 12
  double rowHeight = 30.0;
  int zoomLevel = 0;
  double scroll = 0;  // pixels, 0 at the day's start, negative when scrolled to later times
  double drag = 0;    // pixels of the drag in progress
};

int ZoomFactor(int level);  // the level clamped to 0..5
// Geometry from a new client size.
void SetClientSize(View& v, int cx, int cy);
// Whether a tick is at least a pixel wide; below that the time maths and the
// painting of everything but the background are skipped.
bool Drawable(const View& v);

// Pixels from the day's start to a time of day at the current zoom.
double Distance(const View& v, double seconds);
// The whole day's length in pixels.
double DayLength(const View& v);
// Where a time of day lies on screen, with the scroll and drag offsets.
double TimeToX(const View& v, double seconds);
// The time of day (seconds) under x, clamped to the day's start and to the
// drawing area's end. Only for a drawable view.
int XToSeconds(const View& v, int x);

// The whole-pixel offset the scale and the bars are drawn with.
int ScaleOffset(const View& v);
struct Tick {
  int x;
  int minutes;  // time of day of the tick
  bool labelled;
};
// The scale's ticks within the drawing area, and which of them carry a label
// when a label is `labelWidth` pixels wide: every one while a tick is wider
// than a label, else every n-th (by the tick's place in the day, so labels
// stay put while scrolling) so that labels never overlap.
std::vector<Tick> ScaleTicks(const View& v, int labelWidth);
// "%02d:%02d"; the day's end reads 00:00 unless 24-hour labels are on.
std::u16string TickLabel(int minutes, bool b24Hour);

// The scroll offset after zooming to `level` about the anchor x: the time
// under the anchor stays in place unless the day's end would come into the
// drawing area, which then ends there.
double ScrollAfterZoom(const View& v, int level, int anchorX);
// A drag offset kept within the day: its start never right of the left
// blank, its end never left of the drawing area's end.
struct DragLimit {
  double drag;
  bool clamped;
};
DragLimit LimitDrag(const View& v, double drag);

// The rows a click can reach: the first four, and only real ones.
int ClickRows(const View& v);
bool InClickArea(const View& v, POINT p);
// The row of a point in the click area; the first row's top edge is row 0.
int RowAt(const View& v, int y);
// Row edges in pixels (row == rowCount: the bottom of the last row).
double RowTop(const View& v, std::int64_t row);

// A marker's x on screen for a time of day; none when the time lies off the
// drawing area or a drag is in progress.
std::optional<int> MarkerX(const View& v, double seconds, bool dragging);

// A record bar's columns for a segment, cut to the drawing area; none when
// nothing of it is left.
struct Span {
  int left;
  int right;
};
std::optional<Span> BarSpan(const View& v, double beginSeconds, double endSeconds);

// A coordinate truncated to an int, kept far from the int range's ends.
int Px(double coordinate);

// "%d:%d:%d" of the click event.
std::string ClickTimeText(int seconds);
// "%02d:%02d:%02d" of the hover label, 24 hours written 00.
std::u16string HoverTimeText(int seconds);

}  // namespace timeline
