/*
 * Keeps the state of the time line window and marks for repaint what a change touches.
 * CreateTimeline loads the configuration first, then makes the window and sizes it, which brings
 * OnSize and with it the client size in the view. The setters change records, selection, markers
 * or zoom and then invalidate either the whole client or single marker columns. Markers are stored
 * as pixel positions, so they hold only for the zoom level they were computed at.
 */
#include "video/Timeline.h"

#include <algorithm>
#include <cmath>

#include "platform/Window.h"

using namespace timeline;

const MessageMap CTimeline::kMessages{&CWnd::kMessages,
                                      {
                                          on::Size(&CTimeline::OnSize),
                                          on::Paint(&CTimeline::OnPaint),
                                          on::Message(WM_ERASEBKGND, &CTimeline::OnEraseBkgnd),
                                          on::Destroy(&CTimeline::OnDestroy),
                                          on::MouseWheel(&CTimeline::OnMouseWheel),
                                          on::MouseMove(&CTimeline::OnMouseMove),
                                          on::LButtonDown(&CTimeline::OnLButtonDown),
                                          // The platform turns a quick second press into a
                                          // double click: it is a press here all the same.
                                          on::LButtonDblClk(&CTimeline::OnLButtonDown),
                                          on::LButtonUp(&CTimeline::OnLButtonUp),
                                      }};

CTimeline::CTimeline(EditionTest isClientName) : m_isClientName(isClientName) {}

// The window goes while the object is still whole, so WM_DESTROY reaches
// this class's handler.
CTimeline::~CTimeline() { DestroyWindow(); }

int CTimeline::CreateTimeline(const Json::Value& config, HWND parent) {
  if (HasWindow()) return 1;
  if (!::IsWindow(parent)) return -1;
  LoadConfig(config);
  RECT client{};
  ::GetClientRect(parent, &client);
  WindowParams params;
  params.parent = parent;
  params.className = "CTimeline";
  if (!CreatePlatform(params)) return -1;
  MoveWindow(client);  // sizes it, as the control's resizing will from now on
  ShowWindow(SW_SHOW);
  return 0;
}

void CTimeline::LoadConfig(const Json::Value& config) {
  // Without an edition test the edition counts as another one.
  LoadTimelineConfig(config, m_isClientName && m_isClientName(u"TORVA"), m_config, m_view);
  // A brush from an earlier load is released before the member takes the new one.
  m_brBackground.DeleteObject();
  m_brBackground.CreateSolidBrush(m_config.background);
  m_markers.insert(m_markers.end(), m_config.chNum, Marker{});
}

void CTimeline::OnDestroy() { m_brBackground.DeleteObject(); }

void CTimeline::OnSize(UINT, int cx, int cy) {
  SetClientSize(m_view, cx, cy);
  Invalidate(FALSE);
}

void CTimeline::Invalidate(BOOL erase) {
  if (HasWindow()) InvalidateRect(m_hWnd, nullptr, erase);
}

void CTimeline::InvalidateColumn(int x, std::int64_t firstRow, std::int64_t lastRow) {
  if (!HasWindow()) return;
  // The right and bottom edges are exclusive: x + 1 makes the column one pixel wide, and the top
  // of the row after lastRow closes it.
  const RECT column{x, Px(RowTop(m_view, firstRow)), x + 1, Px(RowTop(m_view, lastRow + 1))};
  InvalidateRect(m_hWnd, &column, FALSE);
}

void CTimeline::InvalidateMarkers() {
  if (SingleRow()) {
    // The index is not checked here. SetCurrentTime checks it, and the marker count for the loop
    // below, before calling.
    const Marker& m = m_markers[m_nSelected];
    if (m.shown) InvalidateColumn(m.x, 0, 0);
    return;
  }
  for (int i = 0; i < kClickRows; ++i)
    if (m_markers[i].shown) InvalidateColumn(m_markers[i].x, i, i);
}

void CTimeline::SetRecordData(RecordSegments segments) {
  m_records = std::move(segments);
  Invalidate(TRUE);
}

void CTimeline::SelectChannel(bool isSel, int channel) {
  // With -1 no channel is selected: Zoom then works about the middle, and SetCurrentTime refuses
  // in single-row mode. The channel is stored unchecked, so each use as an index needs ValidMarker
  // first.
  m_nSelected = isSel ? channel : -1;
  Invalidate(TRUE);
}

bool CTimeline::SetCurrentTime(std::int64_t hours, std::int64_t minutes, std::int64_t seconds, unsigned chn) {
  // Every index is checked before anything changes.
  if (!ValidMarker(chn)) return false;
  if (SingleRow() ? !ValidMarker(m_nSelected) : m_markers.size() < kClickRows) return false;
  // Called before and after the move: the first call repaints the column the marker leaves, the
  // second the one it enters.
  InvalidateMarkers();
  const double s = static_cast<double>(hours * 3600 + minutes * 60 + seconds);
  const auto x = MarkerX(m_view, s, m_bDragging);
  // A time without a position hides the marker; its old x stays but is not used while hidden.
  m_markers[chn].shown = x.has_value();
  if (x) m_markers[chn].x = *x;
  InvalidateMarkers();
  return true;
}

void CTimeline::ClearCurrentTime(unsigned chn) {
  if (!ValidMarker(chn) || !m_markers[chn].shown) return;
  InvalidateColumn(m_markers[chn].x, chn, chn);
  m_markers[chn].shown = FALSE;
}

bool CTimeline::Zoom(unsigned zoom) {
  int anchor = Px(m_view.blankLeft + m_view.drawWidth / 2);
  if (m_nSelected >= 0) {
    if (!ValidMarker(m_nSelected)) return false;
    if (m_markers[m_nSelected].shown) anchor = m_markers[m_nSelected].x;
  }
  // The level may step out of range here, since SetZoomLevel clamps it; at either end nothing
  // changes and the markers stay.
  SetZoomLevel(zoom == 0 ? m_view.zoomLevel + 1 : m_view.zoomLevel - 1, anchor);
  return true;
}

void CTimeline::SetZoomLevel(int level, int x) {
  level = std::clamp(level, 0, kZoomLevels - 1);
  if (level == m_view.zoomLevel) return;
  // These markers stay hidden until SetCurrentTime places them at the new scale.
  for (unsigned i = 0; i < kClickRows; ++i) ClearCurrentTime(i);
  // Too narrow for a tick: nothing to keep in place.
  m_view.scroll = Drawable(m_view) ? ScrollAfterZoom(m_view, level, x) : 0;
  // Set only after the scroll is computed, because ScrollAfterZoom gets the old level from the
  // view and the new one as an argument.
  m_view.zoomLevel = level;
  Invalidate(TRUE);
}

bool CTimeline::SetTypeColors(std::int64_t type, COLORREF color) {
  const std::vector<std::int64_t>& types = m_config.types;
  // Checking all slots first keeps a refusal free of changes: with types 1, 4, 4 and two colours,
  // type 4 fails at the third slot and the second keeps its colour. A type not listed changes
  // nothing and still returns true.
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i] == type && i >= m_config.typeColors.size()) return false;
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i] == type) m_config.typeColors[i] = color;
  return true;
}
