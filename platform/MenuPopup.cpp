/*
 * Lays out, draws and hit-tests one open menu window. OpenPopup copies the menu's items, measures
 * each one, stacks them into rectangles and creates the window, whose procedure repaints through
 * DrawPopup. Owner-drawn items are measured and drawn by messages to the owner, the others in the
 * fixed look below. Drawing and ItemAt use the same rectangles, so a click lands on the item seen
 * there. ClosePopup must come before the Popup is freed, because the window procedure refers to
 * it.
 */
#include "platform/MenuPopup.h"

#include <algorithm>

#include "platform/Cursor.h"
#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "platform/DcText.h"
#include "platform/DefWindowProc.h"
#include "platform/MenuClass.h"
#include "platform/MenuTrack.h"
#include "platform/MessageQueue.h"
#include "platform/Mouse.h"
#include "platform/Paint.h"
#include "platform/WindowTree.h"

namespace menu_detail {

namespace {

// The look of menus that the platform draws itself.
constexpr COLORREF kBack = RGB(242, 242, 242);
constexpr COLORREF kBorder = RGB(150, 150, 150);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGreyText = RGB(128, 128, 128);
constexpr COLORREF kHot = RGB(145, 201, 247);
constexpr int kGutter = 28;  // room for the check mark, and for the sub-menu arrow
constexpr int kTextHeight = 22;
constexpr int kSeparatorHeight = 9;

// Set only while WM_MEASUREITEM is being sent, because that message names no menu; null at other
// times. Each thread has its own.
thread_local HMENU t_measuring = nullptr;

HFONT MenuFont() {
  static HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Segoe UI");
  return font;
}

SIZE Measure(const Item& item, HMENU menu, HWND owner, HDC dc) {
  if (item.flags & MF_OWNERDRAW) {
    MEASUREITEMSTRUCT mis;
    mis.itemID = static_cast<UINT>(item.id);
    mis.itemData = item.data;
    // Preset so that an owner that leaves the record alone still gets a row of normal height.
    mis.itemHeight = kTextHeight;
    t_measuring = menu;
    SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    t_measuring = nullptr;
    // As the system does, the width asked for gets room for a check mark
    // beside it: owners size their items to the text that follows it.
    SIZE size{static_cast<LONG>(mis.itemWidth) + GetSystemMetrics(SM_CXMENUCHECK) - 1,
              static_cast<LONG>(mis.itemHeight)};
    // Owners size their items for the font of the system they were made
    // for; here an item is at least as wide as its text needs in the
    // platform's menu font, with the room a text item has.
    const CMenu* object = CMenu::FromHandlePermanent(menu);
    // An item whose owner sets both sizes to 0 is not widened for its text.
    const std::u16string text = object && (mis.itemWidth || mis.itemHeight) ? object->OwnerDrawnText(item.data) : u"";
    if (!text.empty()) {
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      size.cx = std::max<LONG>(size.cx, extent.cx + 2 * kGutter);
    }
    return size;
  }
  if (item.flags & MF_SEPARATOR) return SIZE{2 * kGutter, kSeparatorHeight};
  SIZE text{};
  GetTextExtentPoint32W(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text);
  // One gutter on each side: a text 40 wide needs 40 + 2 * 28 = 96.
  return SIZE{text.cx + 2 * kGutter, kTextHeight};
}

void DrawCheck(HDC dc, const RECT& r, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 2, color);
  HGDIOBJ old = SelectObject(dc, pen);
  const int cx = r.left + kGutter / 2, cy = (r.top + r.bottom) / 2;
  // With r.left at 0 and a row from 0 to 22, the centre is (14, 11) and the tick runs through (9,
  // 11), (12, 14) and (18, 7).
  POINT tick[] = {{cx - 5, cy}, {cx - 2, cy + 3}, {cx + 4, cy - 4}};
  Polyline(dc, tick, 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawArrow(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  const int x = r.right - kGutter / 2, cy = (r.top + r.bottom) / 2;
  POINT arrow[] = {{x - 2, cy - 4}, {x + 2, cy}, {x - 2, cy + 4}};
  Polygon(dc, arrow, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

void DrawStandard(HDC dc, const Item& item, const RECT& r, bool hot) {
  if (item.flags & MF_SEPARATOR) {
    // One pixel high: in a row from 25 to 34 the line covers 29 to 30.
    RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
    HBRUSH b = CreateSolidBrush(RGB(215, 215, 215));
    FillRect(dc, &line, b);
    DeleteObject(b);
    return;
  }
  const bool grey = item.flags & (MF_GRAYED | MF_DISABLED);
  if (hot && !grey) {
    HBRUSH b = CreateSolidBrush(kHot);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  const COLORREF color = grey ? kGreyText : kText;
  if (item.flags & MF_CHECKED) DrawCheck(dc, r, color);
  if (item.flags & MF_POPUP) DrawArrow(dc, r, color);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT text{r.left + kGutter, r.top, r.right - kGutter, r.bottom};
  DrawTextW(dc, item.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

}  // namespace

// Sub-menu entries count as selectable, so callers that pick a command must test MF_POPUP as well.
bool Selectable(const Item& item) { return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

// Expects a fresh Popup, since the rectangles are appended, and one that stays at its address
// while the window is open, since the window procedure holds a reference to it.
bool OpenPopup(Popup& p, HMENU menu, HWND owner, POINT at) {
  if (!Items(menu, &p.items)) return false;
  p.menu = menu;
  p.owner = owner;
  // Owner-drawn menus draw every pixel themselves: no frame of ours.
  p.frame = std::all_of(p.items.begin(), p.items.end(), [](const Item& i) { return i.flags & MF_OWNERDRAW; }) &&
                    !p.items.empty()
                ? 0
                : 3;
  HDC screen = GetDC(nullptr);
  // Text is measured in the font that DrawPopup draws with.
  SelectObject(screen, MenuFont());
  std::vector<SIZE> sizes;
  int width = 0, height = 0;
  for (auto& item : p.items) {
    sizes.push_back(Measure(item, menu, owner, screen));
    width = std::max<int>(width, sizes.back().cx);
    height += sizes.back().cy;
  }
  ReleaseDC(nullptr, screen);
  // With a frame of 3, a text row and a separator get y 3 to 25 and 25 to 34, and the window is 22
  // + 9 + 6 = 37 high.
  int y = p.frame;
  for (auto& s : sizes) {
    p.rects.push_back(RECT{p.frame, y, p.frame + width, y + s.cy});
    y += s.cy;
  }
  width += 2 * p.frame;
  height += 2 * p.frame;
  // Kept on the screen: flipped to the left or up when it would leave it.
  HDC caps = GetDC(nullptr);
  const int sw = GetDeviceCaps(caps, HORZRES), sh = GetDeviceCaps(caps, VERTRES);
  ReleaseDC(nullptr, caps);
  // On a screen 1920 wide, a menu 200 wide at x 1800 would end at 2000, so it opens at 1600. Where
  // flipping would pass the left or top edge, it stays put.
  if (at.x + width > sw && at.x - width >= 0) at.x -= width;
  if (at.y + height > sh && at.y - height >= 0) at.y -= height;
  WindowParams params;
  params.rect = RECT{at.x, at.y, at.x + std::max(width, 1), at.y + std::max(height, 1)};
  params.className = "#32768";
  p.window = CreatePlatformWindow(params, [&p](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == WM_PAINT) {
      // DrawPopup paints through GetDC, which leaves the update region as it is, so the region is
      // cleared here to stop WM_PAINT from coming again.
      ValidateRect(hwnd, nullptr);
      DrawPopup(p);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, w, l);
  });
  ValidateRect(p.window, nullptr);
  DrawPopup(p);
  return p.window != nullptr;
}

void DrawPopup(Popup& p) {
  // Also covers a paint that arrives before OpenPopup has stored the window handle.
  if (!p.window) return;
  HDC dc = GetDC(p.window);
  RECT all;
  GetClientRect(p.window, &all);
  if (p.frame) {
    HBRUSH back = CreateSolidBrush(kBack), border = CreateSolidBrush(kBorder);
    FillRect(dc, &all, back);
    FrameRect(dc, &all, border);
    DeleteObject(back);
    DeleteObject(border);
  }
  SelectObject(dc, MenuFont());
  for (size_t i = 0; i < p.items.size(); ++i) {
    const Item& item = p.items[i];
    const bool hot = static_cast<int>(i) == p.hot;
    if (item.flags & MF_OWNERDRAW) {
      DRAWITEMSTRUCT dis;
      dis.itemID = static_cast<UINT>(item.id);
      // A grey or disabled item is not reported as selected even under the mouse.
      dis.itemState = (hot && Selectable(item) ? ODS_SELECTED : 0) | (item.flags & MF_CHECKED ? ODS_CHECKED : 0) |
                      (item.flags & MF_GRAYED ? ODS_GRAYED : 0) | (item.flags & MF_DISABLED ? ODS_DISABLED : 0);
      // CMenu::DefaultOwnerDraw finds the menu's object from this handle.
      dis.hwndItem = reinterpret_cast<HWND>(p.menu);
      dis.hDC = dc;
      dis.rcItem = p.rects[i];
      dis.itemData = item.data;
      // Fonts, colours and other DC state that the owner selects are undone before the next item
      // is drawn.
      SaveDC(dc);
      SendMessageW(p.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      RestoreDC(dc, -1);
    } else {
      DrawStandard(dc, item, p.rects[i], hot);
    }
  }
  ReleaseDC(p.window, dc);
}

void ClosePopup(Popup& p) {
  if (p.window) DestroyWindow(p.window);
  p.window = nullptr;
}

// Right and bottom edges are outside, so a point on the border of two rows belongs to the lower
// one. A point on the frame gives -1.
int ItemAt(const Popup& p, POINT screen) {
  if (!p.window) return -1;
  ScreenToClient(p.window, &screen);
  for (size_t i = 0; i < p.rects.size(); ++i) {
    const RECT& r = p.rects[i];
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace menu_detail

HMENU MenuBeingMeasured() { return menu_detail::t_measuring; }
