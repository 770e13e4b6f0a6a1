/*
 * Ties CMenu objects to menu handles through a table under one mutex, so that an owner-draw
 * message, which names no object, can reach the right one. Attach enters an object and Detach
 * removes it. DefaultOwnerDraw looks the object up and calls its virtual DrawItem or MeasureItem.
 */
#include "platform/MenuClass.h"

#include <utility>
#include <map>
#include <mutex>

#include "platform/MenuTrack.h"
#include "platform/Wnd.h"

namespace {
std::mutex g_menuClassMu;
std::map<HMENU, CMenu*> g_menuObjects;
}  // namespace

// The object owns its menu: call Detach first to keep the menu alive.
CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu || !menu) return FALSE;
  m_hMenu = menu;
  std::lock_guard lock(g_menuClassMu);
  g_menuObjects[menu] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  std::lock_guard lock(g_menuClassMu);
  if (h) g_menuObjects.erase(h);
  return h;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detach runs first, so the table entry is gone before the handle dies.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, rect);
}

void CMenu::DrawItem(DRAWITEMSTRUCT*) {}
void CMenu::MeasureItem(MEASUREITEMSTRUCT*) {}
std::u16string CMenu::OwnerDrawnText(ULONG_PTR) const { return {}; }

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
  std::lock_guard lock(g_menuClassMu);
  auto it = g_menuObjects.find(menu);
  return it == g_menuObjects.end() ? nullptr : it->second;
}

// FALSE means that no object took the item. Any message but WM_DRAWITEM is read as a measure
// request, so callers must pass only these two.
LRESULT CMenu::DefaultOwnerDraw(UINT msg, LPARAM lParam) {
  if (msg == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!dis || dis->CtlType != ODT_MENU) return FALSE;
    CMenu* menu = FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem));
    if (!menu) return FALSE;
    menu->DrawItem(dis);
    return TRUE;
  }
  auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (!mis || mis->CtlType != ODT_MENU) return FALSE;
  // The item record carries no menu: the one being measured is known to
  // the tracking, as Windows' framework finds it from the open popup.
  CMenu* menu = FromHandlePermanent(MenuBeingMeasured());
  if (!menu) return FALSE;
  menu->MeasureItem(mis);
  return TRUE;
}
