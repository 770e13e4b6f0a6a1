// The screen's pixels per inch as the menus and dialog fonts use them, and
// the dialog font. Both values are 96 until the first read of the screen,
// which happens once for the process whether or not it succeeds.
#pragma once
#include "platform/GdiClasses.h"

struct ScreenDpi {
  int x = 96;
  int y = 96;
};
// The values as they stand, read or not.
ScreenDpi CurrentScreenDpi();
// Reads the screen's values the first time it is called; the values after.
ScreenDpi ReadScreenDpiOnce();

// 8-point "MS Shell Dlg 2" at the current vertical pixels per inch: height
// -MulDiv(8, dpi, 72), weight 400, default character set, proof quality,
// variable pitch, Swiss family. FALSE when the font could not be made.
BOOL CreateDialogFont(CFont& font);
