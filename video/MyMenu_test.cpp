// The owner-drawn menu: item sizes at the screen's pixels per inch, what an
// item looks like in each state, and the menu tracked for a window.
#include <gtest/gtest.h>

#include <cairo.h>

#include "common/DialogFont.h"
#include "platform/Drawing.h"
#include "platform/MenuTrack.h"
#include "platform/Window.h"
#include "platform/Wnd.h"
#include "video/MyMenu.h"

namespace {

struct Measured {
  int kind;
  UINT width, height;
};

void ExpectSizes(CMyMenu& menu, std::initializer_list<Measured> cases) {
  for (auto c : cases) {
    MenuItemData data;
    data.kind = c.kind;
    MEASUREITEMSTRUCT mis;
    mis.itemWidth = 7;
    mis.itemHeight = 9;
    mis.itemData = reinterpret_cast<ULONG_PTR>(&data);
    menu.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, c.width) << "kind " << c.kind;
    EXPECT_EQ(mis.itemHeight, c.height) << "kind " << c.kind;
  }
}

TEST(MyMenu, ItemSizesAtNinetySixPixelsPerInch) {
  CMyMenu menu;
  if (CurrentScreenDpi().y != 96) GTEST_SKIP() << "the process read another screen";
  ExpectSizes(menu, {{1, 100, 20}, {0, 100, 4}, {-1, 0, 0}, {5, 7, 9}});
  LOGFONTW font;
  ASSERT_TRUE(GetFontRecord(menu.m_font.GetSafeHandle(), &font));
  EXPECT_EQ(font.lfHeight, -11);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"MS Shell Dlg 2");
  EXPECT_EQ(font.lfPitchAndFamily, 34);
  EXPECT_EQ(menu.m_hHook, nullptr);
}

// A suite of its own, so that its process has not read the screen before.
TEST(MyMenuAtHighDpi, ItemSizesAtOneHundredFortyFourPixelsPerInch) {
  SetScreenMetrics(1920, 1080, 144);  // read once per process: before the first menu
  CMyMenu menu;
  SetScreenMetrics(1920, 1080, 96);
  if (CurrentScreenDpi().y != 144) GTEST_SKIP() << "the process read the screen before";
  ExpectSizes(menu, {{1, 150, 30}, {0, 150, 4}});
  LOGFONTW font;
  GetFontRecord(menu.m_font.GetSafeHandle(), &font);
  EXPECT_EQ(font.lfHeight, -16);
}

// One 100 x 20 item drawn into a bitmap, in the given state.
struct Drawn {
  HBITMAP bitmap = CreateBitmap32(100, 20);
  std::uint32_t At(int x, int y) const { return BitmapPixels(bitmap).At(x, y) & 0xFFFFFF; }
  ~Drawn() { DeleteObject(bitmap); }
};

void DrawItem(CMyMenu& menu, MenuItemData& data, UINT state, Drawn& out) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, out.bitmap);
  DRAWITEMSTRUCT dis;
  dis.itemState = state;
  dis.hDC = dc;
  dis.rcItem = RECT{0, 0, 100, 20};
  dis.itemData = reinterpret_cast<ULONG_PTR>(&data);
  menu.DrawItem(&dis);
  DeleteDC(dc);
}

bool HasTextColour(const Drawn& d, std::uint32_t rgb) {
  for (int y = 0; y < 20; ++y)
    for (int x = 30; x < 100; ++x)
      if (d.At(x, y) == rgb) return true;
  return false;
}

TEST(MyMenu, ItemsDrawInTheirStates) {
  CMyMenu menu;
  ASSERT_NE(menu.m_bmpItem.GetSafeHandle(), nullptr) << "the menu pictures come from the library's resources";
  const std::uint32_t grey = 0x696969, blue = 0x00002D62, strip = 0x4A4A4A;
  MenuItemData text;
  text.text = u"Snapshot";

  Drawn plain;
  DrawItem(menu, text, 0, plain);
  EXPECT_EQ(plain.At(5, 18), strip);  // the picture strip, where no check goes
  EXPECT_EQ(plain.At(90, 1), grey);
  EXPECT_TRUE(HasTextColour(plain, 0xFFFFFF));

  Drawn hot;
  DrawItem(menu, text, ODS_SELECTED | ODS_CHECKED, hot);
  EXPECT_EQ(hot.At(90, 1), blue);
  EXPECT_EQ(hot.At(0, 0), blue);  // the highlight covers the strip
  EXPECT_EQ(hot.At(2, 2), blue);  // the highlighted check's background
  EXPECT_TRUE(HasTextColour(hot, 0xFFFFFF));

  Drawn checked;
  DrawItem(menu, text, ODS_CHECKED, checked);
  EXPECT_EQ(checked.At(2, 2), strip);  // the normal check over the strip
  bool tick = false;
  for (int y = 2; y < 16; ++y)
    for (int x = 2; x < 16; ++x) tick |= checked.At(x, y) == 0xFFFFFF;
  EXPECT_TRUE(tick);

  Drawn disabled;
  DrawItem(menu, text, ODS_SELECTED | ODS_GRAYED, disabled);
  EXPECT_EQ(disabled.At(90, 1), grey);  // not highlighted
  EXPECT_TRUE(HasTextColour(disabled, 0xC0C0C0));
  EXPECT_FALSE(HasTextColour(disabled, 0xFFFFFF));

  MenuItemData separator;
  separator.kind = 0;
  Drawn line;
  DrawItem(menu, separator, 0, line);
  EXPECT_EQ(line.At(50, 10), 0xC5C2B8u);  // RGB(197, 194, 184) across the text area's middle
  EXPECT_EQ(line.At(50, 5), grey);
}

class Pane : public CWnd {
 public:
  Pane() {
    WindowParams p;
    p.rect = {0, 0, 320, 240};
    CreatePlatform(p);
  }
};

TEST(MyMenu, TrackedForAWindowItDrawsWithoutFrameAndIsChosenByText) {
  Pane pane;
  CMyMenu menu;
  menu.CreatePopupMenu();
  MenuItemData items[3];
  // Short texts: the item width the menu asks for holds them (a longer text
  // widens the item, platform/Menu_test.cpp).
  items[0].text = u"Rec";
  items[1].kind = 0;
  items[2].text = u"Snap";
  menu.AppendMenu(MF_OWNERDRAW, 501, reinterpret_cast<LPCWSTR>(&items[0]));
  menu.AppendMenu(MF_OWNERDRAW, 0, reinterpret_cast<LPCWSTR>(&items[1]));
  menu.AppendMenu(MF_OWNERDRAW, 502, reinterpret_cast<LPCWSTR>(&items[2]));
  menu.CheckMenuItem(501, MF_CHECKED);
  SIZE size{};
  SetMenuChooser([&](MenuTracking& t) {
    RECT r;
    GetWindowRect(OpenMenuWindows().at(0), &r);
    size = SIZE{RectWidth(r), RectHeight(r)};
    EXPECT_TRUE(t.ChooseText(u"Snap"));
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, &pane), 502);
  SetMenuChooser(nullptr);
  const int dpi = CurrentScreenDpi().y;
  // The item width and the system's room for a check mark beside it.
  EXPECT_EQ(size.cx, MulDiv(100, CurrentScreenDpi().x, 96) + GetSystemMetrics(SM_CXMENUCHECK) - 1);
  EXPECT_EQ(size.cy, 2 * MulDiv(20, dpi, 96) + 4);
}

}  // namespace
