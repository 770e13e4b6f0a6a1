// The time line's mouse: a press in a row shows the click line, a release
// there reports the time under it, a drag with the left button pans the
// day, the wheel zooms about the cursor, and a move without the left button
// moves the hover label.
#include "common/Json.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "session/EventTarget.h"
#include "video/Timeline.h"

using namespace timeline;

void CTimeline::OnLButtonDown(UINT, POINT point) {
  RECT window;
  GetWindowRect(&window);
  ClipCursor(&window);
  m_ptPress = point;
  if (!Drawable(m_view) || !InClickArea(m_view, point)) return;
  m_clickLine = {TRUE, point.x, RowAt(m_view, point.y)};
  if (m_bSync) InvalidateColumn(point.x, 0, m_view.rowCount - 1);
  else InvalidateColumn(point.x, m_clickLine.row, m_clickLine.row);
}

void CTimeline::OnMouseMove(UINT flags, POINT point) {
  m_bNoHoverYet = false;
  Default();
  if (flags != MK_LBUTTON) {
    m_ptHover = point;
    Invalidate(TRUE);
    return;
  }
  m_bDragging = true;
  ClearClickLine();
  if (!Drawable(m_view)) return;
  const double drag = point.x - m_ptPress.x;
  const double limited = drag == 0 ? 0 : LimitDrag(m_view, drag).drag;
  if (limited == m_view.drag) return;
  // A drag held at the day's start or end still shows where it stopped.
  m_view.drag = limited;
  Invalidate(TRUE);
}

void CTimeline::OnLButtonUp(UINT, POINT point) {
  ClipCursor(nullptr);
  if (m_bDragging) {
    m_view.scroll += m_view.drag;
    m_view.drag = 0;
    m_bDragging = false;
    Invalidate(TRUE);  // the markers come back
    return;
  }
  ClearClickLine();
  if (!Drawable(m_view) || !InClickArea(m_view, point)) return;
  const int row = RowAt(m_view, point.y);
  ReportClickTime(SingleRow() ? m_nSelected : row, ClickTimeText(XToSeconds(m_view, point.x)));
}

BOOL CTimeline::OnMouseWheel(UINT, short delta, POINT point) {
  ScreenToClient(m_hWnd, &point);
  if (delta > 0) SetZoomLevel(m_view.zoomLevel + 1, point.x);
  else if (delta < 0) SetZoomLevel(m_view.zoomLevel - 1, point.x);
  return static_cast<BOOL>(Default());
}

void CTimeline::ClearClickLine() {
  if (!m_clickLine.shown) return;
  if (m_bSync) InvalidateColumn(m_clickLine.x, 0, m_view.rowCount - 1);
  else InvalidateColumn(m_clickLine.x, m_clickLine.row, m_clickLine.row);
  m_clickLine = {};
}

void CTimeline::ReportClickTime(int channel, const std::string& text) {
  Json::Value event;
  event["MainType"] = 12;
  event["SubType"] = 50000;
  event["Data"]["chn"] = channel;
  event["Data"]["time"] = text;
  PostJsonTextToControl(::GetParent(m_hWnd), Utf16FromUtf8(JsonWrite(event)));
}
