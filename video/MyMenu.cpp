/*
 * Sizes and paints the items of an owner-drawn menu. The constructor scales the item size to the
 * screen and loads the pictures and font once; MeasureItem and DrawItem then work from those
 * members and from the MenuItemData whose address travels in the item's data field. That object
 * must therefore stay alive as long as the menu may measure, draw or read the item. Its kind
 * decides both the size and what is painted.
 */
#include "video/MyMenu.h"

#include "common/DialogFont.h"
#include "platform/Drawing.h"
#include "platform/Resource.h"
#include "video/MenuPictures.h"

namespace {

// Draws `bitmap` at (x, y) in w x h (its own size when w is 0), clipped to
// the DC's clip.
void DrawPicture(HDC dc, const CBitmap& bitmap, int x, int y, int w = 0, int h = 0) {
  if (!bitmap.GetSafeHandle()) return;  // a picture that did not load is not drawn
  const SIZE size = bitmap.GetSize();
  HDC mem = CreateCompatibleDC(dc);
  SelectObject(mem, bitmap.GetSafeHandle());
  StretchBlt(dc, x, y, w ? w : size.cx, h ? h : size.cy, mem, 0, 0, size.cx, size.cy, SRCCOPY);
  // Deleting the DC also lets go of the bitmap, which still belongs to the caller's CBitmap.
  DeleteDC(mem);
}

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

CMyMenu::CMyMenu() {
  const ScreenDpi dpi = ReadScreenDpiOnce();
  // The base sizes are for 96 pixels per inch: at 144 an item becomes 150 wide and 30 high.
  m_nItemWidth = MulDiv(100, dpi.x, 96);
  m_nItemHeight = MulDiv(20, dpi.y, 96);
  HINSTANCE module = GetModuleHandleW(u"KxVideo");
  m_bmpItem.Attach(LoadBitmapW(module, IDB_MENU_ITEM));
  m_bmpCheck.Attach(LoadBitmapW(module, IDB_MENU_CHECK));
  m_bmpCheckHot.Attach(LoadBitmapW(module, IDB_MENU_CHECK_HOT));
  CreateDialogFont(m_font);
}

CMyMenu::~CMyMenu() {
  m_bmpItem.DeleteObject();
  m_bmpCheck.DeleteObject();
  m_bmpCheckHot.DeleteObject();
  m_font.DeleteObject();
  DestroyMenu();
}

void CMyMenu::MeasureItem(MEASUREITEMSTRUCT* mis) {
  const auto* data = reinterpret_cast<const MenuItemData*>(mis->itemData);
  if (!data) return;
  switch (data->kind) {
    case -1:
      mis->itemWidth = mis->itemHeight = 0;
      break;
    case 1:
      mis->itemWidth = static_cast<UINT>(m_nItemWidth);
      mis->itemHeight = static_cast<UINT>(m_nItemHeight);
      break;
    case 0:
      mis->itemWidth = static_cast<UINT>(m_nItemWidth);
      mis->itemHeight = 4;
      break;
    // An unknown kind keeps the size the caller put in the structure.
    default:
      break;
  }
}

void CMyMenu::DrawItem(DRAWITEMSTRUCT* dis) {
  const auto* data = reinterpret_cast<const MenuItemData*>(dis->itemData);
  if (!data || !dis->hDC) return;
  const int w = RectWidth(dis->rcItem), h = RectHeight(dis->rcItem);
  if (w <= 0 || h <= 0) return;
  // Drawn whole into a memory bitmap, then copied: the item never shows half drawn.
  HBITMAP buffer = CreateCompatibleBitmap(dis->hDC, w, h);
  HDC dc = CreateCompatibleDC(dis->hDC);
  SelectObject(dc, buffer);
  const RECT item{0, 0, w, h};
  const bool checked = dis->itemState & ODS_CHECKED;
  const bool disabled = dis->itemState & (ODS_GRAYED | ODS_DISABLED);

  Fill(dc, item, kBackground);
  // Drawn at its own size, 24 x 40; the buffer's edge cuts off what is taller than the item.
  DrawPicture(dc, m_bmpItem, 0, 0);
  if (checked) DrawPicture(dc, m_bmpCheck, 2, 2, 14, 14);

  SelectObject(dc, m_font.GetSafeHandle());
  // The text area starts where the strip ends, at 24, or at 0 when the picture did not load. The
  // one-pixel inset below then puts the text at 25.
  RECT text{m_bmpItem.GetSafeHandle() ? m_bmpItem.GetSize().cx : 0, 0, w, h};
  Fill(dc, text, kBackground);
  text = RECT{text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};
  SetTextColor(dc, kText);

  if (data->kind == 0) {
    // An item 4 high has a text area from 1 to 3, so the line lies at 2.
    const int middle = (text.top + text.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, kSeparator);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, middle, nullptr);
    LineTo(dc, 255, middle);
    // The old pen goes back first, because a pen still selected into a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  } else if (data->kind == 1) {
    if ((dis->itemState & ODS_SELECTED) && !disabled) {
      HBRUSH brush = CreateSolidBrush(kHighlight);
      HPEN pen = CreatePen(PS_SOLID, 1, kHighlight);
      HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
      // This covers the strip and the normal check drawn above, so a checked item gets its check
      // again, in the version with the highlight's background.
      Rectangle(dc, item.left, item.top, item.right, item.bottom);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(brush);
      DeleteObject(pen);
      if (checked) DrawPicture(dc, m_bmpCheckHot, 2, 2, 14, 14);
    }
    // Without this the text would be drawn on boxes of the DC's background colour, over the grey
    // or the highlight.
    SetBkMode(dc, TRANSPARENT);
    if (disabled) SetTextColor(dc, kDisabledText);
    DrawTextW(dc, data->text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  BitBlt(dis->hDC, dis->rcItem.left, dis->rcItem.top, w, h, dc, 0, 0, SRCCOPY);
  // The DC goes before the bitmap, since the buffer is still selected into it.
  DeleteDC(dc);
  DeleteObject(buffer);
}

std::u16string CMyMenu::OwnerDrawnText(ULONG_PTR data) const {
  const auto* item = reinterpret_cast<const MenuItemData*>(data);
  // Separators, items of no size and a null address all give an empty string.
  return item && item->kind == 1 ? item->text : std::u16string();
}
