// Popup menus: building them, measuring and drawing owner-drawn items
// through the owner, the chooser's pick, the mouse, and dismissal.
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <stdexcept>

#include "platform/Drawing.h"
#include "platform/MenuClass.h"
#include "platform/MenuTrack.h"
#include "platform/Window.h"
#include "platform/Wnd.h"

namespace {

// Owner-drawn items 90 x 12 filled with the colour in their data; the item
// under the mouse in green.
class ColourMenu : public CMenu {
 public:
  std::vector<UINT> measured, drawnSelected;
  UINT width = 90;
  void MeasureItem(MEASUREITEMSTRUCT* mis) override {
    measured.push_back(mis->itemID);
    mis->itemWidth = width;
    mis->itemHeight = 12;
  }
  void DrawItem(DRAWITEMSTRUCT* dis) override {
    if (dis->itemState & ODS_SELECTED) drawnSelected.push_back(dis->itemID);
    HBRUSH b = CreateSolidBrush(dis->itemState & ODS_SELECTED ? RGB(0, 255, 0) : static_cast<COLORREF>(dis->itemData));
    FillRect(dis->hDC, &dis->rcItem, b);
    DeleteObject(b);
  }
  std::u16string OwnerDrawnText(ULONG_PTR data) const override { return data == RGB(255, 0, 0) ? u"Red" : u"Blue"; }
};

class Owner : public CWnd {
 public:
  std::vector<WPARAM> commands;
  Owner() {
    WindowParams p;
    p.rect = {200, 100, 400, 300};
    CreatePlatform(p);
  }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_COMMAND) commands.push_back(w);
    return CWnd::WindowProc(msg, w, l);
  }
};

struct MenuTest : ::testing::Test {
  Owner owner;
  ColourMenu menu;
  void SetUp() override {
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, 11, reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(RGB(255, 0, 0))));
    menu.AppendMenu(MF_OWNERDRAW, 12, reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(RGB(0, 0, 255))));
  }
  void TearDown() override { SetMenuChooser(nullptr); }
};

std::uint32_t PixelOf(cairo_surface_t* s, int x, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] &
         0xFFFFFF;
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnIntoTheMenuWindow) {
  std::uint32_t first = 0, second = 0, below = 0;
  SetMenuChooser([&](MenuTracking& t) {
    ASSERT_TRUE(t.IsOpen());
    auto windows = OpenMenuWindows();
    ASSERT_EQ(windows.size(), 1u);
    RECT r;
    GetWindowRect(windows[0], &r);
    // Two 90 x 12 items with the system's room for a check mark (12), no frame.
    EXPECT_EQ(r, (RECT{250, 150, 352, 174}));
    // Composed over the owner: the menu sits at (50, 50) of its client area.
    cairo_surface_t* img = ComposeWindow(owner.GetSafeHwnd());
    first = PixelOf(img, 55, 55);
    second = PixelOf(img, 55, 70);
    below = PixelOf(img, 55, 80);
    cairo_surface_destroy(img);
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 250, 150, &owner), 0);  // the chooser picked nothing
  EXPECT_EQ(menu.measured, (std::vector<UINT>{11, 12}));
  EXPECT_EQ(first, 0xFF0000u);
  EXPECT_EQ(second, 0x0000FFu);
  EXPECT_NE(below, 0x0000FFu);
  EXPECT_TRUE(OpenMenuWindows().empty());
}

// An owner that sized its items for a narrower font still gets its text
// whole: the item is as wide as a text item with that text would be.
TEST_F(MenuTest, OwnerDrawnItemsHoldTheirTextInThePlatformsFont) {
  menu.width = 10;
  LONG width = 0;
  SetMenuChooser([&](MenuTracking&) {
    RECT r;
    GetWindowRect(OpenMenuWindows().at(0), &r);
    width = RectWidth(r);
  });
  menu.TrackPopupMenu(TPM_RETURNCMD, 250, 150, &owner);
  HMENU plain = CreatePopupMenu();
  AppendMenuW(plain, MF_STRING, 1, u"Blue");
  LONG plainWidth = 0;
  SetMenuChooser([&](MenuTracking&) {
    RECT r;
    GetWindowRect(OpenMenuWindows().at(0), &r);
    plainWidth = RectWidth(r) - 6;  // its frame
  });
  TrackPopupMenu(plain, TPM_RETURNCMD, 250, 150, 0, owner.GetSafeHwnd(), nullptr);
  DestroyMenu(plain);
  EXPECT_GT(width, 10 + GetSystemMetrics(SM_CXMENUCHECK));
  EXPECT_EQ(width, plainWidth);
}

TEST_F(MenuTest, TheChoosersPickIsReturnedOrSentAsACommand) {
  SetMenuChooser([](MenuTracking& t) { EXPECT_TRUE(t.Choose(12)); });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 12);
  SetMenuChooser([](MenuTracking& t) { EXPECT_TRUE(t.ChooseText(u"Red")); });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, &owner), TRUE);
  PumpMessages();
  EXPECT_EQ(owner.commands, (std::vector<WPARAM>{11}));
  // Greyed items and unknown ids cannot be picked; the menu is then dismissed.
  menu.EnableMenuItem(11, MF_GRAYED);
  SetMenuChooser([](MenuTracking& t) {
    EXPECT_FALSE(t.Choose(11));
    EXPECT_FALSE(t.Choose(99));
    EXPECT_FALSE(t.ChooseText(u"Green"));
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
}

TEST_F(MenuTest, WithoutAChooserTheMenuIsDismissed) {
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  EXPECT_EQ(menu.TrackPopupMenu(0, 0, 0, &owner), TRUE);
  PumpMessages();
  EXPECT_TRUE(owner.commands.empty());
  EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, owner.GetSafeHwnd(), nullptr));
  EXPECT_FALSE(TrackPopupMenu(menu.GetSafeHmenu(), 0, 0, 0, 0, nullptr, nullptr));
}

// The chooser's loop may run what destroys the owner: the menu ends with
// no choice, picked before the owner went or not.
TEST_F(MenuTest, AnOwnerDestroyedWhileTheMenuIsOpenEndsIt) {
  for (const bool pickFirst : {false, true}) {
    auto gone = std::make_unique<Owner>();
    bool openAfter = true, picked = true;
    SetMenuChooser([&](MenuTracking& t) {
      if (pickFirst) { EXPECT_TRUE(t.Choose(12)); }
      gone.reset();
      openAfter = t.IsOpen();
      picked = t.Choose(11);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, gone.get()), 0) << pickFirst;
    EXPECT_FALSE(openAfter);
    EXPECT_FALSE(picked);
    EXPECT_TRUE(OpenMenuWindows().empty());
  }
}

TEST_F(MenuTest, TheMouseHighlightsPicksAndDismisses) {
  SetMenuChooser([&](MenuTracking& t) {
    InjectMouseMove(owner.GetSafeHwnd(), {55, 70});  // over the second item
    EXPECT_EQ(menu.drawnSelected, (std::vector<UINT>{12}));
    InjectMouseButton(owner.GetSafeHwnd(), MouseButton::Left, true, {55, 70});
    InjectMouseButton(owner.GetSafeHwnd(), MouseButton::Left, false, {55, 70});
    EXPECT_FALSE(t.IsOpen());
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 250, 150, &owner), 12);
  SetMenuChooser([&](MenuTracking& t) {
    InjectMouseButton(owner.GetSafeHwnd(), MouseButton::Left, true, {5, 5});  // outside the menu
    EXPECT_FALSE(t.IsOpen());
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 250, 150, &owner), 0);
}

TEST(Menu, TextItemsStatesAndSubMenus) {
  Owner owner;
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 21, u"&Deep");
  HMENU top = CreatePopupMenu();
  AppendMenuW(top, MF_STRING, 1, u"&Open");
  AppendMenuW(top, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(top, MF_STRING | MF_CHECKED, 2, u"Checked");
  AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More");
  EXPECT_FALSE(AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(top), u"Self"));
  EXPECT_EQ(GetMenuItemCount(top), 4);
  EXPECT_EQ(GetMenuItemID(top, 3), static_cast<UINT>(-1));
  EXPECT_EQ(GetSubMenu(top, 3), sub);
  EXPECT_EQ(CheckMenuItem(top, 2, MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(top, 77, MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(GetMenuState(top, 21, MF_BYCOMMAND) & MF_CHECKED, 0u);

  SetMenuChooser([](MenuTracking& t) {
    auto items = t.Items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].text, u"Open");
    EXPECT_EQ(items[4].text, u"Deep");
    EXPECT_EQ(items[4].level, 1);
    EXPECT_TRUE(t.ChooseText(u"&Deep"));
  });
  EXPECT_EQ(TrackPopupMenu(top, TPM_RETURNCMD, 10, 10, 0, owner.GetSafeHwnd(), nullptr), 21);
  // The mouse opens the sub-menu beside its item and picks from it.
  SetMenuChooser([&](MenuTracking&) {
    auto windows = OpenMenuWindows();
    RECT r;
    GetWindowRect(windows[0], &r);
    const int moreY = r.bottom - 3 - 11 - 100;  // the last item, in the owner's client coordinates
    InjectMouseMove(owner.GetSafeHwnd(), {r.left - 200 + 20, moreY});
    ASSERT_EQ(OpenMenuWindows().size(), 2u);
    RECT s;
    GetWindowRect(OpenMenuWindows()[1], &s);
    InjectMouseMove(owner.GetSafeHwnd(), {s.left - 200 + 30, s.top - 100 + 10});
    InjectMouseButton(owner.GetSafeHwnd(), MouseButton::Left, false, {s.left - 200 + 30, s.top - 100 + 10});
  });
  EXPECT_EQ(TrackPopupMenu(top, TPM_RETURNCMD, 10, 10, 0, owner.GetSafeHwnd(), nullptr), 21);
  SetMenuChooser(nullptr);
  EXPECT_TRUE(DestroyMenu(top));
  EXPECT_FALSE(IsMenu(sub));  // went with its parent
}

// What runs inside the menu's loop (a page's script) may throw to a catch
// outside the menu: the menu's windows close, no menu is left open, and the
// next menu opens, takes the mouse and picks.
TEST(Menu, AThrowInsideTheMenusLoopLeavesNoMenuBehind) {
  static constexpr UINT kFail = WM_USER + 1;
  struct FailingOwner : Owner {
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
      if (msg == kFail) throw std::runtime_error("the handler failed");
      return Owner::WindowProc(msg, w, l);
    }
  } owner;
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 21, u"Deep");
  HMENU top = CreatePopupMenu();
  AppendMenuW(top, MF_STRING, 1, u"Open");
  AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More");
  // The mouse over "More" (the last item) opens its sub-menu.
  auto openSubMenu = [&] {
    RECT r;
    GetWindowRect(OpenMenuWindows().at(0), &r);
    InjectMouseMove(owner.GetSafeHwnd(), {r.left - 200 + 20, r.bottom - 3 - 11 - 100});
    return OpenMenuWindows();
  };
  std::vector<HWND> windows;
  SetMenuChooser([&](MenuTracking&) {
    windows = openSubMenu();
    SendMessageW(owner.GetSafeHwnd(), kFail, 0, 0);
  });
  EXPECT_THROW(TrackPopupMenu(top, TPM_RETURNCMD, 10, 10, 0, owner.GetSafeHwnd(), nullptr), std::runtime_error);
  ASSERT_EQ(windows.size(), 2u);
  for (HWND w : windows) EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(OpenMenuWindows().empty());
  EXPECT_FALSE(MenuTracking().IsOpen());
  EXPECT_FALSE(RouteMouseToMenu(WM_LBUTTONDOWN, {15, 15}));

  size_t openNext = 0;
  SetMenuChooser([&](MenuTracking& t) {
    openNext = openSubMenu().size();
    EXPECT_TRUE(t.Choose(21));
  });
  EXPECT_EQ(TrackPopupMenu(top, TPM_RETURNCMD, 10, 10, 0, owner.GetSafeHwnd(), nullptr), 21);
  EXPECT_EQ(openNext, 2u);
  SetMenuChooser(nullptr);
  DestroyMenu(top);
}

}  // namespace
