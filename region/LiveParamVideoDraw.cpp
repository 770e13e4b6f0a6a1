// Drawing of the on-screen-display editor, on the player's thread under the
// editor lock: the layout when pending, then each item drawn, measured, its
// box sized to the text and its position written back.
#include <algorithm>

#include "platform/Drawing.h"
#include "platform/Font.h"
#include "region/LiveParamVideo.h"
#include "region/OsdDateTime.h"
#include "sdk/KxPlay.h"
#include "video/BasicVideoDlg.h"

namespace {

SIZE Measure(HDC dc, const std::u16string& text, SIZE empty) {
  if (text.empty()) return empty;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

LONG Scale(LONG v, int to, int from) {
  return static_cast<LONG>(static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(to) /
                           static_cast<std::uint32_t>(from));
}

}  // namespace

std::u16string CLiveParamVideo::DateTimeText() {
  // The pane and its player are read once: the window thread may restart
  // that pane meanwhile, and the player answers 0 for a handle gone or going.
  const CBasicVideoDlg* pane = Pane(m_nCurChannel);
  const KxPlayer player = pane ? pane->m_stream.player.load() : 0;
  if (!player) return {};
  const OsdSettings& s = m_items.settings;
  return OsdDateTimeText(static_cast<std::uint64_t>(KxPlayGetCurPlayedTime(player)), s.dateMode, s.timeMode, s.timeStr);
}

void CLiveParamVideo::DrawRegions(HDC dc, int width, int height, int, int) {
  const OsdSpace space = Space();
  if (!dc || space.cw <= 0 || space.ch <= 0 || space.refW <= 0 || space.refH <= 0) return;
  m_items.LayOut(space);
  const std::u16string dateTime = m_items.settings.showTime ? DateTimeText() : std::u16string();
  m_lastDateTime = dateTime;
  for (int item = 1; item <= kOsdItems; ++item) {
    const RECT* box = m_items.Box(item);
    if (!box || !m_items.DrawCondition(item)) continue;
    const RECT surface{Scale(box->left, width, space.cw), Scale(box->top, height, space.ch),
                       Scale(box->right, width, space.cw), Scale(box->bottom, height, space.ch)};
    DrawItem(item, width, height, surface, dc, space, dateTime);
  }
}

void CLiveParamVideo::DrawItem(int item, int, int, RECT surfaceBox, HDC dc, const OsdSpace& space,
                               const std::u16string& dateTime) {
  HFONT font = CreateFontW(OsdFontHeight(space), 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0x20, u"Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);

  const std::u16string text = m_items.TextOf(item, dateTime);
  const SIZE empty = OsdDefaultSize(space, item);
  SIZE size{};
  if (item == 4) {
    for (int i = 0; i < m_items.settings.RowsDrawn(); ++i) {
      const SIZE row = Measure(dc, m_items.settings.rows[i], empty);
      size.cx = std::max(size.cx, row.cx);
      size.cy += row.cy;
    }
  } else {
    size = Measure(dc, text, empty);
  }
  surfaceBox.right = surfaceBox.left + size.cx;
  surfaceBox.bottom = surfaceBox.top + size.cy;
  m_items.Place(item, space, size);

  SetTextColor(dc, m_items.ColorOf(item));
  if (item == 4) {
    UINT format = DT_WORDBREAK | DT_EDITCONTROL;
    if (m_items.settings.alignment == 1) format |= DT_RIGHT;
    else if (m_items.settings.alignment == 2) format |= DT_CENTER;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &surfaceBox, format);
  } else {
    TextOutW(dc, surfaceBox.left, surfaceBox.top, text.c_str(), static_cast<int>(text.size()));
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);

  // The frame: 3 pixels for a watermark without text, so that it shows.
  HPEN pen = CreatePen(PS_SOLID, item == 5 && text.empty() ? 3 : 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(dc, surfaceBox.left, surfaceBox.top, surfaceBox.right, surfaceBox.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
}
