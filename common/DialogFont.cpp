/*
 * Keeps the screen's pixels per inch for the process and sizes the dialog font by the vertical
 * value. ReadScreenDpiOnce has to run before CreateDialogFont if the font is to follow the screen.
 */
#include "common/DialogFont.h"

#include <atomic>
#include <mutex>

#include "platform/Dc.h"

namespace {
std::atomic<int> g_dpiX{96}, g_dpiY{96};
std::once_flag g_read;
}  // namespace

ScreenDpi CurrentScreenDpi() { return ScreenDpi{g_dpiX, g_dpiY}; }

ScreenDpi ReadScreenDpiOnce() {
  std::call_once(g_read, [] {
    HDC screen = GetDC(nullptr);
    if (!screen) return;  // the values stay 96 for good
    const int x = GetDeviceCaps(screen, LOGPIXELSX), y = GetDeviceCaps(screen, LOGPIXELSY);
    if (x > 0) g_dpiX = x;
    if (y > 0) g_dpiY = y;
    ReleaseDC(nullptr, screen);
  });
  return CurrentScreenDpi();
}

BOOL CreateDialogFont(CFont& font) {
  constexpr DWORD kDefaultCharset = 1, kProofQuality = 2, kVariableSwiss = 34;
  // At 96 the height is -11, as MulDiv rounds 10.67; a negative height asks for character height,
  // not cell height.
  HFONT f = CreateFontW(-MulDiv(8, g_dpiY, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, kDefaultCharset, 0, 0,
                        kProofQuality, kVariableSwiss, u"MS Shell Dlg 2");
  return font.Attach(f);
}
