// The owner-drawn popup menu of the video panes: dark grey items with white
// text, a picture strip at the left of each, a dark blue highlight, no
// frame. The pane builds one on the stack for its context menu: it creates
// the popup, appends MF_OWNERDRAW items whose data is the address of a
// MenuItemData it keeps alive, tracks it and lets it go.
//
// Menu windows here are drawn without a frame when every item is owner-drawn
// (platform/MenuTrack.h), so the menu needs no hook to strip one: m_hHook
// stays null.
#pragma once
#include <string>

#include "platform/GdiClasses.h"
#include "platform/Input.h"
#include "platform/MenuClass.h"

class MenuItemData {
 public:
  virtual ~MenuItemData() = default;
  std::u16string text;
  int kind = 1;  // 1 text item, 0 separator, -1 an item of no size
};

class CMyMenu : public CMenu {
 public:
  CMyMenu();
  ~CMyMenu() override;

  void DrawItem(DRAWITEMSTRUCT* item) override;
  void MeasureItem(MEASUREITEMSTRUCT* item) override;
  std::u16string OwnerDrawnText(ULONG_PTR data) const override;

  // The colours (COLORREF) the items are drawn in.
  static constexpr COLORREF kBackground = 0x696969;
  static constexpr COLORREF kText = 0xFFFFFF;
  static constexpr COLORREF kDisabledText = 0xC0C0C0;
  static constexpr COLORREF kHighlight = 0x622D00;
  static constexpr COLORREF kSeparator = 0xB8C2C5;

  CBitmap m_bmpItem;
  CBitmap m_bmpCheck;
  CBitmap m_bmpCheckHot;
  int m_nItemWidth = 0;
  int m_nItemHeight = 0;
  CFont m_font;
  HHOOK m_hHook = nullptr;
};
