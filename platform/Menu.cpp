/*
 * Keeps each menu as a list of items in one table keyed by handle, guarded by one mutex. The
 * public functions take the lock before they touch the table; FindItem and DestroyLocked expect it
 * to be held already, since one thread cannot lock a std::mutex twice. Sub-menus are menus of
 * their own in the same table, linked by handle, so a link to a destroyed one finds nothing.
 */
#include "platform/Menu.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace {

std::mutex g_menuMu;
std::map<HMENU, std::vector<menu_detail::Item>> g_menus;
// Handles are counter values and are not dereferenced. A destroyed menu's value is not handed out
// again, so an old handle fails the lookup.
std::atomic<std::uintptr_t> g_nextMenu{0x100};

// The item that `item` names by command id (searching sub-menus) or by
// position. Called with the lock held; null for none.
menu_detail::Item* FindItem(HMENU menu, UINT item, UINT flags, int depth = 0) {
  auto it = g_menus.find(menu);
  if (it == g_menus.end() || depth > 16) return nullptr;
  auto& items = it->second;
  // A position counts in this menu alone, separators included; sub-menus are not searched.
  if (flags & MF_BYPOSITION) return item < items.size() ? &items[item] : nullptr;
  for (auto& i : items) {
    // Sub-menu entries and separators are skipped as matches, so they can be reached by position
    // only. The first match in depth-first order wins.
    if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == item) return &i;
    if (i.flags & MF_POPUP)
      if (auto* found = FindItem(i.sub, item, flags, depth + 1)) return found;
  }
  return nullptr;
}

void DestroyLocked(HMENU menu, int depth) {
  auto it = g_menus.find(menu);
  if (it == g_menus.end() || depth > 16) return;
  // The items are moved out and the entry erased before the recursion, so a sub-menu that leads
  // back here finds nothing and the walk ends.
  auto items = std::move(it->second);
  g_menus.erase(it);
  for (auto& i : items)
    if (i.flags & MF_POPUP) DestroyLocked(i.sub, depth + 1);
}

}  // namespace

HMENU CreatePopupMenu() {
  HMENU h = reinterpret_cast<HMENU>(g_nextMenu.fetch_add(1));
  std::lock_guard lock(g_menuMu);
  g_menus[h];
  return h;
}

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard lock(g_menuMu);
  if (!g_menus.count(menu)) return FALSE;
  DestroyLocked(menu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard lock(g_menuMu);
  return g_menus.count(menu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item) {
  std::lock_guard lock(g_menuMu);
  auto it = g_menus.find(menu);
  if (it == g_menus.end()) return FALSE;
  menu_detail::Item i;
  // MF_BYPOSITION says how to look an item up and is not kept as part of its state.
  i.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) {
    i.sub = reinterpret_cast<HMENU>(id);
    if (!g_menus.count(i.sub) || i.sub == menu) return FALSE;
  } else {
    i.id = id;
  }
  if (flags & MF_OWNERDRAW) i.data = reinterpret_cast<ULONG_PTR>(item);
  else if (item && !(flags & MF_SEPARATOR)) i.text = item;
  it->second.push_back(std::move(i));
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_menuMu);
  auto* i = FindItem(menu, item, flags);
  if (!i) return static_cast<DWORD>(-1);
  DWORD old = i->flags & MF_CHECKED;
  // Only the check bit is taken from `flags`, which may also carry MF_BYPOSITION.
  i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_menuMu);
  auto* i = FindItem(menu, item, flags);
  if (!i) return -1;
  BOOL old = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
  // MF_ENABLED is 0, so passing it clears both bits.
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(g_menuMu);
  auto it = g_menus.find(menu);
  return it == g_menus.end() ? -1 : static_cast<int>(it->second.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard lock(g_menuMu);
  auto* i = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return i && !(i->flags & MF_POPUP) ? static_cast<UINT>(i->id) : static_cast<UINT>(-1);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_menuMu);
  auto* i = FindItem(menu, item, flags);
  return i ? i->flags : static_cast<UINT>(-1);
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard lock(g_menuMu);
  auto* i = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return i && (i->flags & MF_POPUP) ? i->sub : nullptr;
}

bool menu_detail::Items(HMENU menu, std::vector<Item>* out) {
  std::lock_guard lock(g_menuMu);
  auto it = g_menus.find(menu);
  if (it == g_menus.end()) return false;
  *out = it->second;
  return true;
}
