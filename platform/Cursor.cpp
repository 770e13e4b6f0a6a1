#include "platform/Cursor.h"

#include <utility>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "platform/WindowTree.h"

namespace {

constexpr int kStockIds[] = {IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,    IDC_CROSS, IDC_SIZENWSE, IDC_SIZENESW,
                             IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO,    IDC_HAND};

std::mutex g_mu;
HCURSOR g_current = nullptr;
POINT g_pos{};
std::optional<RECT> g_clip;
std::map<HWND, HCURSOR> g_windowCursors;

HCURSOR Handle(int id) { return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id)); }

}  // namespace

HCURSOR LoadCursorW(HINSTANCE, int id) {
  return std::find(std::begin(kStockIds), std::end(kStockIds), id) != std::end(kStockIds) ? Handle(id) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard lock(g_mu);
  return std::exchange(g_current, cursor);
}

HCURSOR GetCursor() {
  std::lock_guard lock(g_mu);
  return g_current;
}

int CursorId(HCURSOR cursor) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor)); }

HCURSOR GetWindowCursor(HWND hwnd) {
  std::lock_guard lock(g_mu);
  auto it = g_windowCursors.find(hwnd);
  return it == g_windowCursors.end() ? Handle(IDC_ARROW) : it->second;
}

void SetWindowCursor(HWND hwnd, HCURSOR cursor) {
  std::lock_guard lock(g_mu);
  g_windowCursors[hwnd] = cursor;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  std::lock_guard lock(g_mu);
  *point = g_pos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard lock(g_mu);
  if (g_clip) {
    x = std::clamp<int>(x, g_clip->left, std::max(g_clip->left, g_clip->right - 1));
    y = std::clamp<int>(y, g_clip->top, std::max(g_clip->top, g_clip->bottom - 1));
  }
  g_pos = POINT{x, y};
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  {
    std::lock_guard lock(g_mu);
    if (rect) g_clip = *rect;
    else g_clip.reset();
  }
  POINT p;
  GetCursorPos(&p);
  return SetCursorPos(p.x, p.y);
}

BOOL GetClipCursor(RECT* rect) {
  if (!rect) return FALSE;
  std::lock_guard lock(g_mu);
  *rect = g_clip ? *g_clip : RECT{-32768, -32768, 32767, 32767};
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  RECT r;
  if (!point || !GetWindowRect(hwnd, &r)) return FALSE;
  point->x -= r.left;
  point->y -= r.top;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  RECT r;
  if (!point || !GetWindowRect(hwnd, &r)) return FALSE;
  point->x += r.left;
  point->y += r.top;
  return TRUE;
}
