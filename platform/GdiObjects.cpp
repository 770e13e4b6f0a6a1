/*
 * Keeps the drawing objects in one map from handle to record, under a mutex. Creators normalise
 * their input and store it through Add; readers get a copy through Get, so they hold no lock while
 * they use it. Stock objects are not in the map: they are built on request from their handle
 * value, which lies below the range that Add gives out.
 */
#include "platform/GdiObjects.h"

#include <cairo.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

using gdi_detail::Object;

namespace {

std::mutex g_gdiObjectsMu;
std::unordered_map<HGDIOBJ, Object> g_objects;
// Handles count up from 0x100 and are not given out again after a delete, so a stale handle finds
// nothing rather than a newer object.
std::atomic<std::uintptr_t> g_nextGdi{0x100};

// Stock objects live at fixed small handles, below every made one.
HGDIOBJ StockHandle(int id) { return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x10 + id)); }
// Null also falls below 0x100 and counts as stock here, so callers must settle it themselves.
bool IsStock(HGDIOBJ h) { return reinterpret_cast<std::uintptr_t>(h) < 0x100; }

bool StockObject(HGDIOBJ h, Object* out) {
  // BLACK_BRUSH, 4, has handle 0x14 and comes back as 4. For null the unsigned subtraction wraps
  // to a huge value, which ends in the default case.
  switch (reinterpret_cast<std::uintptr_t>(h) - 0x10) {
    case WHITE_BRUSH:
      *out = gdi_detail::Brush{BS_SOLID, RGB(255, 255, 255)};
      return true;
    case BLACK_BRUSH:
      *out = gdi_detail::Brush{BS_SOLID, 0};
      return true;
    case NULL_BRUSH:
      *out = gdi_detail::Brush{BS_NULL, 0};
      return true;
    case WHITE_PEN:
      *out = gdi_detail::Pen{PS_SOLID, 1, RGB(255, 255, 255)};
      return true;
    case BLACK_PEN:
      *out = gdi_detail::Pen{PS_SOLID, 1, 0};
      return true;
    case NULL_PEN:
      *out = gdi_detail::Pen{PS_NULL, 1, 0};
      return true;
    case DEFAULT_GUI_FONT: {
      gdi_detail::Font f;
      f.log.lfHeight = -11;
      std::u16string face = u"MS Shell Dlg";
      // copy writes the 12 characters without a NUL; the zero-filled array supplies it.
      face.copy(f.log.lfFaceName, face.size());
      *out = f;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Runs when the last shared_ptr goes, which can be a copy from Get that outlives the handle.
gdi_detail::Bitmap::~Bitmap() { cairo_surface_destroy(surface); }

HGDIOBJ gdi_detail::Add(Object object) {
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(g_nextGdi.fetch_add(1));
  std::lock_guard lock(g_gdiObjectsMu);
  g_objects.emplace(h, std::move(object));
  return h;
}

bool gdi_detail::Get(HGDIOBJ handle, Object* out) {
  if (IsStock(handle)) return StockObject(handle, out);
  std::lock_guard lock(g_gdiObjectsMu);
  auto it = g_objects.find(handle);
  if (it == g_objects.end()) return false;
  *out = it->second;
  return true;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // The mask clears the top byte of the colour: 0x010000FF is stored as 0x0000FF. A width of 0 or
  // less becomes 1.
  return gdi_detail::Add(gdi_detail::Pen{style, width < 1 ? 1 : width, color & 0xFFFFFF});
}

HBRUSH CreateSolidBrush(COLORREF color) { return gdi_detail::Add(gdi_detail::Brush{BS_SOLID, color & 0xFFFFFF}); }

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  // A style other than solid is stored as BS_NULL, and lbHatch is not kept.
  return gdi_detail::Add(gdi_detail::Brush{brush->lbStyle == BS_SOLID ? BS_SOLID : BS_NULL, brush->lbColor & 0xFFFFFF});
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  gdi_detail::Font f{*font};
  // A caller may fill all 32 units of the name, so the last is cut to keep it terminated.
  f.log.lfFaceName[LF_FACESIZE - 1] = 0;
  return gdi_detail::Add(f);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW log;
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  log.lfItalic = static_cast<BYTE>(italic);
  log.lfUnderline = static_cast<BYTE>(underline);
  log.lfStrikeOut = static_cast<BYTE>(strikeOut);
  log.lfCharSet = static_cast<BYTE>(charSet);
  log.lfOutPrecision = static_cast<BYTE>(outPrecision);
  log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  log.lfQuality = static_cast<BYTE>(quality);
  log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Stops at 31 units, leaving the final zero in place. A null face leaves the name empty.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) log.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&log);
}

HGDIOBJ GetStockObject(int id) {
  Object unused;
  HGDIOBJ h = StockHandle(id);
  return id >= 0 && StockObject(h, &unused) ? h : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (IsStock(object)) return object ? TRUE : FALSE;
  // Locals are destroyed in reverse order, so this must stay declared before the lock.
  Object dying;  // freed after the lock is let go
  std::lock_guard lock(g_gdiObjectsMu);
  auto it = g_objects.find(object);
  if (it == g_objects.end()) return FALSE;
  dying = std::move(it->second);
  g_objects.erase(it);
  return TRUE;
}

BOOL GetFontRecord(HFONT font, LOGFONTW* out) {
  Object o;
  // The type check must come before std::get, which throws when the handle names a pen, brush or
  // bitmap.
  if (!out || !gdi_detail::Get(font, &o) || !std::holds_alternative<gdi_detail::Font>(o)) return FALSE;
  *out = std::get<gdi_detail::Font>(o).log;
  return TRUE;
}
