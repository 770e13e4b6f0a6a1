/*
 * Translates GDK key values and button numbers into the codes that the views inject into windows.
 * Keys are looked up in a table first, then matched by range.
 */
#include "shell/bridge/KeyMap.h"

namespace {
struct KeyRow {
  guint keyval;
  int vk;
};
// clang-format off: one row per key
const KeyRow kKeys[] = {
    {GDK_KEY_Escape, 0x1B},  {GDK_KEY_Return, 0x0D},    {GDK_KEY_KP_Enter, 0x0D},  {GDK_KEY_BackSpace, 0x08},
    {GDK_KEY_Tab, 0x09},     {GDK_KEY_space, 0x20},     {GDK_KEY_Left, 0x25},      {GDK_KEY_Up, 0x26},
    {GDK_KEY_Right, 0x27},   {GDK_KEY_Down, 0x28},      {GDK_KEY_Delete, 0x2E},    {GDK_KEY_Shift_L, 0x10},
    {GDK_KEY_Shift_R, 0x10}, {GDK_KEY_Control_L, 0x11}, {GDK_KEY_Control_R, 0x11},
};
// clang-format on
}  // namespace

// The table wins over the ranges. Letters are raised to upper case first, so both `a` and `A` give
// 0x41; F5 gives 0x70 + 4 = 0x74.
int VirtualKeyOf(guint keyval) {
  for (const KeyRow& row : kKeys)
    if (row.keyval == keyval) return row.vk;
  const guint upper = gdk_keyval_to_upper(keyval);
  if ((upper >= GDK_KEY_A && upper <= GDK_KEY_Z) || (upper >= GDK_KEY_0 && upper <= GDK_KEY_9))
    return static_cast<int>(upper);  // the same codes as the characters
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return 0x70 + static_cast<int>(keyval - GDK_KEY_F1);
  return 0;
}

// On false `*out` is not written, so callers must check the result before using it.
bool MouseButtonOf(guint button, MouseButton* out) {
  if (button == 1) *out = MouseButton::Left;
  else if (button == 2) *out = MouseButton::Middle;
  else if (button == 3) *out = MouseButton::Right;
  else return false;
  return true;
}
