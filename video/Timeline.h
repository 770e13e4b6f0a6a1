// The playback time line: one day of recordings as coloured bars, one row per
// channel, under a time scale. The user pans it by dragging, zooms it with
// the wheel and clicks a row to choose a time, which goes to the page as
// {"MainType":12,"SubType":50000,"Data":{"chn","time"}}. The page feeds it
// with "MainType" 90 (control/CmdTimeline.cpp). The control owns the object
// from its construction to its teardown; the window exists from the first
// CreateTimeline on and covers the control. User-interface thread only.
#pragma once
#include <json/json.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/GdiClasses.h"
#include "platform/Wnd.h"
#include "video/TimelineConfig.h"
#include "video/TimelineMath.h"

class CTimeline : public CWnd {
 public:
  // Whether the running edition is exactly the given name.
  using EditionTest = bool (*)(const char16_t* name);

  explicit CTimeline(EditionTest isClientName);
  ~CTimeline() override;

  // 1 when the window exists already (the configuration is read once), 0
  // when it was made as a child covering `parent`, -1 when it could not be.
  int CreateTimeline(const Json::Value& config, HWND parent);
  // The record data ("SubType" 93, read by ReadRecordSegments).
  void SetRecordData(RecordSegments segments);
  void SelectChannel(bool isSel, int channel);
  // False, with nothing changed, for an index outside the markers (before
  // CreateTimeline there are none).
  bool SetCurrentTime(std::int64_t hours, std::int64_t minutes, std::int64_t seconds, unsigned chn);
  void ClearCurrentTime(unsigned chn);
  void SetSync(bool sync) { m_bSync = sync; }
  // 0 zooms in, anything else out, about the selected channel's marker or
  // the middle; false for a selected channel outside the markers.
  bool Zoom(unsigned zoom);
  // False, with nothing changed, when a listed type has no colour slot.
  bool SetTypeColors(std::int64_t type, COLORREF color);

  // What the time line shows, for tests.
  struct Marker {
    BOOL shown = FALSE;
    int x = 0;
    int unused = 0;
  };
  struct ClickLine {
    BOOL shown = FALSE;
    int x = 0;
    int row = 0;
  };
  const timeline::View& View() const { return m_view; }
  const TimelineConfig& Config() const { return m_config; }
  const std::vector<Marker>& Markers() const { return m_markers; }
  const ClickLine& Click() const { return m_clickLine; }
  int SelectedChannel() const { return m_nSelected; }
  bool Dragging() const { return m_bDragging; }

  static constexpr COLORREF kMarkerColor = 0x0000FF;
  static constexpr COLORREF kYuxScaleColor = RGB(0, 45, 98);
  // The scale's and the hover's labels: one line, centred in their boxes.
  static constexpr UINT kLabelFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

 protected:
  const MessageMap& GetMessageMap() const override { return kMessages; }

 private:
  static const MessageMap kMessages;

  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }
  void OnDestroy();
  BOOL OnMouseWheel(UINT flags, short delta, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonDown(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);

  void LoadConfig(const Json::Value& config);
  void SetZoomLevel(int level, int x);
  void ReportClickTime(int channel, const std::string& text);
  void ClearClickLine();
  bool SingleRow() const { return m_config.devType == 6 && m_view.rowCount == 1; }
  bool ValidMarker(std::int64_t index) const {
    return index >= 0 && index < static_cast<std::int64_t>(m_markers.size());
  }
  // Invalidates one pixel column over rows first to last (without erasing).
  void InvalidateColumn(int x, std::int64_t firstRow, std::int64_t lastRow);
  // The shown markers' columns: the selected one in single-row mode, else 0 to 3.
  void InvalidateMarkers();
  void Invalidate(BOOL erase);

  // Painting (TimelinePaint.cpp), into a memory DC of the client size.
  void Draw(HDC dc);
  void DrawMarkers(HDC dc);
  void DrawClickLine(HDC dc);
  // `hover`: the columns of the hover label, which no hour label may cover.
  void DrawScale(HDC dc, bool yux, std::optional<timeline::Span> hover);
  void DrawSelection(HDC dc, bool yux);
  // Clamps the hover point into the scale and measures its label; none
  // before the first mouse move.
  std::optional<timeline::Span> HoverLabel(HDC dc);
  void DrawHover(HDC dc);

  EditionTest m_isClientName;
  CBrush m_brBackground;
  TimelineConfig m_config;
  timeline::View m_view;
  RecordSegments m_records;
  POINT m_ptHover{-100, -100};
  bool m_bSync = false;
  bool m_bDragging = false;
  std::vector<Marker> m_markers;
  ClickLine m_clickLine;
  POINT m_ptPress{};
  int m_nSelected = 0;
  bool m_bNoHoverYet = true;
};
