/*
 * Keeps the process-wide stacking of parentless windows, plus the foreground window and the focus,
 * under one mutex. SetWindowPos restacks first, then moves or sizes through MoveWindow, then shows
 * or hides; a child's place goes to the sibling list in the window tree instead of the stamps
 * here. GetTopLevelWindows turns stamps and topmost membership into a bottom-first list. Handle
 * lookups made under this mutex take the window table's lock inside it, so the two must never be
 * taken the other way round.
 */
#include "platform/WindowPos.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "platform/Cursor.h"
#include "platform/MessageQueue.h"
#include "platform/Surface.h"

namespace {

std::mutex g_windowPosMu;
// Raised windows get stamps above every handle, newest highest; the others
// stack by handle, that is by creation.
std::map<HWND, std::uint64_t> g_raised;
std::set<HWND> g_topmost;
std::uint64_t g_nextStamp = std::uint64_t{1} << 48;
HWND g_foreground = nullptr;
HWND g_focus = nullptr;

// Call with g_windowPosMu held; a window that was never raised sorts by its handle value.
std::uint64_t StampOf(HWND hwnd) {
  auto it = g_raised.find(hwnd);
  return it != g_raised.end() ? it->second : reinterpret_cast<std::uintptr_t>(hwnd);
}

// Passing false leaves an existing topmost entry alone, so such a window rises within its band.
void Raise(HWND hwnd, bool topmost) {
  std::lock_guard lock(g_windowPosMu);
  g_raised[hwnd] = g_nextStamp++;
  if (topmost) g_topmost.insert(hwnd);
}

}  // namespace

void GetTopLevelWindows(std::vector<HWND>* windows) {
  ListRootWindows(windows);
  std::lock_guard lock(g_windowPosMu);
  std::stable_sort(windows->begin(), windows->end(), [](HWND a, HWND b) {
    const bool ta = g_topmost.count(a) != 0, tb = g_topmost.count(b) != 0;
    // The window outside the topmost band sorts first, whatever the stamps say.
    if (ta != tb) return tb;
    return StampOf(a) < StampOf(b);
  });
}

BOOL IsWindowTopmost(HWND hwnd) {
  std::lock_guard lock(g_windowPosMu);
  return g_topmost.count(hwnd) != 0 && GetParent(hwnd) == nullptr;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!IsWindow(hwnd)) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (GetParent(hwnd)) {
      SetWindowZOrder(hwnd, insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST ? HWND_TOP : insertAfter);
    } else if (insertAfter == HWND_TOPMOST) {
      Raise(hwnd, true);
    } else if (insertAfter == HWND_NOTOPMOST) {
      std::lock_guard lock(g_windowPosMu);
      // The stamp stays, so the window rejoins the ordinary ones at the height of its last raise.
      g_topmost.erase(hwnd);
    } else if (insertAfter == HWND_TOP) {
      Raise(hwnd, false);
    }
    MarkWindowChanged(hwnd);
  }
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    // GetWindowRect answers in screen coordinates but MoveWindow wants the parent's: with the
    // parent's client area at (100, 50), a child at (110, 60) becomes (10, 10).
    if (HWND parent = GetParent(hwnd)) {
      POINT origin{r.left, r.top};
      ScreenToClient(parent, &origin);
      r = RECT{origin.x, origin.y, origin.x + RectWidth(r), origin.y + RectHeight(r)};
    }
    if (!(flags & SWP_NOMOVE)) r = RECT{x, y, x + RectWidth(r), y + RectHeight(r)};
    // Sized from the corner the move just set: {10, 10, 40, 30} with x = y = 5 and cx = cy = 20
    // becomes {5, 5, 35, 25}, then {5, 5, 25, 25}.
    if (!(flags & SWP_NOSIZE)) r.right = r.left + cx, r.bottom = r.top + cy;
    MoveWindow(hwnd, r.left, r.top, RectWidth(r), RectHeight(r), TRUE);
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  {
    std::lock_guard lock(g_windowPosMu);
    g_foreground = hwnd;
  }
  // Raise locks the same non-recursive mutex, so the block above has to end first.
  if (!GetParent(hwnd)) Raise(hwnd, false);
  MarkWindowChanged(hwnd);
  return TRUE;
}

HWND GetForegroundWindow() {
  std::lock_guard lock(g_windowPosMu);
  return IsWindow(g_foreground) ? g_foreground : nullptr;
}

HWND SetFocus(HWND hwnd) {
  HWND old;
  {
    std::lock_guard lock(g_windowPosMu);
    old = IsWindow(g_focus) ? g_focus : nullptr;
    if (hwnd && !IsWindow(hwnd)) return old;
    g_focus = hwnd;
  }
  // Sent after the lock is released, so a handler may call GetFocus or SetFocus; it already sees
  // the new focus.
  if (old && old != hwnd) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && old != hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  std::lock_guard lock(g_windowPosMu);
  return IsWindow(g_focus) ? g_focus : nullptr;
}
