// Window surfaces: invalidation and painting, composition of a window tree
// (z-order, hidden children, clipping), and a surface written by another
// thread while its owner paints.
#include <gtest/gtest.h>

#include <atomic>
#include <cairo.h>
#include <future>
#include <thread>

#include "platform/Drawing.h"
#include "platform/Window.h"

namespace {

using namespace std::chrono_literals;

// A window that paints itself in one colour and logs its paints.
struct Painted {
  COLORREF color;
  std::vector<std::string>* log;
  std::string name;
  HWND hwnd = nullptr;

  Painted(HWND parent, RECT r, COLORREF c, std::vector<std::string>* l, std::string n, bool visible = true)
      : color(c), log(l), name(std::move(n)) {
    WindowParams p;
    p.parent = parent;
    p.rect = r;
    p.visible = visible;
    hwnd = CreatePlatformWindow(p, [this](HWND h, UINT msg, WPARAM w, LPARAM lp) -> LRESULT {
      if (msg == WM_ERASEBKGND && log) log->push_back(name + ":erase");
      if (msg != WM_PAINT) return DefWindowProcW(h, msg, w, lp);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (log) log->push_back(name + ":paint");
      HBRUSH b = CreateSolidBrush(color);
      RECT all;
      GetClientRect(h, &all);
      FillRect(dc, &all, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    });
  }
  ~Painted() { DestroyWindow(hwnd); }
};

std::uint32_t PixelOf(cairo_surface_t* s, int x, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] &
         0xFFFFFF;
}

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

TEST(WindowPaint, InvalidateThenOnePaintAfterPostedMessages) {
  std::vector<std::string> log;
  Painted w(nullptr, {0, 0, 40, 30}, kRed, &log, "w");
  PumpMessages();
  log.clear();
  InvalidateRect(w.hwnd, nullptr, TRUE);
  InvalidateRect(w.hwnd, nullptr, FALSE);  // one paint for both
  PostMessageW(w.hwnd, WM_USER, 0, 0);
  int delivered = PumpMessages();
  EXPECT_EQ(delivered, 2);  // the posted message, then the paint
  EXPECT_EQ(log, (std::vector<std::string>{"w:erase", "w:paint"}));
  RECT r;
  EXPECT_FALSE(GetUpdateRect(w.hwnd, &r, FALSE));
  // UpdateWindow paints at once, and only when something waits.
  log.clear();
  UpdateWindow(w.hwnd);
  EXPECT_TRUE(log.empty());
  RECT part{0, 0, 5, 5};
  InvalidateRect(w.hwnd, &part, FALSE);
  UpdateWindow(w.hwnd);
  EXPECT_EQ(log, (std::vector<std::string>{"w:paint"}));
  EXPECT_EQ(PumpMessages(), 0);
}

TEST(WindowPaint, CompositionLaysChildrenOverParentsInZOrder) {
  Painted root(nullptr, {0, 0, 60, 40}, kRed, nullptr, "root");
  Painted a(root.hwnd, {10, 10, 40, 30}, kGreen, nullptr, "a");
  Painted b(root.hwnd, {30, 10, 50, 30}, kBlue, nullptr, "b");  // later: above a
  Painted hidden(root.hwnd, {0, 0, 60, 40}, kBlue, nullptr, "h", false);
  Painted grandchild(a.hwnd, {-5, -5, 100, 5}, kBlue, nullptr, "g");  // clipped to a
  PumpMessages();
  auto check = [&](std::initializer_list<std::tuple<int, int, std::uint32_t>> expect) {
    cairo_surface_t* img = ComposeWindow(root.hwnd);
    ASSERT_NE(img, nullptr);
    for (auto [x, y, px] : expect) EXPECT_EQ(PixelOf(img, x, y), px) << x << "," << y;
    cairo_surface_destroy(img);
  };
  check({{2, 2, 0xFF0000},
         {15, 20, 0x00FF00},
         {35, 20, 0x0000FF},
         {45, 20, 0x0000FF},
         {15, 12, 0x0000FF},
         {39, 12, 0x0000FF},
         {42, 12, 0x0000FF},
         {5, 12, 0xFF0000},
         {55, 35, 0xFF0000}});
  // a above b now; the grandchild still ends at a's edge.
  SetWindowZOrder(a.hwnd, HWND_TOP);
  check({{35, 20, 0x00FF00}, {45, 20, 0x0000FF}, {35, 12, 0x0000FF}, {15, 20, 0x00FF00}});
  ShowWindow(a.hwnd, SW_HIDE);
  check({{15, 20, 0xFF0000}, {15, 12, 0xFF0000}, {35, 20, 0x0000FF}});
}

TEST(WindowPaint, MoveAndShowRepaint) {
  std::vector<std::string> log;
  Painted root(nullptr, {0, 0, 60, 40}, kRed, nullptr, "root");
  Painted child(root.hwnd, {0, 0, 10, 10}, kGreen, &log, "c", false);
  PumpMessages();
  EXPECT_TRUE(log.empty());  // hidden windows are painted when shown
  ShowWindow(child.hwnd, SW_SHOW);
  PumpMessages();
  EXPECT_EQ(log.back(), "c:paint");
  log.clear();
  MoveWindow(child.hwnd, 5, 5, 20, 20, TRUE);
  PumpMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"c:erase", "c:paint"}));
  log.clear();
  MoveWindow(child.hwnd, 8, 8, 20, 20, TRUE);  // same size: the pixels move with it
  PumpMessages();
  EXPECT_TRUE(log.empty());
  cairo_surface_t* img = ComposeWindow(root.hwnd);
  EXPECT_EQ(PixelOf(img, 27, 27), 0x00FF00u);
  EXPECT_EQ(PixelOf(img, 7, 7), 0xFF0000u);
  cairo_surface_destroy(img);
}

TEST(WindowPaint, EraseFillsWithTheWindowBackground) {
  WindowParams p;
  p.rect = {0, 0, 8, 8};
  HWND w = CreatePlatformWindow(p, nullptr);  // default handling only
  SetWindowBackground(w, kBlue);
  PumpMessages();
  InvalidateRect(w, nullptr, TRUE);
  PumpMessages();
  cairo_surface_t* img = ComposeWindow(w);
  EXPECT_EQ(PixelOf(img, 4, 4), 0x0000FFu);
  cairo_surface_destroy(img);
  DestroyWindow(w);
}

void Fill(WindowPicture& picture, std::uint32_t value) {
  for (int y = 0; y < picture.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(picture.Data() + y * picture.Stride());
    std::fill(row, row + picture.Width(), value);
  }
}

// A picture made elsewhere goes in whole by a swap, and the window's former
// pixels come back for the next one; a window of another size (or none)
// keeps what it shows. Reading a size never waits for the surface lock.
TEST(WindowPaint, APictureIsHandedOverWholeAndSizesAreReadWithoutTheSurfaceLock) {
  Painted w(nullptr, {0, 0, 8, 6}, kRed, nullptr, "w");
  PumpMessages();
  WindowPicture picture;
  ASSERT_TRUE(picture.Ensure(8, 6));
  Fill(picture, 0x00FF00u);
  const std::uint64_t changes = WindowChangeCount(w.hwnd);
  ASSERT_TRUE(picture.Present(w.hwnd));
  EXPECT_GT(WindowChangeCount(w.hwnd), changes);
  cairo_surface_t* img = ComposeWindow(w.hwnd);
  EXPECT_EQ(PixelOf(img, 7, 5), 0x00FF00u);
  cairo_surface_destroy(img);
  ASSERT_EQ(8, picture.Width());
  EXPECT_EQ(0xFF0000u, *reinterpret_cast<std::uint32_t*>(picture.Data()) & 0xFFFFFF) << "the painted pixels come back";

  Fill(picture, 0x0000FFu);
  MoveWindow(w.hwnd, 0, 0, 10, 6, FALSE);
  EXPECT_FALSE(picture.Present(w.hwnd)) << "drawn for the old size";
  EXPECT_FALSE(picture.Present(nullptr));
  EXPECT_EQ(0x0000FFu, *reinterpret_cast<std::uint32_t*>(picture.Data()) & 0xFFFFFF) << "kept for the next try";

  WindowPixels held(w.hwnd);
  auto width = std::async(std::launch::async, [&] {
    RECT r{};
    GetClientRect(w.hwnd, &r);
    return r.right;
  });
  ASSERT_EQ(std::future_status::ready, width.wait_for(10s)) << "GetClientRect waited for the surface lock";
  EXPECT_EQ(10, width.get());
}

// A player-like thread hands whole pictures over (every pixel one value)
// while the owner paints a child and composes: every composed image holds
// whole pictures only, and the run is clean under ThreadSanitizer.
TEST(WindowPaint, AnotherThreadHandsWholePicturesOverWhileTheOwnerPaints) {
  Painted root(nullptr, {0, 0, 64, 48}, kRed, nullptr, "root");
  Painted video(root.hwnd, {0, 0, 64, 32}, kGreen, nullptr, "video");
  Painted bar(root.hwnd, {0, 32, 64, 48}, kBlue, nullptr, "bar");
  PumpMessages();
  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  std::thread player([&] {
    WindowPicture picture;
    for (std::uint32_t n = 1; !stop; ++n) {
      RECT r{};
      if (!GetClientRect(video.hwnd, &r) || !picture.Ensure(r.right, r.bottom)) continue;
      Fill(picture, (n * 0x010203u) & 0xFFFFFF);
      if (picture.Present(video.hwnd)) ++frames;
    }
  });
  const std::uint64_t before = DisplayChangeCount();
  for (int i = 0; i < 50 || frames < 10; ++i) {
    InvalidateRect(bar.hwnd, nullptr, TRUE);
    PumpMessages();
    cairo_surface_t* img = ComposeWindow(root.hwnd);
    const std::uint32_t first = PixelOf(img, 0, 0);
    for (int y = 0; y < 32; y += 3)
      for (int x = 0; x < 64; x += 5) ASSERT_EQ(PixelOf(img, x, y), first) << "torn frame at " << x << "," << y;
    EXPECT_EQ(PixelOf(img, 10, 40), 0x0000FFu);
    cairo_surface_destroy(img);
  }
  stop = true;
  player.join();
  EXPECT_GT(DisplayChangeCount(), before);
}

TEST(WindowPaint, CopyToWindowScalesABitmapIn) {
  Painted w(nullptr, {0, 0, 20, 10}, kRed, nullptr, "w");
  PumpMessages();
  HBITMAP frame = CreateBitmap32(4, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, frame);
  RECT all{0, 0, 4, 2};
  HBRUSH green = CreateSolidBrush(kGreen);
  FillRect(dc, &all, green);
  const std::uint64_t changes = WindowChangeCount(w.hwnd);
  EXPECT_TRUE(CopyToWindow(w.hwnd, frame));
  EXPECT_GT(WindowChangeCount(w.hwnd), changes);
  cairo_surface_t* img = ComposeWindow(w.hwnd);
  EXPECT_EQ(PixelOf(img, 19, 9), 0x00FF00u);
  cairo_surface_destroy(img);
  EXPECT_FALSE(CopyToWindow(nullptr, frame));
  DeleteDC(dc);
  DeleteObject(frame);
  DeleteObject(green);
}

}  // namespace

namespace {

// A display that redraws only where windows changed composes only that part:
// the rest of its image keeps what it held.
TEST(WindowPaint, ComposingAPartLeavesTheRestOfTheImage) {
  Painted root(nullptr, {0, 0, 40, 30}, kRed, nullptr, "root");
  Painted child(root.hwnd, {20, 10, 30, 20}, kGreen, nullptr, "child");
  PumpMessages();
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
  cairo_t* cr = cairo_create(img);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_TRUE(ComposeWindowPartInto(root.hwnd, img, RECT{15, 5, 25, 15}));
  EXPECT_EQ(PixelOf(img, 16, 6), 0xFF0000u);   // the root, inside the part
  EXPECT_EQ(PixelOf(img, 22, 12), 0x00FF00u);  // the child, inside the part
  EXPECT_EQ(PixelOf(img, 27, 12), 0x0000FFu);  // the child, outside: untouched
  EXPECT_EQ(PixelOf(img, 2, 2), 0x0000FFu);
  cairo_surface_destroy(img);
}

}  // namespace
