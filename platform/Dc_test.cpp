// Drawing calls on a small bitmap and the pixels they must set: the pixel
// rules of lines and shapes, styled pens, fills, text, object selection and
// clipping.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Drawing.h"
#include "platform/Font.h"

namespace {

// Two sets of constants are needed because a COLORREF keeps red in its lowest byte, while a bitmap
// pixel is laid out as alpha, red, green, blue from the top byte down.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);
constexpr std::uint32_t kRedPx = 0xFFFF0000, kBluePx = 0xFF0000FF, kWhitePx = 0xFFFFFFFF;

// A 24 x 24 white bitmap in a memory DC, with a red 1-pixel pen and a blue brush.
struct Canvas {
  HBITMAP bitmap = CreateBitmap32(24, 24);
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  // The bitmap has to be selected before the fill, or the white would not land in it. Text colour
  // and background mode keep the DC's defaults, which some tests rely on.
  Canvas() {
    SelectObject(dc, bitmap);
    RECT all{0, 0, 24, 24};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
  }
  // The DC goes first because it still has the bitmap, pen and brush selected.
  ~Canvas() {
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  std::uint32_t At(int x, int y) const { return BitmapPixels(bitmap).At(x, y); }
};

// One drawing and the pixels to look at afterwards, each as x, y and expected value. The points
// sit on both sides of an edge, so a shape that is one pixel too large or too small fails.
struct PixelCase {
  const char* name;
  std::function<void(Canvas&)> draw;
  std::vector<std::tuple<int, int, std::uint32_t>> expect;
};

TEST(DeviceContext, DrawingCallsSetTheirPixels) {
  const PixelCase cases[] = {
      {"a line leaves out its last point",
       [](Canvas& c) {
         MoveToEx(c.dc, 2, 5, nullptr);
         LineTo(c.dc, 10, 5);
       },
       {{2, 5, kRedPx}, {9, 5, kRedPx}, {10, 5, kWhitePx}, {1, 5, kWhitePx}, {5, 4, kWhitePx}}},
      {"a diagonal line steps one pixel a row",
       [](Canvas& c) {
         MoveToEx(c.dc, 0, 0, nullptr);
         LineTo(c.dc, 6, 6);
       },
       {{0, 0, kRedPx}, {3, 3, kRedPx}, {5, 5, kRedPx}, {6, 6, kWhitePx}, {1, 0, kWhitePx}}},
      {"rectangle: outline on its first and last row and column, brush inside",
       [](Canvas& c) { Rectangle(c.dc, 2, 2, 8, 6); },
       {{2, 2, kRedPx},
        {7, 2, kRedPx},
        {7, 5, kRedPx},
        {2, 5, kRedPx},
        {4, 3, kBluePx},
        {8, 2, kWhitePx},
        {2, 6, kWhitePx}}},
      {"hollow brush leaves the inside",
       [](Canvas& c) {
         SelectObject(c.dc, GetStockObject(HOLLOW_BRUSH));
         Rectangle(c.dc, 2, 2, 8, 6);
       },
       {{2, 2, kRedPx}, {7, 5, kRedPx}, {4, 3, kWhitePx}}},
      {"null pen: the brush fills to right - 1 and bottom - 1",
       [](Canvas& c) {
         // Without a pen the fill covers columns 2 to 6 and rows 2 to 4, one less on the right and
         // bottom than the outlined rectangle occupies.
         SelectObject(c.dc, GetStockObject(NULL_PEN));
         Rectangle(c.dc, 2, 2, 8, 6);
       },
       {{2, 2, kBluePx}, {6, 4, kBluePx}, {7, 4, kWhitePx}, {6, 5, kWhitePx}}},
      {"FillRect covers right and bottom exclusive",
       [](Canvas& c) {
         RECT r{1, 1, 4, 3};
         FillRect(c.dc, &r, c.brush);
       },
       {{1, 1, kBluePx}, {3, 2, kBluePx}, {4, 2, kWhitePx}, {3, 3, kWhitePx}}},
      {"FrameRect is a one-pixel ring",
       [](Canvas& c) {
         RECT r{1, 1, 6, 6};
         FrameRect(c.dc, &r, c.brush);
       },
       {{1, 1, kBluePx}, {5, 5, kBluePx}, {3, 1, kBluePx}, {3, 3, kWhitePx}, {6, 6, kWhitePx}}},
      {"dash: 18 on, 6 off, the gap in the background colour",
       [](Canvas& c) {
         HPEN dash = CreatePen(PS_DASH, 1, kRed);
         SelectObject(c.dc, dash);
         // The background mode is still OPAQUE here, so the gap is painted blue. The line covers x
         // 0 to 23, exactly one period of 18 + 6 pixels.
         SetBkColor(c.dc, kBlue);
         MoveToEx(c.dc, 0, 1, nullptr);
         LineTo(c.dc, 24, 1);
         // The canvas's own pen is put back so that the temporary one is no longer selected when
         // it is deleted.
         SelectObject(c.dc, c.pen);
         DeleteObject(dash);
       },
       {{0, 1, kRedPx}, {17, 1, kRedPx}, {18, 1, kBluePx}, {23, 1, kBluePx}}},
      {"dot, transparent: 3 on, 3 off, the gaps untouched",
       [](Canvas& c) {
         HPEN dot = CreatePen(PS_DOT, 1, kRed);
         SelectObject(c.dc, dot);
         // Pixels 3 to 5 must stay white in this mode, and the second dot starts at 6.
         SetBkMode(c.dc, TRANSPARENT);
         MoveToEx(c.dc, 0, 1, nullptr);
         LineTo(c.dc, 12, 1);
         SelectObject(c.dc, c.pen);
         DeleteObject(dot);
       },
       {{0, 1, kRedPx}, {2, 1, kRedPx}, {3, 1, kWhitePx}, {5, 1, kWhitePx}, {6, 1, kRedPx}}},
      {"a wide pen is solid and wider",
       [](Canvas& c) {
         // Asks for dashes, which width 3 must ignore. An 18 on, 6 off pattern starting at x = 2
         // would have its gap at 20, the column checked for red below.
         HPEN wide = CreatePen(PS_DASH, 3, kRed);
         SelectObject(c.dc, wide);
         MoveToEx(c.dc, 2, 10, nullptr);
         LineTo(c.dc, 22, 10);
         SelectObject(c.dc, c.pen);
         DeleteObject(wide);
       },
       {{12, 9, kRedPx}, {12, 10, kRedPx}, {12, 11, kRedPx}, {20, 10, kRedPx}, {12, 13, kWhitePx}}},
      {"alpha fill blends over what is there",
       [](Canvas& c) {
         RECT r{0, 0, 4, 4};
         // Black at 128 over white leaves 255 * (255 - 128) / 255 = 127, which is 0x7F in each
         // colour channel.
         FillRectAlpha(c.dc, &r, RGB(0, 0, 0), 128);
       },
       {{1, 1, 0xFF7F7F7F}, {4, 4, kWhitePx}}},
      {"polygon: filled inside its outline",
       [](Canvas& c) {
         // The slanted side runs along x + y = 22, so (5, 5) lies inside and (18, 18) outside.
         POINT tri[] = {{2, 2}, {20, 2}, {2, 20}};
         Polygon(c.dc, tri, 3);
       },
       {{2, 2, kRedPx}, {5, 5, kBluePx}, {18, 18, kWhitePx}}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // A fresh canvas for each case keeps selected objects, colours and modes from leaking into the
    // next.
    Canvas c;
    tc.draw(c);
    for (auto [x, y, px] : tc.expect) {
      std::uint32_t got = c.At(x, y);
      // The blended value doubles as the marker for a tolerant check: its lowest channel may be
      // off by one, since blending can round either way. Other colours must match exactly.
      if (px == 0xFF7F7F7F) EXPECT_NEAR(static_cast<int>(got & 0xFF), 0x7F, 1) << x << "," << y;
      else EXPECT_EQ(got, px) << x << "," << y;
    }
  }
}

TEST(DeviceContext, SelectAndRestoreGiveBackTheObjects) {
  Canvas c;
  HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
  // SelectObject returns the object of the same kind that was selected before, here the red pen.
  EXPECT_EQ(SelectObject(c.dc, blue), c.pen);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), blue);
  const int saved = SaveDC(c.dc);
  EXPECT_EQ(saved, 1);
  // Pen, text colour and background mode are all changed after the save, so the checks below show
  // that the restore brings back each of them.
  SelectObject(c.dc, c.pen);
  SetTextColor(c.dc, kWhite);
  SetBkMode(c.dc, TRANSPARENT);
  // -1 means the most recent save. Restoring removes it, so asking for level 1 afterwards fails.
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), blue);
  EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
  EXPECT_FALSE(RestoreDC(c.dc, 1));  // nothing saved any more
  // A pen deleted while selected keeps drawing: the DC holds what it selected.
  DeleteObject(blue);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 3, 0);
  EXPECT_EQ(c.At(1, 0), kBluePx);
  EXPECT_EQ(SelectObject(nullptr, c.pen), nullptr);
  // A handle value that belongs to no object is refused with null.
  EXPECT_EQ(SelectObject(c.dc, reinterpret_cast<HGDIOBJ>(0x7FFFFFFF)), nullptr);
}

TEST(DeviceContext, TextExtentsGrowWithTheTextAndFont) {
  Canvas c;
  SIZE one{}, three{}, big{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"W", 1, &one));
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"WWW", 3, &three));
  EXPECT_GT(one.cx, 0);
  // Holds only while the advance of W is a whole number of pixels, because the total is rounded up
  // once: 9.4 would give 10 for one but 29 for three.
  EXPECT_EQ(three.cx, 3 * one.cx);
  EXPECT_EQ(three.cy, one.cy);
  // A negative height asks for the character height rather than the cell height, so the cell must
  // come out at 30 or more. The unknown face is there to test the fallback family.
  HFONT large = CreateFontW(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"No Such Face");
  SelectObject(c.dc, large);
  GetTextExtentPoint32W(c.dc, u"W", 1, &big);
  EXPECT_GT(big.cx, one.cx);
  EXPECT_GE(big.cy, 30);
  LOGFONTW log;
  ASSERT_TRUE(GetFontRecord(large, &log));
  EXPECT_EQ(ResolveFontFamily(log), "DejaVu Sans");
  // copy() writes no NUL, and the new name is one character shorter than the old, so without
  // clearing the name would read "Courier Newe".
  std::fill(std::begin(log.lfFaceName), std::end(log.lfFaceName), u'\0');
  std::u16string courier = u"Courier New";
  courier.copy(log.lfFaceName, courier.size());
  EXPECT_EQ(ResolveFontFamily(log), "DejaVu Sans Mono");
  DeleteObject(large);
}

TEST(DeviceContext, TextDrawsInTheTextColourAndDrawTextMeasures) {
  Canvas c;
  SetTextColor(c.dc, kRed);
  SetBkMode(c.dc, TRANSPARENT);
  RECT box{0, 0, 24, 24};
  DrawTextW(c.dc, u"H", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // Counts clearly red pixels, with high red and low green; the pale edges left by antialiasing
  // are ignored.
  int red = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) red += (c.At(x, y) >> 8 & 0xFF) < 0x80 && (c.At(x, y) >> 16 & 0xFF) > 0xC0;
  EXPECT_GT(red, 4);
  RECT calc{0, 0, 0, 0};
  const int h = DrawTextW(c.dc, u"one\ntwo", -1, &calc, DT_CALCRECT);
  SIZE line;
  GetTextExtentPoint32W(c.dc, u"one", 3, &line);
  EXPECT_EQ(h, 2 * line.cy);
  EXPECT_EQ(calc.bottom, 2 * line.cy);
  // Not an equality, since the width is that of the widest line and "two" may be wider than "one".
  EXPECT_GE(calc.right, line.cx);
}

TEST(DeviceContext, DrawingStaysInsideTheClipAndTheTarget) {
  Canvas c;
  IntersectClipRect(c.dc, 4, 4, 8, 8);
  RECT clip;
  EXPECT_EQ(GetClipBox(c.dc, &clip), SIMPLEREGION);
  EXPECT_EQ(clip, (RECT{4, 4, 8, 8}));
  // Reaches far beyond the clip and the bitmap, so only columns and rows 4 to 7 may change.
  RECT all{-100, -100, 100, 100};
  FillRect(c.dc, &all, c.brush);
  MoveToEx(c.dc, -50, 6, nullptr);
  LineTo(c.dc, 50, 6);
  EXPECT_EQ(c.At(4, 4), kBluePx);
  EXPECT_EQ(c.At(7, 6), kRedPx);
  EXPECT_EQ(c.At(3, 4), kWhitePx);
  EXPECT_EQ(c.At(8, 6), kWhitePx);
  SelectClipRect(c.dc, nullptr);
  FillRect(c.dc, &all, c.brush);  // the whole bitmap, nothing beyond
  EXPECT_EQ(c.At(0, 23), kBluePx);
}

TEST(DeviceContext, BlitsCopyAndStretchFromMemoryBitmaps) {
  Canvas src, dst;
  // Only the top left quarter of the source is blue, which tells copied pixels from the white
  // around them.
  RECT quarter{0, 0, 12, 12};
  FillRect(src.dc, &quarter, src.brush);
  EXPECT_TRUE(BitBlt(dst.dc, 12, 12, 12, 12, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.At(12, 12), kBluePx);
  EXPECT_EQ(dst.At(11, 11), kWhitePx);
  // The 12 x 12 blue quarter doubled to 24 x 24 covers the whole target, so its last pixel turns
  // blue.
  EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 24, 24, src.dc, 0, 0, 12, 12, SRCCOPY));
  EXPECT_EQ(dst.At(23, 23), kBluePx);
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 0, 4, SRCCOPY));
}

TEST(DeviceContext, MulDivRoundsAndRefusesZero) {
  EXPECT_EQ(MulDiv(100, 144, 96), 150);
  EXPECT_EQ(MulDiv(8, 96, 72), 11);  // 10.67
  // Halves and above round away from zero on both sides: -10.67 becomes -11, not -10. A zero
  // divisor gives -1.
  EXPECT_EQ(MulDiv(-8, 96, 72), -11);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

}  // namespace
