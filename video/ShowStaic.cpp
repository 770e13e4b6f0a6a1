/*
 * Paints a window from a fill colour and an optional owned bitmap, composing both in memory and
 * copying the result to the screen in one step. SetPicture and the public fields only change
 * state; nothing here invalidates, so a change shows at the next paint.
 */
#include "video/ShowStaic.h"

#include "platform/Bitmap.h"
#include "platform/Dc.h"
#include "platform/DcBlit.h"
#include "platform/DcShapes.h"
#include "platform/GdiClasses.h"
#include "platform/Paint.h"

const MessageMap CShowStaic::kMessages{&CWnd::kMessages,
                                       {
                                           on::Paint(&CShowStaic::OnPaint),
                                           on::Message(WM_ERASEBKGND, &CShowStaic::OnEraseBkgnd),
                                       }};

CShowStaic::~CShowStaic() {
  // The window goes first, so no paint can come for a picture already deleted.
  DestroyWindow();
  SetPicture(nullptr);
}

BOOL CShowStaic::Create(HWND parent, const RECT& rect) {
  WindowParams params;
  params.parent = parent;
  params.rect = rect;
  params.className = "Static";
  return CreatePlatform(params);
}

void CShowStaic::SetPicture(HBITMAP picture) {
  // The old picture is deleted before the new one is stored, so the handle already held must not
  // be passed in again.
  if (m_pImage) DeleteObject(m_pImage);
  m_pImage = picture;
}

RECT CShowStaic::PictureRect(int clientWidth, int clientHeight) const {
  SIZE size{};
  if (!m_pImage || !GetBitmapSize(m_pImage, &size) || size.cx <= 0 || size.cy <= 0)
    return RECT{0, 0, clientWidth, clientHeight};
  if (!m_bKeepProportion) return RECT{0, 0, clientWidth, clientHeight};
  LONG w = size.cx, h = size.cy;
  if (w > clientWidth || h > clientHeight) {
    // Full height or full width, whichever keeps the proportion inside.
    if (static_cast<int64_t>(w) * clientHeight > static_cast<int64_t>(clientWidth) * h) {
      // A 1920x1080 picture in a 640x480 client becomes 640x360 and, centred, starts at y 60. The
      // products are 64-bit so large sizes cannot overflow. A picture that fits already keeps its
      // size.
      h = static_cast<LONG>(static_cast<int64_t>(h) * clientWidth / w);
      w = clientWidth;
    } else {
      w = static_cast<LONG>(static_cast<int64_t>(w) * clientHeight / h);
      h = clientHeight;
    }
  }
  const LONG x = (clientWidth - w) / 2, y = (clientHeight - h) / 2;
  return RECT{x, y, x + w, y + h};
}

void CShowStaic::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  // BeginPaint and EndPaint run even when painting is off; without them the region would stay
  // invalid and WM_PAINT would keep coming.
  if (m_nPaint) {
    RECT client{};
    GetClientRect(&client);
    const int w = RectWidth(client), h = RectHeight(client);
    // Painted off screen and copied whole, so no composition sees half of it.
    HDC mem = CreateCompatibleDC(dc);
    CBitmap buffer;
    buffer.Attach(CreateCompatibleBitmap(dc, w, h));
    SelectObject(mem, buffer.GetSafeHandle());
    CBrush back;
    back.CreateSolidBrush(ColorOfArgb(m_clrBack));
    FillRect(mem, &client, static_cast<HBRUSH>(back.GetSafeHandle()));
    if (m_nPicState && m_pImage) {
      SIZE size{};
      GetBitmapSize(m_pImage, &size);
      const RECT to = PictureRect(w, h);
      HDC pic = CreateCompatibleDC(dc);
      SelectObject(pic, m_pImage);
      SetStretchBltMode(mem, HALFTONE);
      StretchBlt(mem, to.left, to.top, RectWidth(to), RectHeight(to), pic, 0, 0, size.cx, size.cy, SRCCOPY);
      DeleteDC(pic);
    }
    BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    // The DC goes before the bitmap it has selected, which buffer holds until the block ends,
    // because GDI does not delete a selected bitmap.
    DeleteDC(mem);
  }
  EndPaint(m_hWnd, &ps);
}
