// What the pane draws itself: its frame ring and title strip, and what goes
// over the video (recorded as the player's overlay), all on the window's
// thread.
#include <algorithm>
#include <cstdio>
#include <string>

#include "common/DialogFont.h"
#include "platform/Bitmap.h"
#include "platform/Dc.h"
#include "platform/DcBlit.h"
#include "platform/DcShapes.h"
#include "platform/DcText.h"
#include "platform/Overlay.h"
#include "platform/Paint.h"
#include "video/BasicVideoDlg.h"

namespace {

void Fill(HDC dc, const RECT& r, std::uint32_t argb) {
  if (RectWidth(r) <= 0 || RectHeight(r) <= 0) return;
  CBrush brush;
  brush.CreateSolidBrush(ColorOfArgb(argb));
  FillRect(dc, &r, static_cast<HBRUSH>(brush.GetSafeHandle()));
}

void Text(HDC dc, int x, int y, const std::u16string& text) {
  TextOutW(dc, x, y, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
}

std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// The playback time's part at the title's right.
constexpr int kTimeTextWidth = 105;
// Room for a time text wider than that part: this platform's sans face is
// wider than the system's Arial, and a time cut off at the right reads as
// another time.
constexpr int kTimeTextRoom = 160;

int TextWidth(HDC dc, const std::u16string& text) {
  SIZE extent{};
  GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &extent);
  return static_cast<int>(extent.cx);
}

// Where the time text starts: 105 pixels from the right, or further left
// when it would not end inside the strip, but never over the name that
// ends at `nameEnd` (a narrow pane cuts the time at its right instead).
int TimeTextLeft(HDC dc, int width, int border, const std::u16string& text, int nameEnd) {
  const int left = std::min(width - kTimeTextWidth, width - border - 2 - TextWidth(dc, text));
  return std::max(left, nameEnd + 6);
}

}  // namespace

void CBasicVideoDlg::SetTitleText(const std::u16string& text) {
  m_look.timeText = text;
  if (!m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  const int b = m_look.borderWidth;
  const RECT part{std::max(b, client.right - kTimeTextRoom), b, client.right - b, b + m_look.titleHeight};
  InvalidateRect(m_hWnd, &part, FALSE);
}

void CBasicVideoDlg::RedrawTitle() {
  if (!m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  const int b = m_look.borderWidth;
  const RECT strip{b, b, client.right - b, b + m_look.titleHeight};
  InvalidateRect(m_hWnd, &strip, FALSE);
}

void CBasicVideoDlg::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client{};
  GetClientRect(&client);
  const int w = RectWidth(client), h = RectHeight(client), b = m_look.borderWidth;
  HDC mem = CreateCompatibleDC(dc);
  CBitmap buffer;
  buffer.Attach(CreateCompatibleBitmap(dc, w, h));
  SelectObject(mem, buffer.GetSafeHandle());
  // The frame: a ring of the border's width in the selection's colour.
  const std::uint32_t ring = m_look.selected ? m_look.selectedColor : m_look.borderColor;
  Fill(mem, RECT{0, 0, w, b}, ring);
  Fill(mem, RECT{0, h - b, w, h}, ring);
  Fill(mem, RECT{0, b, b, h - b}, ring);
  Fill(mem, RECT{w - b, b, w, h - b}, ring);
  if (m_look.titleShown && m_look.titleHeight > 0) {
    Fill(mem, RECT{b, b, w - b, b + m_look.titleHeight}, m_look.titleColor);
    CFont font;
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(8, CurrentScreenDpi().y, 72);
    const char16_t face[] = u"Arial";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    font.Attach(CreateFontIndirectW(&lf));
    SelectObject(mem, font.GetSafeHandle());
    SetTextColor(mem, RGB(255, 255, 255));
    SetBkMode(mem, TRANSPARENT);
    const bool playing = m_stream.player != 0;
    char number[16];
    if (m_look.kind == PANE_KIND_PLAYBACK) {
      std::snprintf(number, sizeof number, "%02lld", m_stream.playbackChannel + 1LL);
      const std::u16string name = m_stream.playbackChannel >= 0 ? m_look.titleText + Ascii(number) : m_look.idleText;
      Text(mem, w / 2 - 10, b, name);
      Text(mem, TimeTextLeft(mem, w, b, m_look.timeText, w / 2 - 10 + TextWidth(mem, name)), b, m_look.timeText);
    } else {
      std::snprintf(number, sizeof number, "%02d", m_look.channel + 1);
      std::u16string left = m_look.zeroChannel ? m_look.titleText : m_look.titleText + Ascii(number);
      Text(mem, b, b, playing || m_look.kind != PANE_KIND_LIVE ? left : m_look.idleText);
    }
    if (m_stream.bitRateText && playing) {
      char rate[32];
      if (m_stream.bitRate < 1024) std::snprintf(rate, sizeof rate, "%d bps", static_cast<int>(m_stream.bitRate));
      else std::snprintf(rate, sizeof rate, "%4.2f Kbps", static_cast<double>(m_stream.bitRate) / 1024);
      Text(mem, w / 2 - 20, b, Ascii(rate));
    }
  }
  BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  DeleteDC(mem);
  EndPaint(m_hWnd, &ps);
}

namespace {

HFONT ArialFont(int pixels, bool bold) {
  LOGFONTW lf{};
  lf.lfHeight = -pixels;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  const char16_t face[] = u"Arial";
  std::copy(std::begin(face), std::end(face), lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

}  // namespace

void CBasicVideoDlg::Draw(HDC dc) {
  if (!dc) return;
  const PaneDrawing& d = m_drawing;
  DrawDragRect(dc, d.dragRect);
  SetBkMode(dc, TRANSPARENT);
  if (d.fisheyeViewShown && m_look.channel != 0) {
    HFONT font = ArialFont(32, true);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 0, 0));
    Text(dc, 0, 0, Ascii(std::to_string(m_look.channel).c_str()));
    SelectObject(dc, old);
    DeleteObject(font);
  }
  if (d.markers.m_editing) DrawMarkers(dc, d.markers);
  DrawPir(dc, d.pirItem);
}

bool CBasicVideoDlg::DrawsOverVideo() const {
  const PaneDrawing& d = m_drawing;
  const OsdItem& pir = d.pirItem;
  return (RectWidth(d.dragRect) > 0 && RectHeight(d.dragRect) > 0) || (d.fisheyeViewShown && m_look.channel != 0) ||
         d.markers.m_editing || (pir.text[0] && (pir.red == 255 || pir.green == 255));
}

void CBasicVideoDlg::DrawMarkers(HDC dc, const PaneMarkers& markers) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  HFONT font = ArialFont(16, true);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 0, 0));
  CPen pen;
  pen.CreatePen(PS_SOLID, 2, RGB(255, 255, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen.GetSafeHandle());
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (int i = 1; i < PaneMarkers::kRecords; ++i) {
    POINT c;
    const ViewMarker& m = markers.m_records[static_cast<size_t>(i)];
    if (!m.flag || !PaneMarkers::Centre(m, RectWidth(client), RectHeight(client), c)) continue;
    // A yellow square with its number: outlined, the platform has no blending.
    RECT r{c.x - PaneMarkers::kSize / 2, c.y - PaneMarkers::kSize / 2, c.x + PaneMarkers::kSize / 2,
           c.y + PaneMarkers::kSize / 2};
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    const std::u16string number = Ascii(std::to_string(i).c_str());
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(number.c_str()), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

void CBasicVideoDlg::DrawDragRect(HDC dc, const RECT& drag) {
  if (RectWidth(drag) <= 0 || RectHeight(drag) <= 0) return;
  // The rectangle being drawn with the mouse: a white outline.
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen.GetSafeHandle());
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, drag.left, drag.top, drag.right, drag.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void CBasicVideoDlg::DrawPir(HDC dc, const OsdItem& item) {
  // Slot 11 shown as a picture: red means the sensor reports, green armed.
  if (!item.text[0]) return;
  HBITMAP picture = item.red == 255 ? m_pirAlarm : item.green == 255 ? m_pirArmed : nullptr;
  SIZE size{};
  if (!picture || !GetBitmapSize(picture, &size)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, picture);
  BitBlt(dc, item.left, item.top, size.cx, size.cy, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// What goes over the video is handed to the player as data: recorded here
// at the surface's size, replayed by the player over each picture.
void CBasicVideoDlg::SetOverlayDrawer(OverlayDrawer drawer) {
  m_overlayDrawer = std::move(drawer);
  PublishOverlay();
}

void CBasicVideoDlg::PublishOverlay() {
  const KxPlayer player = m_stream.player;
  if (!player) return;
  const RECT surface = SurfaceClient();
  const int w = RectWidth(surface), h = RectHeight(surface);
  std::shared_ptr<const Overlay> overlay;
  if (m_overlayDrawer) overlay = RecordOverlay(w, h, [&](HDC dc) { m_overlayDrawer(dc, w, h); });
  else if (m_ownOverlay && DrawsOverVideo()) overlay = RecordOverlay(w, h, [&](HDC dc) { Draw(dc); });
  // Nothing drawn over a player that holds nothing: nothing to tell it.
  const bool empty = !overlay || overlay->Empty();
  if (empty && m_overlayHolder != player) return;
  KxPlaySetOverlay(player, empty ? nullptr : std::move(overlay));
  m_overlayHolder = empty ? 0 : player;
}
