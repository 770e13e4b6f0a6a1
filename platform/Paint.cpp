/*
 * Keeps one waiting rectangle and one erase flag per window and turns them into paint messages.
 * InvalidateRect grows the area and queues a paint; ValidateRect and BeginPaint clear it and take
 * the paint off the queue. Both fields are read and written under the window record's surfaceMu,
 * which is released before messages are sent.
 */
#include "platform/Paint.h"

#include <algorithm>

#include "platform/Dc.h"
#include "platform/MessageQueue.h"
#include "platform/Surface.h"
#include "platform/WindowRecord.h"

namespace {

RECT Union(const RECT& a, const RECT& b) {
  // An empty area must not count as a point at the origin: {0,0,0,0} joined with {10,10,20,20}
  // stays {10,10,20,20}.
  if (a.right <= a.left || a.bottom <= a.top) return b;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return FALSE;
  {
    std::lock_guard lock(rec->surfaceMu);
    RECT client{0, 0, RectWidth(rec->rect), RectHeight(rec->rect)};
    RECT r = rect ? *rect : client;
    r = RECT{std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
             std::min(r.bottom, client.bottom)};
    // A rectangle wholly outside the client area succeeds but queues nothing.
    if (Empty(r)) return TRUE;
    rec->update = Union(rec->update, r);
    // Once asked for, an erase stays due until the area is painted or validated.
    rec->updateErase = rec->updateErase || erase;
  }
  window_detail::QueuePaint(rec);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return FALSE;
  bool empty;
  {
    std::lock_guard lock(rec->surfaceMu);
    // One rectangle stands for the area: validating part of it that covers
    // a whole side shrinks it; any other part leaves it waiting.
    RECT& u = rec->update;
    if (!rect || (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right && rect->bottom >= u.bottom)) {
      u = RECT{};
      rec->updateErase = false;
    }
    empty = Empty(u);
  }
  if (empty) window_detail::UnqueuePaint(*rec);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return FALSE;
  std::lock_guard lock(rec->surfaceMu);
  if (rect) *rect = rec->update;
  return Empty(rec->update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  RECT r;
  if (GetUpdateRect(hwnd, &r, FALSE)) SendMessageW(hwnd, WM_PAINT, 0, 0);
  // The WM_PAINT handler may have destroyed the window, so it is looked up afresh.
  return IsWindow(hwnd);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  auto rec = window_detail::Find(hwnd);
  if (!rec || !paint) return nullptr;
  bool erase;
  {
    // Takes the area and clears it before WM_ERASEBKGND goes out, so that anything invalidated by
    // that handler waits for the next paint.
    std::lock_guard lock(rec->surfaceMu);
    paint->rcPaint = rec->update;
    erase = rec->updateErase;
    rec->update = RECT{};
    rec->updateErase = false;
  }
  window_detail::UnqueuePaint(*rec);
  HDC dc = GetDC(hwnd);
  IntersectClipRect(dc, paint->rcPaint.left, paint->rcPaint.top, paint->rcPaint.right, paint->rcPaint.bottom);
  paint->hdc = dc;
  // TRUE tells the painter to erase by itself: an erase was due and the handler returned 0.
  paint->fErase = erase && !SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? TRUE : FALSE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  return ReleaseDC(hwnd, paint->hdc) ? TRUE : FALSE;
}
