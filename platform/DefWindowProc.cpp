/*
 * Sorts each message to one of three ends: handled here, sent to the parent, or handed to the menu
 * class. Unlisted messages yield 0. Forwarding uses SendMessageW, so the parent's result becomes
 * this window's result.
 */
#include "platform/DefWindowProc.h"

#include "platform/Cursor.h"
#include "platform/DcShapes.h"
#include "platform/GdiObjects.h"
#include "platform/MenuClass.h"
#include "platform/MessageQueue.h"
#include "platform/Paint.h"
#include "platform/WindowRecord.h"

namespace {

LRESULT Erase(HWND hwnd, HDC dc) {
  auto rec = window_detail::Find(hwnd);
  if (!rec || rec->background == CLR_INVALID) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH brush = CreateSolidBrush(rec->background);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  return 1;
}

LRESULT ToParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageW(parent, msg, wParam, lParam) : 0;
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Needed although nothing is drawn: an area left invalid would bring WM_PAINT back again and
      // again.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return Erase(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR:
      // A parent that also ends up here asks its own parent first, so the outermost window
      // decides.
      if (ToParent(hwnd, msg, wParam, lParam)) return TRUE;
      // The low word is a signed hit-test code, hence the cast to short.
      if (reinterpret_cast<HWND>(wParam) == hwnd && static_cast<short>(lParam & 0xFFFF) == HTCLIENT) {
        SetCursor(GetWindowCursor(hwnd));
        return TRUE;
      }
      return FALSE;
    case WM_RBUTTONUP: {
      POINT screen;
      GetCursorPos(&screen);
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MakeLParam(screen.x, screen.y));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      return ToParent(hwnd, msg, wParam, lParam);
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      return CMenu::DefaultOwnerDraw(msg, lParam);
    default:
      return 0;
  }
}
