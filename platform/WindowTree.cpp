/*
 * Maps handles to shared window records and keeps the tree of parents and children that links
 * them. One reader-writer lock guards the table and these links, while each record's rectangle has
 * its own locks. Operations look a record up, change it under the lock it needs, and call the
 * window procedure or mark damage only after letting go, because those can come back into these
 * functions. A record found here outlives its removal from the table for as long as somebody holds
 * the pointer.
 */
#include <algorithm>
#include <shared_mutex>
#include <unordered_map>

#include "platform/Paint.h"
#include "platform/Surface.h"
#include "platform/WindowRecord.h"

using window_detail::WindowRec;

namespace {

// Not recursive: Find, GetParent and ParentOf take it themselves, so none of them may be called
// with it held.
std::shared_mutex g_tableMu;
std::unordered_map<HWND, std::shared_ptr<WindowRec>> g_windows;
// Starting at 0x1000 keeps handles apart from the special values HWND_TOP (null) and HWND_BOTTOM
// (1).
std::atomic<std::uintptr_t> g_nextHandle{0x1000};

// The window's parent record, read under the table lock so that another
// thread may walk up while the owner re-parents.
std::shared_ptr<WindowRec> ParentOf(const WindowRec& rec) {
  std::shared_lock lock(g_tableMu);
  if (!rec.parent) return nullptr;
  auto it = g_windows.find(rec.parent);
  return it == g_windows.end() || it->second->destroyed ? nullptr : it->second;
}

RECT RectOf(WindowRec& rec) { return rec.Rect(); }

}  // namespace

std::shared_ptr<WindowRec> window_detail::Find(HWND hwnd) {
  std::shared_lock lock(g_tableMu);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end() || it->second->destroyed) return nullptr;
  return it->second;
}

HWND CreatePlatformWindow(const WindowParams& params, WindowProcFn proc) {
  auto rec = std::make_shared<WindowRec>();
  rec->handle = reinterpret_cast<HWND>(g_nextHandle.fetch_add(1));
  rec->parent = params.parent;
  rec->rect = params.rect;
  rec->visible = params.visible;
  rec->text = params.text;
  rec->className = params.className;
  rec->proc = std::move(proc);
  rec->queue = window_detail::CurrentQueue();
  {
    // Checking the parent and linking the child under one exclusive lock keeps the parent from
    // being destroyed in between. Appending puts the new child on top of its siblings.
    std::unique_lock lock(g_tableMu);
    if (params.parent) {
      auto it = g_windows.find(params.parent);
      if (it == g_windows.end() || it->second->destroyed) return nullptr;
      it->second->children.push_back(rec->handle);
    }
    g_windows[rec->handle] = rec;
  }
  // Runs once the handle is in the table, so the procedure can already use it with the other
  // functions.
  rec->Call(WM_CREATE, 0, 0);
  // A window made visible waits to be painted whole, as a shown one does.
  if (params.visible) InvalidateRect(rec->handle, nullptr, TRUE);
  return rec->handle;
}

BOOL DestroyWindow(HWND hwnd) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return FALSE;
  // Done first, while the handle still resolves.
  MarkWindowChanged(hwnd);  // what showed of it is gone
  rec->Call(WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::shared_lock lock(g_tableMu);
    // A copy, because each child's DestroyWindow erases itself from this list and needs the lock
    // exclusively. It is taken after WM_DESTROY, so it reflects what the handler did to the
    // children.
    children = rec->children;
  }
  for (HWND child : children) DestroyWindow(child);
  {
    std::unique_lock lock(g_tableMu);
    // Tells holders of the record, who no longer go through the table, that the window is gone.
    rec->destroyed = true;
    g_windows.erase(hwnd);
    if (rec->parent) {
      auto it = g_windows.find(rec->parent);
      if (it != g_windows.end()) std::erase(it->second->children, hwnd);
    }
  }
  // The handle no longer resolves by now, and no lock is held while the discard handler runs;
  // `rec` keeps the record alive for it.
  window_detail::DropQueued(rec);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return window_detail::Find(hwnd) != nullptr; }

void SetWindowDiscardHandler(HWND hwnd, DiscardFn discard) {
  if (auto rec = window_detail::Find(hwnd)) rec->discard = std::move(discard);
}

HWND GetParent(HWND hwnd) {
  std::shared_lock lock(g_tableMu);
  auto it = g_windows.find(hwnd);
  return it == g_windows.end() || it->second->destroyed ? nullptr : it->second->parent;
}

// Returns the former parent, so null can mean either a root window or an unknown handle. The
// window goes on top of its new siblings; its rectangle is not converted, so the same numbers now
// count from the new parent.
HWND SetParent(HWND hwnd, HWND newParent) {
  std::unique_lock lock(g_tableMu);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end()) return nullptr;
  auto rec = it->second;
  HWND old = rec->parent;
  if (old) {
    auto p = g_windows.find(old);
    if (p != g_windows.end()) std::erase(p->second->children, hwnd);
  }
  rec->parent = nullptr;
  if (newParent) {
    auto p = g_windows.find(newParent);
    if (p != g_windows.end()) {
      p->second->children.push_back(hwnd);
      rec->parent = newParent;
    }
  }
  return old;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return FALSE;
  bool resized;
  {
    std::lock_guard lock(rec->surfaceMu);
    std::lock_guard rectLock(rec->rectMu);
    RECT old = rec->rect;
    rec->rect = RECT{x, y, x + width, y + height};
    // Only the size counts: {5, 5, 25, 25} moved to (8, 8) at 20 by 20 is not a resize, so no
    // repaint is asked for.
    resized = RectWidth(old) != width || RectHeight(old) != height;
  }
  // A new size needs new pixels; moving keeps them. Either way what shows changed.
  if (resized) InvalidateRect(hwnd, nullptr, TRUE);
  MarkWindowChanged(hwnd);
  // Low word x, high word y: (8, 5) gives 0x00050008. Both messages go out on every call, even if
  // only the position or only the size changed.
  rec->Call(WM_MOVE, 0, static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)));
  rec->Call(WM_SIZE, 0, static_cast<LPARAM>((height & 0xFFFF) << 16 | (width & 0xFFFF)));
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return FALSE;
  bool now = cmd != SW_HIDE;
  // The exchange yields the former state, which is also the return value; showing a window that is
  // already visible sends and repaints nothing.
  bool was = rec->visible.exchange(now);
  if (was != now) {
    rec->Call(WM_SHOWWINDOW, now, 0);
    if (now) InvalidateRect(hwnd, nullptr, TRUE);
    MarkWindowChanged(hwnd);
  }
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  for (auto rec = window_detail::Find(hwnd); rec;) {
    if (!rec->visible) return FALSE;
    HWND parent;
    {
      std::shared_lock lock(g_tableMu);
      // The lock ends with this block because Find below takes it again.
      parent = rec->parent;
    }
    if (!parent) return TRUE;
    rec = window_detail::Find(parent);
  }
  // Reached when the handle, or a parent on the way up, no longer resolves.
  return FALSE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  auto rec = window_detail::Find(hwnd);
  if (!rec || !rect) return FALSE;
  RECT r = RectOf(*rec);
  *rect = RECT{0, 0, RectWidth(r), RectHeight(r)};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  auto rec = window_detail::Find(hwnd);
  if (!rec || !rect) return FALSE;
  RECT r = RectOf(*rec);
  // Each rectangle is relative to its parent, so the offsets add up to the root: {10, 10, 40, 30}
  // in a root at (100, 50) becomes {110, 60, 140, 80}.
  for (auto p = ParentOf(*rec); p; p = ParentOf(*p)) {
    RECT pr = RectOf(*p);
    r.left += pr.left;
    r.right += pr.left;
    r.top += pr.top;
    r.bottom += pr.top;
  }
  *rect = r;
  return TRUE;
}

BOOL SetWindowTextW(HWND hwnd, const char16_t* text) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return FALSE;
  rec->text = text ? text : u"";
  return TRUE;
}

std::u16string GetWindowTextW(HWND hwnd) {
  auto rec = window_detail::Find(hwnd);
  return rec ? rec->text : std::u16string();
}

std::string GetWindowClassName(HWND hwnd) {
  auto rec = window_detail::Find(hwnd);
  return rec ? rec->className : std::string();
}

void ListRootWindows(std::vector<HWND>* roots) {
  roots->clear();
  std::shared_lock lock(g_tableMu);
  for (const auto& [handle, rec] : g_windows)
    if (!rec->parent && !rec->destroyed) roots->push_back(handle);
  // Handles grow with creation: creation order.
  std::sort(roots->begin(), roots->end());
}

void GetChildWindows(HWND hwnd, std::vector<HWND>* children) {
  children->clear();
  auto rec = window_detail::Find(hwnd);
  if (!rec) return;
  std::shared_lock lock(g_tableMu);
  *children = rec->children;
}

BOOL SetWindowZOrder(HWND hwnd, HWND insertAfter) {
  {
    std::unique_lock lock(g_tableMu);
    auto it = g_windows.find(hwnd);
    // A root has no sibling list here: it succeeds unchanged, while an unknown handle fails.
    if (it == g_windows.end() || !it->second->parent) return it != g_windows.end();
    auto p = g_windows.find(it->second->parent);
    if (p == g_windows.end()) return FALSE;
    auto& siblings = p->second->children;  // bottom first
    std::erase(siblings, hwnd);
    if (insertAfter == HWND_TOP) {
      siblings.push_back(hwnd);
    } else if (insertAfter == HWND_BOTTOM) {
      siblings.insert(siblings.begin(), hwnd);
    } else {
      // Just below `insertAfter`, which is above in the vector's order.
      auto at = std::find(siblings.begin(), siblings.end(), insertAfter);
      // With {a, b, c}, placing c below b erases c and inserts before b, giving {a, c, b}. If
      // `insertAfter` is not a sibling, the search ends at the end and the window lands on top.
      siblings.insert(at, hwnd);
    }
  }
  MarkWindowChanged(hwnd);
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowZOrder(hwnd, HWND_TOP); }

WindowSurfaceLock::WindowSurfaceLock(HWND hwnd) : m_rec(window_detail::Find(hwnd)) {
  if (m_rec) m_lock = std::unique_lock(m_rec->surfaceMu);
}

// Members go in reverse order of declaration: the lock is released before the record, which may be
// its last reference, is let go.
WindowSurfaceLock::~WindowSurfaceLock() = default;

RECT WindowSurfaceLock::ClientRect() const {
  if (!m_rec) return RECT{};
  // Reads the rectangle without its own lock: writers hold the surface lock too, and this object
  // holds that.
  return RECT{0, 0, RectWidth(m_rec->rect), RectHeight(m_rec->rect)};
}
