// Drawing of the on-screen-display editor, recorded on the window's thread
// as the panes' overlay.
#include <algorithm>

#include "platform/Drawing.h"
#include "platform/Font.h"
#include "region/OsdDateTime.h"
#include "region/OsdEngine.h"
#include "region/RegionDraw.h"
#include "sdk/KxPlay.h"
#include "video/BasicVideoDlg.h"

namespace {

// Text without characters gets the size `empty`, so that an item with nothing to show still has a
// box to frame and drag.
SIZE Measure(HDC dc, const std::u16string& text, SIZE empty) {
  if (text.empty()) return empty;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// Client to surface pixels, truncating: 50 in a client 352 wide is 100 on a surface 704 wide.
// `from` must not be 0, which Draw checks beforehand.
LONG OsdScale(LONG v, int to, int from) {
  return static_cast<LONG>(static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(to) /
                           static_cast<std::uint32_t>(from));
}

}  // namespace

// Gives empty text when there is no pane or no player; a played time of 0 ends the same way in
// OsdDateTimeText.
std::u16string OsdEngine::DateTimeText(const CParamVideo& editor) const {
  // The pane and its player are read once: the window thread may restart
  // that pane meanwhile, and the player answers 0 for a handle gone or going.
  const CBasicVideoDlg* pane = editor.Pane(editor.m_nCurChannel);
  const KxPlayer player = pane ? pane->Player() : 0;
  if (!player) return {};
  const OsdSettings& s = m_items.settings;
  return OsdDateTimeText(static_cast<std::uint64_t>(KxPlayGetCurPlayedTime(player)), s.dateMode, s.timeMode, s.timeStr);
}

void OsdEngine::Draw(HDC dc, int width, int height, CParamVideo& editor) {
  const OsdSpace space = OsdSpaceOf(editor);
  if (!dc || space.cw <= 0 || space.ch <= 0 || space.refW <= 0 || space.refH <= 0) return;
  // Must come before the boxes are read below, since a pending layout is what places them.
  m_items.LayOut(space);
  // Read once per picture, so the player is asked only when the item shows and all items get the
  // same text.
  const std::u16string dateTime = m_items.settings.showTime ? DateTimeText(editor) : std::u16string();
  for (int item = 1; item <= kOsdItems; ++item) {
    const RECT* box = m_items.Box(item);
    if (!box || !m_items.DrawCondition(item)) continue;
    // The boxes are in client space while the surface may have another size, so each side is
    // scaled by its own ratio.
    const RECT surface{OsdScale(box->left, width, space.cw), OsdScale(box->top, height, space.ch),
                       OsdScale(box->right, width, space.cw), OsdScale(box->bottom, height, space.ch)};
    DrawItem(item, surface, dc, space, dateTime);
  }
}

// Only the top left corner of `surfaceBox` is kept; the right and bottom sides follow from the
// measured text.
void OsdEngine::DrawItem(int item, RECT surfaceBox, HDC dc, const OsdSpace& space, const std::u16string& dateTime) {
  HFONT font = CreateFontW(OsdFontHeight(space), 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0x20, u"Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);

  const std::u16string text = m_items.TextOf(item, dateTime);
  const SIZE empty = OsdDefaultSize(space, item);
  SIZE size{};
  // The rows are measured one by one: the widest sets the width and the heights add up, an empty
  // row counting with the default size. Rows of 40 x 18 and 60 x 18 give 60 x 36.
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
  // Stores the measured size with the item, so the next press and drag work on the box the user
  // sees.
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
  // The font has to leave the device context before it is deleted, as GDI does not delete a
  // selected object properly.
  SelectObject(dc, oldFont);
  DeleteObject(font);

  // The frame: 3 pixels for a watermark without text, so that it shows.
  DrawHollowRect(dc, surfaceBox, kRegionRed, item == 5 && text.empty() ? 3 : 1);
}
