/*
 * Keeps the mouse cursor's shape, position and clip, the default cursor of each window that set
 * one, and the pictures loaded from module resources. It is all process-wide state behind one
 * mutex that is not recursive, so a function holding it must not call another that locks.
 * LoadCursorW parses a resource with ParseCursor and stores the picture by id, where
 * GetCursorImage later finds it. Moves go through SetCursorPos, which applies the clip.
 */
#include "platform/Cursor.h"

#include "platform/CursorImage.h"

#include <utility>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/Resource.h"
#include "platform/WindowTree.h"

namespace {

constexpr int kStockIds[] = {IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,    IDC_CROSS, IDC_SIZENWSE, IDC_SIZENESW,
                             IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO,    IDC_HAND};

std::mutex g_cursorMu;
HCURSOR g_current = nullptr;
POINT g_pos{};
std::optional<RECT> g_clip;
std::map<HWND, HCURSOR> g_windowCursors;

// The id itself is the handle, written as a pointer; CursorId turns it back, so nothing is
// allocated or freed.
HCURSOR Handle(int id) { return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id)); }

}  // namespace

// Resource cursors by id; ids of resources never collide with stock ids.
std::map<int, CursorImage>& ResourceCursors() {
  static std::map<int, CursorImage> cursors;
  return cursors;
}

std::optional<CursorImage> ParseCursor(const std::uint8_t* b, DWORD size) {
  auto u16 = [&](int at) { return static_cast<int>(b[at] | b[at + 1] << 8); };
  if (!b || size < 12 || std::memcmp(b, "KXCU", 4) != 0) return std::nullopt;
  CursorImage image;
  image.width = u16(4), image.height = u16(6);
  image.hotSpot = POINT{u16(8), u16(10)};
  // Widened before multiplying, since 65535 x 65535 would overflow an int. The length must match
  // exactly: a 2 x 3 picture needs 12 + 6 * 4 = 36 bytes.
  const size_t words = static_cast<size_t>(image.width) * image.height;
  if (size != 12 + words * 4) return std::nullopt;
  image.argb.resize(words);
  std::memcpy(image.argb.data(), b + 12, words * 4);
  return image;
}

HCURSOR LoadCursorW(HINSTANCE module, int id) {
  if (!module)
    return std::find(std::begin(kStockIds), std::end(kStockIds), id) != std::end(kStockIds) ? Handle(id) : nullptr;
  {
    std::lock_guard lock(g_cursorMu);
    if (ResourceCursors().count(id)) return Handle(id);
  }
  HRSRC res = FindResourceW(module, id, RT_CURSOR);
  if (!res) return nullptr;
  std::optional<CursorImage> image = ParseCursor(
      static_cast<const std::uint8_t*>(LockResource(LoadResource(module, res))), SizeofResource(module, res));
  if (!image) return nullptr;
  // The lock is taken again only now, so finding and parsing the resource run without it.
  std::lock_guard lock(g_cursorMu);
  ResourceCursors()[id] = std::move(*image);
  return Handle(id);
}

std::vector<std::uint8_t> CursorResourceBytes(const CursorImage& image) {
  std::vector<std::uint8_t> out{'K', 'X', 'C', 'U'};
  // Low byte first, as ParseCursor reads them; 16 bits of each value are kept, so 300 is written
  // as 44, 1.
  for (int v : {image.width, image.height, static_cast<int>(image.hotSpot.x), static_cast<int>(image.hotSpot.y)}) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
  }
  const auto* words = reinterpret_cast<const std::uint8_t*>(image.argb.data());
  out.insert(out.end(), words, words + image.argb.size() * 4);
  return out;
}

BOOL GetCursorImage(HCURSOR cursor, CursorImage* image) {
  std::lock_guard lock(g_cursorMu);
  auto it = ResourceCursors().find(CursorId(cursor));
  if (it == ResourceCursors().end() || !image) return FALSE;
  *image = it->second;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard lock(g_cursorMu);
  return std::exchange(g_current, cursor);
}

HCURSOR GetCursor() {
  std::lock_guard lock(g_cursorMu);
  return g_current;
}

int CursorId(HCURSOR cursor) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor)); }

HCURSOR GetWindowCursor(HWND hwnd) {
  std::lock_guard lock(g_cursorMu);
  auto it = g_windowCursors.find(hwnd);
  // A window set to a null cursor gets null back; the arrow stands in only where nothing was set.
  return it == g_windowCursors.end() ? Handle(IDC_ARROW) : it->second;
}

void SetWindowCursor(HWND hwnd, HCURSOR cursor) {
  std::lock_guard lock(g_cursorMu);
  g_windowCursors[hwnd] = cursor;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  std::lock_guard lock(g_cursorMu);
  *point = g_pos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard lock(g_cursorMu);
  if (g_clip) {
    // The right and bottom edges lie outside the clip: with 100 to 200, x = 250 becomes 199. The
    // inner max keeps the upper bound from falling below the lower one for an empty clip, as
    // std::clamp requires.
    x = std::clamp<int>(x, g_clip->left, std::max(g_clip->left, g_clip->right - 1));
    y = std::clamp<int>(y, g_clip->top, std::max(g_clip->top, g_clip->bottom - 1));
  }
  g_pos = POINT{x, y};
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  {
    // This scope releases the lock before the calls below take it themselves. Moving the cursor to
    // where it already stands then pulls it into the new clip.
    std::lock_guard lock(g_cursorMu);
    if (rect) g_clip = *rect;
    else g_clip.reset();
  }
  POINT p;
  GetCursorPos(&p);
  return SetCursorPos(p.x, p.y);
}

BOOL GetClipCursor(RECT* rect) {
  if (!rect) return FALSE;
  std::lock_guard lock(g_cursorMu);
  *rect = g_clip ? *g_clip : RECT{-32768, -32768, 32767, 32767};
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  RECT r;
  // The corner of the window rectangle serves as the client origin; on failure the point is left
  // as it was.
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
