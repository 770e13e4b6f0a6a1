// The picture surface of a video pane: the window the player draws video
// into. While no video plays it paints its background and, when asked, a
// still picture (the loading picture, a picture the page sent).
#pragma once
#include <cstdint>

#include "platform/Gdi.h"
#include "platform/Wnd.h"

// 0xAARRGGBB as the Windows colour of its red, green and blue.
constexpr COLORREF ColorOfArgb(std::uint32_t argb) {
  return RGB(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
             static_cast<int>(argb & 0xFF));
}

class CShowStaic : public CWnd {
 public:
  CShowStaic() = default;
  ~CShowStaic() override;

  BOOL Create(HWND parent, const RECT& rect);
  // Takes the picture (null: none); the surface owns it from now on.
  void SetPicture(HBITMAP picture);
  HBITMAP Picture() const { return m_pImage; }

  std::uint32_t m_clrBack = 0xFF000000;  // fill of the surface
  int m_nPaint = 1;                      // paints only while non-zero
  int m_nPicState = 0;                   // non-zero: the still picture over the background
  int m_bKeepProportion = 0;             // 1: the still picture keeps its proportion

  // Where the still picture goes in a client area of that size.
  RECT PictureRect(int clientWidth, int clientHeight) const;

 protected:
  const MessageMap& GetMessageMap() const override { return kMessages; }

 private:
  static const MessageMap kMessages;
  void OnPaint();
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }

  HBITMAP m_pImage = nullptr;
};
