// Drawing objects: pens, brushes, fonts and bitmaps behind HGDIOBJ handles.
// Any thread may make, read and delete them; a handle stays usable by the
// device contexts that selected it until they let it go, so deleting an
// object a DC still holds never leaves the DC drawing with freed memory.
#pragma once
#include <memory>
#include <string>
#include <variant>

#include "platform/Gdi.h"

typedef struct _cairo_surface cairo_surface_t;

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// Null for a null record.
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face);
HGDIOBJ GetStockObject(int id);
// FALSE for no object; stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ object);
// The font's record; FALSE when the handle names no font.
BOOL GetFontRecord(HFONT font, LOGFONTW* out);

namespace gdi_detail {

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};
struct Brush {
  UINT style = BS_SOLID;
  COLORREF color = 0;
};
struct Font {
  LOGFONTW log;
};
// A bitmap's pixels: a cairo ARGB32 image surface it owns.
struct Bitmap {
  cairo_surface_t* surface = nullptr;
  explicit Bitmap(cairo_surface_t* s) : surface(s) {}
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
};

using Object = std::variant<Pen, Brush, Font, std::shared_ptr<Bitmap>>;

HGDIOBJ Add(Object object);
// The object behind a handle (a copy sharing any bitmap); false when none.
bool Get(HGDIOBJ handle, Object* out);

}  // namespace gdi_detail
