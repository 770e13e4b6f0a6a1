/*
 * Answers a context menu request on the page window with a popup menu and prints the chosen item
 * as one JSON line. Other messages get the default handling.
 */
#include "common/Json.h"
#include "host/DrawSteps.h"
#include "host/Host.h"
#include "platform/MenuTrack.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

// The page's context menu, the way a browser offers one over its page.
const char16_t* const kPageItems[] = {u"Back", u"Forward", nullptr, u"Refresh", u"Print...", nullptr, u"Properties"};

}  // namespace

LRESULT PageWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_CONTEXTMENU) return DefWindowProcW(hwnd, msg, wParam, lParam);
  HMENU menu = CreatePopupMenu();
  // Separators take an id too, so that id minus one is the index into kPageItems: Refresh gets 4
  // and is read back from index 3. Zero stays free for a menu closed without a choice.
  UINT id = 0;
  for (const char16_t* text : kPageItems) {
    ++id;
    if (!text) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    else AppendMenuW(menu, id == 2 ? MF_STRING | MF_GRAYED : MF_STRING, id, text);  // no page to go forward to
  }
  const POINT at = PointFromLParam(lParam);
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr));
  if (chosen) {
    Json::Value line;
    line["page"]["menu"] = Utf8FromUtf16(kPageItems[chosen - 1]);
    PrintLine(line);
  }
  DestroyMenu(menu);
  return 0;
}
