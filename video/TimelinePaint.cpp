// Painting the time line: everything is drawn into a memory bitmap of the
// client size and copied to the window in one block, so nothing flickers.
#include <algorithm>
#include <cstdio>

#include "platform/Drawing.h"
#include "platform/Window.h"
#include "video/Timeline.h"

using namespace timeline;

namespace {

// Paints one frame of the time line. OnPaint sets up the surface and Draw lays the layers in
// order, so later ones cover earlier ones: background, record bars, markers, click line, scale,
// selection and hover label. Positions come from m_view, converted to pixels with Px. HoverLabel
// has to run before DrawScale and DrawHover: it limits m_ptHover.x to the drawing area, and its
// span tells the scale which hour labels to leave out.
constexpr COLORREF kGrey = 0x808080;

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// A font of the labels: "Arial" of a cell height and character width.
HFONT LabelFont(int height, int width) {
  return CreateFontW(height, width, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
}

void Text(HDC dc, const std::u16string& text, RECT r, UINT format) {
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

// Selects a made object for its life and deletes it after.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : m_object(object), m_old(SelectObject(dc, object)), m_dc(dc) {}
  ~Selected() {
    // The old object goes back first, because GDI must not delete an object that is still selected
    // into a DC.
    SelectObject(m_dc, m_old);
    DeleteObject(m_object);
  }
  // A copy would restore and delete the same object a second time.
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HGDIOBJ m_object;
  HGDIOBJ m_old;
  HDC m_dc;
};

}  // namespace

void CTimeline::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  const int cx = Px(m_view.clientWidth), cy = Px(m_view.clientHeight);
  HDC mem = CreateCompatibleDC(dc);
  CBitmap bitmap;
  // If the DC or the bitmap can't be made, nothing is copied, but EndPaint still has to match
  // BeginPaint.
  if (mem && bitmap.CreateBitmap32(cx, cy)) {
    HGDIOBJ old = SelectObject(mem, bitmap);
    Draw(mem);
    BitBlt(dc, 0, 0, cx, cy, mem, 0, 0, SRCCOPY);
    // The bitmap is taken out of the DC before either of them is destroyed.
    SelectObject(mem, old);
  }
  if (mem) DeleteDC(mem);
  EndPaint(m_hWnd, &ps);
}

void CTimeline::Draw(HDC dc) {
  {
    Selected pen(dc, CreatePen(PS_SOLID, 1, m_config.border));
    // The brush is a member that later paints reuse, so it is swapped by hand: Selected would
    // delete it.
    HGDIOBJ oldBrush = SelectObject(dc, m_brBackground);
    Rectangle(dc, 0, 0, Px(m_view.clientWidth), Px(m_view.clientHeight));
    SelectObject(dc, oldBrush);
  }
  // Too narrow for a tick: background and border only.
  if (!Drawable(m_view)) return;
  // Without a name callback the ordinary look is used.
  const bool yux = m_isClientName && m_isClientName(u"YUX");
  for (const RecordBar& bar : RecordBars(m_view, m_config, m_records, SingleRow(), m_nSelected)) {
    CBrush brush;
    brush.CreateSolidBrush(bar.color);
    FillRect(dc, &bar.rect, brush);
  }
  if (!m_bDragging) DrawMarkers(dc);
  DrawClickLine(dc);
  DrawScale(dc, yux, HoverLabel(dc));
  DrawSelection(dc, yux);
  DrawHover(dc);
}

void CTimeline::DrawMarkers(HDC dc) {
  Selected pen(dc, CreatePen(PS_SOLID, 1, kMarkerColor));
  auto draw = [&](const Marker& m, int row) {
    if (m.shown) Line(dc, m.x, Px(RowTop(m_view, row)), m.x, Px(RowTop(m_view, row + 1)));
  };
  if (SingleRow()) {
    // With a single row, the selected channel's marker is drawn in row 0, whatever its own index.
    if (ValidMarker(m_nSelected)) draw(m_markers[m_nSelected], 0);
    return;
  }
  for (int i = 0; i < kClickRows && ValidMarker(i); ++i) draw(m_markers[i], i);
}

void CTimeline::DrawClickLine(HDC dc) {
  if (!m_clickLine.shown) return;
  Selected pen(dc, CreatePen(PS_SOLID, 1, kMarkerColor));
  // In sync the line spans all rows: with 4 rows it runs from the top of row 0 to the top of row
  // 4, the lower edge of the last.
  const int first = m_bSync ? 0 : m_clickLine.row;
  const int last = m_bSync ? m_view.rowCount - 1 : m_clickLine.row;
  Line(dc, m_clickLine.x, Px(RowTop(m_view, first)), m_clickLine.x, Px(RowTop(m_view, std::int64_t{last} + 1)));
}

void CTimeline::DrawScale(HDC dc, bool yux, std::optional<Span> hover) {
  const int cx = Px(m_view.clientWidth);
  const int sh = Px(m_view.scaleHeight);
  Selected pen(dc, yux ? CreatePen(PS_SOLID, 2, kYuxScaleColor) : CreatePen(PS_SOLID, 1, m_config.scale));
  Selected font(dc, LabelFont(10, 5));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, m_config.scale);
  // A label shows at most its rectangle's width.
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"00:00", 5, &extent);
  const int labelWidth = std::min<int>(extent.cx, 28);
  // Both labels share the band above the ticks: the hover label, drawn last,
  // would otherwise be written over an hour label and neither could be read.
  auto underHover = [&](int x) {
    // With a hover span of 436 to 484 and a label width of 28, ticks from x 421 to 499 lose their
    // label. The ticks themselves are still drawn.
    return hover && x - labelWidth / 2 - 1 <= hover->right && x + labelWidth / 2 + 1 >= hover->left;
  };
  for (const Tick& t : ScaleTicks(m_view, labelWidth)) {
    Line(dc, t.x, sh - 5, t.x, sh - 1);
    if (t.labelled && !underHover(t.x))
      Text(dc, TickLabel(t.minutes, m_config.b24Hour), {t.x - 14, sh - 18, t.x + 14, sh}, kLabelFormat);
  }
  // Row lines; rows under a pixel tall get one line per pixel row.
  const int left = yux ? 10 : 0, right = yux ? cx - 10 : cx;
  auto rowLine = [&](std::int64_t t) { return Px(RowTop(m_view, t) - 0.5); };
  const int bottom = rowLine(m_view.rowCount);
  if (m_view.rowHeight >= 1) {
    // The bound is inclusive to close the last row: 4 rows get 5 lines.
    for (int t = 0; t <= m_view.rowCount; ++t) Line(dc, left, rowLine(t), right, rowLine(t));
  } else {
    for (int y = rowLine(0); y <= bottom; ++y) Line(dc, left, y, right, y);
  }
  if (yux) {
    for (int x : {10, cx - 10, Px(m_view.blankLeft - 10)}) Line(dc, x, sh, x, bottom);
  }
}

void CTimeline::DrawSelection(HDC dc, bool yux) {
  if (m_nSelected < 0 || SingleRow()) return;
  const int cx = Px(m_view.clientWidth);
  if (!yux) {
    Selected pen(dc, CreatePen(PS_SOLID, 2, m_config.selection));
    // The two lines are the selected row's upper and lower edges. Widening to 64 bits keeps the +
    // 1 from overflowing.
    for (std::int64_t row : {std::int64_t{m_nSelected}, std::int64_t{m_nSelected} + 1}) {
      const int y = Px(row * m_view.rowHeight + m_view.scaleHeight - 0.5);
      Line(dc, 0, y, cx, y);
    }
    return;
  }
  Selected font(dc, LabelFont(12, 5));
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < m_config.chNum; ++i) {
    char name[24];
    // Channels count from 0 but labels from 1, so channel 1 reads "Window02".
    std::snprintf(name, sizeof name, "Window%02d", i + 1);
    SetTextColor(dc, i == m_nSelected ? kMarkerColor : kGrey);
    const RECT r{20, Px(RowTop(m_view, i) + 5), Px(m_view.blankLeft), Px(RowTop(m_view, i + 1))};
    Text(dc, std::u16string(name, name + std::char_traits<char>::length(name)), r, DT_SINGLELINE | DT_NOPREFIX);
  }
}

std::optional<Span> CTimeline::HoverLabel(HDC dc) {
  if (m_bNoHoverYet || !Drawable(m_view)) return std::nullopt;
  // The limited position is stored back, so DrawHover paints at the x measured here.
  m_ptHover.x = std::clamp<int>(m_ptHover.x, Px(m_view.blankLeft), Px(m_view.clientWidth - m_view.blankRight));
  // Must stay the same font as in DrawHover, or the span would not match the painted text.
  Selected font(dc, LabelFont(12, 5));
  const std::u16string text = HoverTimeText(XToSeconds(m_view, m_ptHover.x));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  // Capped at the 48 pixels DrawHover gives the text: an extent of 60 at x 460 yields 436 to 484.
  const int half = std::min<int>(extent.cx, 48) / 2;
  return Span{m_ptHover.x - half, m_ptHover.x + half};
}

void CTimeline::DrawHover(HDC dc) {
  if (m_bNoHoverYet) return;
  const int x = m_ptHover.x, sh = Px(m_view.scaleHeight);
  Selected font(dc, LabelFont(12, 5));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, m_config.hover);
  Text(dc, HoverTimeText(XToSeconds(m_view, x)), {x - 24, sh - 18, x + 24, sh}, kLabelFormat);
}
