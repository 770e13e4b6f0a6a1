// Menus: popup menus behind HMENU handles with text, separator, sub-menu and
// owner-drawn items, check and grey states. Tracking a menu (showing it and
// taking the choice) is platform/MenuTrack.h; the MFC-style object with the
// owner-drawn operations is platform/MenuClass.h.
#pragma once
#include <string>

#include "platform/Gdi.h"

struct HMENU__;
using HMENU = HMENU__*;
using ULONG_PTR = std::uintptr_t;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// Owner-drawn items: WM_MEASUREITEM and WM_DRAWITEM to the tracking owner.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
struct MEASUREITEMSTRUCT {
  UINT CtlType = ODT_MENU;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  ULONG_PTR itemData = 0;
};
struct DRAWITEMSTRUCT {
  UINT CtlType = ODT_MENU;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = ODA_DRAWENTIRE;
  UINT itemState = 0;
  HWND hwndItem = nullptr;  // for a menu: its HMENU
  HDC hDC = nullptr;
  RECT rcItem{};
  ULONG_PTR itemData = 0;
};

HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `item` is the text, or for MF_OWNERDRAW the item's data (a pointer the
// owner keeps alive); with MF_POPUP `id` is the sub-menu.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item);
// The previous MF_CHECKED or MF_UNCHECKED; (DWORD)-1 when no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The previous MF_GRAYED/MF_DISABLED bits; -1 when no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);              // -1 for no menu
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a sub-menu or none
// The item's flags (MF_*); -1 when no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);

namespace menu_detail {
struct Item {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::u16string text;
  ULONG_PTR data = 0;
  HMENU sub = nullptr;
};
// A copy of the menu's items; false for no menu.
bool Items(HMENU menu, std::vector<Item>* out);
}  // namespace menu_detail
