/*
 * Converts times of day to pixels and back, and derives ticks, zoom and drag offsets, click rows
 * and bars from the same view. SetClientSize has to run first, and again after a change of blanks
 * or row count, since it sets the tick width and row height the others work with. Distance holds
 * the zoom-dependent conversion, to which positions add the left blank and the scroll. The zoom
 * and drag functions return their result and leave storing it to the caller.
 */
#include "video/TimelineMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace timeline {

int ZoomFactor(int level) { return kZoomFactors[std::clamp(level, 0, kZoomLevels - 1)]; }

void SetClientSize(View& v, int cx, int cy) {
  v.clientHeight = cy;
  v.clientWidth = cx;
  // The row count must not be 0. With the defaults, a height of 150 gives (150 - 20 - 10) / 4 =
  // 30.
  v.rowHeight = (cy - v.scaleHeight - v.bottomMargin) / v.rowCount;
  v.drawWidth = cx - v.blankLeft - v.blankRight;
  v.tickWidth = v.drawWidth / kTicksPerView;
}

bool Drawable(const View& v) { return v.tickWidth >= 1.0; }

namespace {
// Seconds one tick lasts: two hours at level 0, five minutes at level 5.
int SecondsPerTick(const View& v) { return 7200 / ZoomFactor(v.zoomLevel); }
}  // namespace

double Distance(const View& v, double seconds) { return seconds * v.tickWidth / SecondsPerTick(v); }

double DayLength(const View& v) { return kTicksPerView * v.tickWidth * ZoomFactor(v.zoomLevel); }

double TimeToX(const View& v, double seconds) { return v.blankLeft + Distance(v, seconds) + v.scroll + v.drag; }

int XToSeconds(const View& v, int x) {
  double d = x - v.blankLeft - v.scroll - v.drag;
  d = std::max(d, 0.0);
  // The limit is the drawing area's right edge measured from the day's start: at level 1 with
  // scroll -360, x 779 gives 1109, cut to 1080, which is 18:00.
  d = std::min(d, v.drawWidth - v.scroll);
  const double seconds = std::trunc(d * SecondsPerTick(v) / v.tickWidth);
  return static_cast<int>(std::clamp(seconds, 0.0, static_cast<double>(kDaySeconds)));
}

// NaN needs its own test because the clamp would let it through, and casting it or a value outside
// the int range is undefined.
int Px(double coordinate) {
  if (std::isnan(coordinate)) return 0;
  return static_cast<int>(std::trunc(std::clamp(coordinate, -1e6, 1e6)));
}

int ScaleOffset(const View& v) {
  const int o = Px(v.scroll + v.drag);
  return o >= 1 ? 0 : o;
}

std::vector<Tick> ScaleTicks(const View& v, int labelWidth) {
  std::vector<Tick> ticks;
  if (!Drawable(v)) return ticks;
  const int f = ZoomFactor(v.zoomLevel);
  const int minutesPerTick = 120 / f;
  // Labels are centred on their ticks; one pixel between two of them.
  int stride = 1;
  // With a drawing width of 100, ticks are 8.33 pixels apart, so a 25-pixel label needs ceil(26 /
  // 8.33) = 4 of them.
  if (v.tickWidth < labelWidth + 1) stride = static_cast<int>(std::ceil((labelWidth + 1) / v.tickWidth));
  const int o = ScaleOffset(v);
  int limit = 0;
  for (int k = 0; k <= kTicksPerView * f; ++k) {
    const int x = Px(k * v.tickWidth + v.blankLeft + o);
    if (x < v.blankLeft) continue;
    if (x > v.clientWidth - v.blankRight) break;
    // Twelve intervals: thirteen ticks when the day's start is the first.
    if (!limit) limit = k == 0 ? kTicksPerView + 1 : kTicksPerView;
    ticks.push_back({x, k * minutesPerTick, k % stride == 0});
    if (static_cast<int>(ticks.size()) == limit) break;
  }
  return ticks;
}

std::u16string TickLabel(int minutes, bool b24Hour) {
  int hours = minutes / 60;
  if (hours == 24 && !b24Hour) hours = 0;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", hours, minutes % 60);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

double ScrollAfterZoom(const View& v, int level, int anchorX) {
  const double f0 = ZoomFactor(v.zoomLevel);
  const double f1 = ZoomFactor(level);
  const double full = f1 * v.tickWidth * kTicksPerView - v.drawWidth;
  const double a = anchorX - v.blankLeft;
  // Pixels to hide left of the area: the anchor's distance from the day's start, rescaled to the
  // new zoom, less its place on screen. From level 0 to 1 at x 200 that is 2 * 170 - 170 = 170.
  const double c = f1 * (a + std::fabs(v.scroll)) / f0 - a;
  if (full < c) return -full;
  if (c > 0) return -c;
  return 0;
}

DragLimit LimitDrag(const View& v, double drag) {
  if (v.scroll + drag > 0) return {-v.scroll, true};
  const double day = DayLength(v);
  // True when the area's right edge would pass the day's end: at level 1, scroll -700 and drag -50
  // reach 1470 of 1440 pixels, so the drag becomes -20.
  if (day < v.drawWidth - (v.scroll + drag)) return {v.drawWidth - v.scroll - day, true};
  return {drag, false};
}

int ClickRows(const View& v) { return std::clamp(v.rowCount, 1, kClickRows); }

double RowTop(const View& v, std::int64_t row) { return v.scaleHeight + static_cast<double>(row) * v.rowHeight; }

bool InClickArea(const View& v, POINT p) {
  return p.x >= v.blankLeft && p.x <= v.blankLeft + v.drawWidth && p.y >= v.scaleHeight &&
         p.y <= RowTop(v, ClickRows(v));
}

int RowAt(const View& v, int y) {
  // Searching upwards from the last row with a strict comparison gives a point on an edge to the
  // row above: with 30-pixel rows, y 50 is row 0 and 51 is row 1.
  for (int n = ClickRows(v) - 1; n > 0; --n)
    if (RowTop(v, n) < y) return n;
  return 0;
}

std::optional<int> MarkerX(const View& v, double seconds, bool dragging) {
  const double x = Distance(v, seconds) - std::fabs(v.scroll);
  if (x > 0.00001 && x < v.drawWidth && !dragging) return Px(v.blankLeft + x);
  return std::nullopt;
}

std::optional<Span> BarSpan(const View& v, double beginSeconds, double endSeconds) {
  double x = v.blankLeft + Distance(v, beginSeconds) + ScaleOffset(v);
  double width = Distance(v, endSeconds) - Distance(v, beginSeconds);
  if (x < v.blankLeft) {
    // The right edge must stay put, so the width loses what is cut: x -140 with width 360 becomes
    // 30 with width 190.
    width -= v.blankLeft - x;
    x = v.blankLeft;
  }
  const double end = v.blankLeft + v.drawWidth;
  if (x > end) return std::nullopt;
  width = std::min(width, end - x);
  const Span span{Px(x), Px(x + width)};
  // Also drops a segment that ends before it begins, or whose two ends truncate to the same pixel.
  if (span.right <= span.left) return std::nullopt;
  return span;
}

std::string ClickTimeText(int seconds) {
  char text[40];
  std::snprintf(text, sizeof text, "%d:%d:%d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
  return text;
}

std::u16string HoverTimeText(int seconds) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 24, seconds % 3600 / 60, seconds % 60);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace timeline
