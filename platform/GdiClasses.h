// The framework's drawing-object classes over HGDIOBJ handles: each object
// owns its handle and deletes it when it goes.
#pragma once
#include <utility>

#include "platform/Bitmap.h"
#include "platform/GdiObjects.h"

// Copying is ruled out because two objects with one handle would both delete it. Derived classes
// add creators that hand a new handle to Attach.
class CGdiObject {
 public:
  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  virtual ~CGdiObject() { DeleteObject(); }

  // Takes ownership only when this object is empty, so a handle it holds is not overwritten.
  BOOL Attach(HGDIOBJ object) {
    if (m_hObject || !object) return FALSE;
    m_hObject = object;
    return TRUE;
  }
  HGDIOBJ Detach() { return std::exchange(m_hObject, nullptr); }
  // Detach clears the member first, so a second call, or the destructor after an explicit delete,
  // finds null and does nothing.
  BOOL DeleteObject() { return m_hObject ? ::DeleteObject(Detach()) : FALSE; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Lends the handle for a call; unlike Detach, ownership stays here.
  operator HGDIOBJ() const { return m_hObject; }

  HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
 public:
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
};

class CBrush : public CGdiObject {
 public:
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
};

class CBitmap : public CGdiObject {
 public:
  BOOL CreateBitmap32(int width, int height) { return Attach(::CreateBitmap32(width, height)); }
  SIZE GetSize() const {
    SIZE s{};
    GetBitmapSize(m_hObject, &s);
    return s;
  }
};
