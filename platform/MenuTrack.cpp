/*
 * Runs a popup menu for the calling thread from opening to result. TrackPopupMenu keeps a Tracking
 * on its stack, points t_active at it and hands control to the chooser, which acts through
 * MenuTracking while mouse messages may come in through RouteMouseToMenu. A pick stores the
 * command in `chosen` and closes the windows, but the call ends only when the chooser returns. The
 * result is then returned or posted to the owner. The chooser is shared under a mutex; the open
 * menu belongs to its thread.
 */
#include "platform/MenuTrack.h"

#include <algorithm>
#include <utility>
#include <memory>
#include <mutex>

#include "platform/DcText.h"
#include "platform/MenuClass.h"
#include "platform/MenuPopup.h"
#include "platform/MessageQueue.h"
#include "platform/WindowTree.h"

using menu_detail::Popup;

namespace {

struct Tracking {
  HWND owner = nullptr;
  // Held by pointer so that a Popup stays at its address when the vector grows: its window
  // procedure refers to it.
  std::vector<std::unique_ptr<Popup>> popups;  // the menu, then open sub-menus
  bool open = true;
  UINT chosen = 0;
};

thread_local Tracking* t_active = nullptr;
std::mutex g_chooserMu;
MenuChooser g_chooser;

// Lists a menu depth first, a sub-menu's items right after its entry and one level deeper. It
// reads the menus themselves, so changes made since the popup opened are included.
void CollectItems(HMENU menu, int level, std::vector<MenuEntry>* out) {
  std::vector<menu_detail::Item> items;
  if (level > 16 || !menu_detail::Items(menu, &items)) return;
  CMenu* object = CMenu::FromHandlePermanent(menu);
  for (auto& i : items) {
    MenuEntry e;
    e.id = i.flags & (MF_POPUP | MF_SEPARATOR) ? 0 : static_cast<UINT>(i.id);
    e.text = i.flags & MF_OWNERDRAW ? (object ? object->OwnerDrawnText(i.data) : u"") : StripPrefixes(i.text);
    e.flags = i.flags;
    e.level = level;
    out->push_back(e);
    if (i.flags & MF_POPUP) CollectItems(i.sub, level + 1, out);
  }
}

bool Pickable(const MenuEntry& e) { return e.id && !(e.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

// Closes the sub-menus above `level`.
void CloseAbove(Tracking& t, size_t level) {
  while (t.popups.size() > level + 1) {
    menu_detail::ClosePopup(*t.popups.back());
    t.popups.pop_back();
  }
}

// `chosen` is left alone, so a pick made before the closing survives it.
void CloseAll(Tracking& t) {
  CloseAbove(t, 0);
  if (!t.popups.empty()) menu_detail::ClosePopup(*t.popups.front());
  t.popups.clear();
  t.open = false;
}

// The menu of this thread while it is open. A menu whose owner window was
// destroyed meanwhile (the nested loop ran what removed it) ends as if
// dismissed: nothing is chosen for an owner that is gone, and its items
// are no longer drawn through it.
Tracking* OpenTracking() {
  if (!t_active || !t_active->open) return nullptr;
  if (IsWindow(t_active->owner)) return t_active;
  t_active->chosen = 0;
  CloseAll(*t_active);
  return nullptr;
}

// The deepest open popup holding the point, with the item there.
int PopupAt(Tracking& t, POINT screen, int* item) {
  // Deepest first, because a sub-menu that was flipped to the left can lie over its parent.
  for (int level = static_cast<int>(t.popups.size()) - 1; level >= 0; --level) {
    RECT r;
    GetWindowRect(t.popups[level]->window, &r);
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) {
      *item = menu_detail::ItemAt(*t.popups[level], screen);
      return level;
    }
  }
  return -1;
}

// An index of -1 means the popup's frame: the highlight goes and deeper menus close, but nothing
// opens.
void Hover(Tracking& t, int level, int index) {
  Popup& p = *t.popups[level];
  if (p.hot == index && t.popups.size() > static_cast<size_t>(level) + 1) return;  // its sub-menu is open
  CloseAbove(t, static_cast<size_t>(level));
  if (p.hot != index) {
    p.hot = index;
    menu_detail::DrawPopup(p);
  }
  if (index < 0) return;
  const auto& item = p.items[index];
  if ((item.flags & MF_POPUP) && menu_detail::Selectable(item)) {
    RECT win;
    GetWindowRect(p.window, &win);
    auto sub = std::make_unique<Popup>();
    POINT at{win.left + p.rects[index].right, win.top + p.rects[index].top};
    if (menu_detail::OpenPopup(*sub, item.sub, t.owner, at)) t.popups.push_back(std::move(sub));
  }
}

}  // namespace

// Asking can also close the menu, when its owner window is gone.
bool MenuTracking::IsOpen() const { return OpenTracking() != nullptr; }

std::vector<MenuEntry> MenuTracking::Items() const {
  std::vector<MenuEntry> out;
  if (Tracking* t = OpenTracking()) CollectItems(t->popups.front()->menu, 0, &out);
  return out;
}

bool MenuTracking::Choose(UINT id) {
  Tracking* t = OpenTracking();
  if (!t || id == 0) return false;
  for (const auto& e : Items())
    if (e.id == id && Pickable(e)) {
      t->chosen = id;
      CloseAll(*t);
      return true;
    }
  return false;
}

bool MenuTracking::ChooseText(const std::u16string& text) {
  if (!IsOpen()) return false;
  // Plain entries went through StripPrefixes in CollectItems as well; owner-drawn text is matched
  // just as the object returned it.
  const std::u16string wanted = StripPrefixes(text);
  for (const auto& e : Items())
    if (e.id && e.text == wanted && Pickable(e)) return Choose(e.id);
  return false;
}

void MenuTracking::Dismiss() {
  if (Tracking* t = OpenTracking()) CloseAll(*t);
}

MenuChooser SetMenuChooser(MenuChooser chooser) {
  std::lock_guard lock(g_chooserMu);
  return std::exchange(g_chooser, std::move(chooser));
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  // One menu at a time per thread: a call made from inside the chooser fails.
  if (!IsMenu(menu) || !IsWindow(owner) || t_active) return FALSE;
  MenuChooser chooser;
  {
    std::lock_guard lock(g_chooserMu);
    // Copied so that the chooser runs without the lock and may itself call SetMenuChooser.
    chooser = g_chooser;
  }
  Tracking t;
  t.owner = owner;
  auto first = std::make_unique<Popup>();
  if (!menu_detail::OpenPopup(*first, menu, owner, POINT{x, y})) {
    menu_detail::ClosePopup(*first);
    return FALSE;
  }
  t.popups.push_back(std::move(first));
  {
    // What runs inside the menu's loop may throw past it: the menu's windows
    // close and the thread lets go of this frame on every way out.
    struct Release {
      Tracking& t;
      ~Release() {
        CloseAll(t);
        t_active = nullptr;
      }
    };
    t_active = &t;
    const Release release{t};
    MenuTracking view;
    // With no chooser set, the menu closes again at once with nothing chosen.
    if (chooser) chooser(view);
  }
  // The owner may have gone after the pick, before the chooser returned.
  if (!IsWindow(owner)) t.chosen = 0;
  // A dismissed menu gives 0 here, but TRUE when TPM_RETURNCMD is not set.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosen);
  // Posted, not sent: the command waits in the queue instead of running inside this call.
  if (t.chosen && !(flags & TPM_NONOTIFY)) PostMessageW(owner, WM_COMMAND, t.chosen, 0);
  return TRUE;
}

std::vector<HWND> OpenMenuWindows() {
  std::vector<HWND> out;
  if (t_active)
    for (auto& p : t_active->popups) out.push_back(p->window);
  return out;
}

bool RouteMouseToMenu(UINT msg, POINT screen) {
  // From here on the result is true even for messages the menu ignores, so an open menu claims
  // them all.
  if (!OpenTracking()) return false;
  Tracking& t = *t_active;
  int item = -1;
  const int level = PopupAt(t, screen, &item);
  switch (msg) {
    case WM_MOUSEMOVE:
      if (level >= 0) Hover(t, level, item);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // A press outside all popups dismisses the menu. A press inside acts like hovering, and the
      // pick comes with the release.
      if (level < 0) CloseAll(t);
      else Hover(t, level, item);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (level >= 0 && item >= 0) {
        const auto& i = t.popups[level]->items[item];
        if (menu_detail::Selectable(i) && !(i.flags & MF_POPUP)) {
          // The id is read first, because CloseAll frees the items that `i` refers to.
          t.chosen = static_cast<UINT>(i.id);
          CloseAll(t);
        }
      }
      break;
    default:
      break;
  }
  return true;
}

RECT PlaceMenuOnDisplay(HWND menu, POINT offset, const RECT& display) {
  RECT r{};
  if (!GetWindowRect(menu, &r)) return r;
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  // `offset` turns window coordinates into display ones. On a display from 0 to 800, a menu 200
  // wide at 700 with an offset of 50 gives min(750, 600) = 600; the window moves to 550 and the
  // result spans 600 to 800. A menu larger than the display keeps its left and top edges in view.
  LONG x = std::max(display.left, std::min<LONG>(r.left + offset.x, display.right - w));
  LONG y = std::max(display.top, std::min<LONG>(r.top + offset.y, display.bottom - h));
  if (x != r.left + offset.x || y != r.top + offset.y) MoveWindow(menu, x - offset.x, y - offset.y, w, h, FALSE);
  return RECT{x, y, x + w, y + h};
}
