// Inside the menu module only: one open menu window, its layout and drawing.
#pragma once
#include <vector>

#include "platform/Menu.h"

namespace menu_detail {

struct Popup {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  HWND window = nullptr;
  std::vector<Item> items;
  std::vector<RECT> rects;  // each item's rectangle in the window
  int hot = -1;             // the item under the mouse
  int frame = 0;            // border and padding around the items
};

// Reads the items, measures them (owner-drawn ones through the owner) and
// opens the window at the screen point, drawn.
bool OpenPopup(Popup& popup, HMENU menu, HWND owner, POINT at);
void DrawPopup(Popup& popup);
void ClosePopup(Popup& popup);
// The item at a screen point; -1 when none.
int ItemAt(const Popup& popup, POINT screen);
bool Selectable(const Item& item);

}  // namespace menu_detail
