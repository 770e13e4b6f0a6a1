// CMenu: an object over an HMENU, as the framework's menu class. A class
// that draws its items overrides MeasureItem and DrawItem: the owner's
// WM_MEASUREITEM and WM_DRAWITEM for a menu item reach the object of the
// menu through the default window handling (platform/DefWindowProc.h).
#pragma once
#include <string>

#include "platform/Menu.h"

class CWnd;

class CMenu {
 public:
  CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  virtual ~CMenu();

  BOOL CreatePopupMenu();
  BOOL Attach(HMENU menu);
  HMENU Detach();
  BOOL DestroyMenu();
  HMENU GetSafeHmenu() const { return m_hMenu; }

  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR item = nullptr) {
    return ::AppendMenuW(m_hMenu, flags, id, item);
  }
  UINT CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
  UINT EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }
  // As the framework's: the chosen command goes to the owner as WM_COMMAND,
  // or is returned with TPM_RETURNCMD.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

  virtual void DrawItem(DRAWITEMSTRUCT* item);
  virtual void MeasureItem(MEASUREITEMSTRUCT* item);
  // The text a menu chooser matches for an owner-drawn item, whose data is
  // the program's own record: empty unless the class knows its records.
  virtual std::u16string OwnerDrawnText(ULONG_PTR data) const;

  // The object attached to a menu; null when none.
  static CMenu* FromHandlePermanent(HMENU menu);
  // WM_MEASUREITEM / WM_DRAWITEM of a menu item handed to its object.
  static LRESULT DefaultOwnerDraw(UINT msg, LPARAM lParam);

  HMENU m_hMenu = nullptr;
};
