// Rows of text in a box as the on-screen-display editor draws them: word
// breaks as an edit control makes them, rows aligned right or centred.
#include <gtest/gtest.h>

#include "platform/Drawing.h"

namespace {

struct TextCanvas {
  HBITMAP bitmap = CreateBitmap32(120, 60);
  HDC dc = CreateCompatibleDC(nullptr);
  TextCanvas() {
    SelectObject(dc, bitmap);
    RECT all{0, 0, 120, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextCanvas() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Leftmost and rightmost red columns in rows top to bottom - 1; -1 for none.
  std::pair<int, int> InkColumns(int top, int bottom) const {
    int lo = -1, hi = -1;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 120; ++x) {
        const std::uint32_t px = BitmapPixels(bitmap).At(x, y);
        if ((px >> 16 & 0xFF) > 0xC0 && (px >> 8 & 0xFF) < 0x80) {
          if (lo < 0 || x < lo) lo = x;
          hi = std::max(hi, x);
        }
      }
    return {lo, hi};
  }
};

TEST(DrawText, EditControlBreaksAWordWiderThanTheLine) {
  TextCanvas c;
  SIZE one;
  GetTextExtentPoint32W(c.dc, u"WWW", 3, &one);
  RECT plain{0, 0, one.cx, 0}, edit = plain;
  const int h1 = DrawTextW(c.dc, u"WWWWWWWWW", -1, &plain, DT_WORDBREAK | DT_CALCRECT);
  const int h3 = DrawTextW(c.dc, u"WWWWWWWWW", -1, &edit, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
  EXPECT_EQ(h1, one.cy) << "a lone word stands on its line";
  EXPECT_EQ(h3, 3 * one.cy) << "broken into three lines of WWW";
  EXPECT_LE(edit.right, one.cx);
  // Words that fit are kept whole.
  RECT words{0, 0, one.cx, 0};
  EXPECT_EQ(DrawTextW(c.dc, u"ab cd", -1, &words, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT), one.cy);
}

TEST(DrawText, RowsAlignRightOrCentred) {
  SIZE row;
  {
    TextCanvas probe;
    GetTextExtentPoint32W(probe.dc, u"ii", 2, &row);
  }
  const struct {
    UINT format;
    int near;  // where the short first row's ink should begin, roughly
  } cases[] = {{0x2010, 0}, {0x2012, 120 - row.cx}, {0x2011, (120 - row.cx) / 2}};
  for (const auto& c : cases) {
    TextCanvas canvas;
    RECT box{0, 0, 120, 60};
    DrawTextW(canvas.dc, u"ii\nWWWWWW", -1, &box, c.format);
    const auto [lo, hi] = canvas.InkColumns(0, row.cy);
    ASSERT_GE(lo, 0) << c.format;
    EXPECT_NEAR(lo, c.near, 3) << c.format;
    EXPECT_LE(hi, 119);
  }
}

}  // namespace
