// Tracking a popup menu: TrackPopupMenu shows the menu in windows of its
// own (class "#32768", top-level, drawn into their surfaces so that a
// composed image shows them) and waits for a choice. The choice comes from
// the mouse routed to the open menu (platform/Mouse.h), or in tests and
// scripts from the chooser seam; headless with no chooser installed, the
// menu is dismissed at once (no command, 0).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Menu.h"

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Shows the menu with its top left at the screen point (moved to stay on
// the screen) for `owner`, which receives WM_MEASUREITEM/WM_DRAWITEM for
// owner-drawn items. With TPM_RETURNCMD returns the chosen command (0 for
// none); otherwise posts WM_COMMAND(id) to the owner when there is a choice
// and returns TRUE. FALSE for no menu, no owner, or a menu already open on
// this thread. The menu waits in a nested loop that runs everything else of
// the thread: an owner destroyed meanwhile ends the menu with no choice
// (0), so the code that opened it may read that as "nothing to do".
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// One item of an open menu as a chooser sees it.
struct MenuEntry {
  UINT id = 0;          // 0 for separators and sub-menus
  std::u16string text;  // owner-drawn: CMenu::OwnerDrawnText
  UINT flags = 0;       // MF_*
  int level = 0;        // 0 the menu itself, 1 its sub-menus, ...
};

// The open menu, for a chooser while it decides.
class MenuTracking {
 public:
  bool IsOpen() const;
  // Every item, sub-menus' after their parent item, depth first.
  std::vector<MenuEntry> Items() const;
  // Pick an enabled command item by id or by its text ('&' marks ignored);
  // false (and the menu stays open) when no such item can be picked.
  bool Choose(UINT id);
  bool ChooseText(const std::u16string& text);
  void Dismiss();
};

// Runs while a menu is open and decides it; when it returns with the menu
// still open, the menu is dismissed. A chooser may also drive the mouse.
using MenuChooser = std::function<void(MenuTracking&)>;
// Installs the chooser for this process (an empty one: dismiss). Returns the
// previous one.
MenuChooser SetMenuChooser(MenuChooser chooser);

// The menu windows open on this thread, the menu first, then its open
// sub-menus: what composition lays over a window tree.
std::vector<HWND> OpenMenuWindows();
// Mouse input while a menu is open on this thread: moves highlight and open
// sub-menus, a release on a command item picks it, a press outside every
// menu window dismisses. False when no menu is open (the input goes on to
// the windows).
bool RouteMouseToMenu(UINT msg, POINT screen);
// Hosts that show the open menus in windows of the person's desktop: the
// menu's rectangle on that display (`offset` takes the platform's screen
// to it), moved to stay on the display as the system keeps a menu on the
// screen; the menu's window follows, so the mouse finds its items there.
RECT PlaceMenuOnDisplay(HWND menu, POINT offset, const RECT& display);
// The menu whose items are being measured now (inside WM_MEASUREITEM).
HMENU MenuBeingMeasured();
