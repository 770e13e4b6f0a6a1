// The time line's painting, read back as pixels of its composed window: bars
// of each record type where their times and rows are, markers, the scale,
// the selected row, the hover label, and the YUX edition's own look.
#include "video/Timeline.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/Json.h"
#include "platform/Drawing.h"
#include "platform/Window.h"
#include "testing/JsonTestSupport.h"

namespace {

const char16_t* g_edition = u"";
bool IsEdition(const char16_t* name) { return std::u16string_view(name) == g_edition; }

// The page's usual settings: four record types in red, green, blue and orange.
constexpr const char* kConfig = R"({"selColor":{"g":128},"curtimecolor":{"b":255},"blankLeftWidth":100,
    "dataTypeArr":[1,2,4,8],
    "dataTypeColorArr":[{"r":255},{"g":255},{"b":255},{"r":255,"g":128}]})";
// A day on four channels: a type on each row.
constexpr const char* kRecords = R"({
    "1":[{"chn":0,"Begin":{"Hour":6},"End":{"Hour":12}}],
    "2":[{"chn":1,"Begin":{"Hour":12},"End":{"Hour":18}}],
    "4":[{"chn":2,"Begin":{"Hour":0},"End":{"Hour":4}}],
    "8":[{"chn":3,"Begin":{"Hour":20},"End":{"Hour":24}}]})";

constexpr std::uint32_t Rgb(int r, int g, int b) { return static_cast<std::uint32_t>(r << 16 | g << 8 | b); }

class TimelinePaint : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowParams p;
    p.rect = {0, 0, 850, 150};
    parent = CreatePlatformWindow(p, nullptr);
  }
  void TearDown() override {
    timeline.reset();
    DestroyWindow(parent);
    g_edition = u"";
  }
  void Create(const char16_t* edition) {
    g_edition = edition;
    timeline = std::make_unique<CTimeline>(IsEdition);
    ASSERT_EQ(timeline->CreateTimeline(Parse(kConfig), parent), 0);
    timeline->SetRecordData(ReadRecordSegments(Parse(kRecords)));
  }
  // The window as the screen shows it, 0x00RRGGBB per pixel.
  void Shoot() {
    PumpMessages();
    shot.reset(ComposeWindow(parent));
    ASSERT_TRUE(shot);
  }
  std::uint32_t At(int x, int y) const {
    auto* row = cairo_image_surface_get_data(shot.get()) + y * cairo_image_surface_get_stride(shot.get());
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // Whether some pixel of the box has the colour (wide pens may fall on
  // either side of their line).
  bool AnyIs(RECT box, std::uint32_t color) const {
    return Any(box, [color](int r, int g, int b) { return Rgb(r, g, b) == color; });
  }
  // Whether some pixel of the box satisfies `pred`.
  bool Any(RECT box, const std::function<bool(int r, int g, int b)>& pred) const {
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        const std::uint32_t p = At(x, y);
        if (pred(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF)) return true;
      }
    return false;
  }

  HWND parent = nullptr;
  std::unique_ptr<CTimeline> timeline;
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> shot{nullptr, cairo_surface_destroy};
};

// With a 100-pixel left blank on 850 pixels the drawing area is 720 wide
// from x 100: a tick is two hours, 60 pixels; rows are 30 pixels from y 20.
constexpr int X(int hour) { return 100 + hour * 30; }
constexpr int Y(int row) { return 20 + row * 30 + 15; }

TEST_F(TimelinePaint, BarsOfEachTypeWhereTheyBelong) {
  Create(u"");
  Shoot();
  EXPECT_EQ(At(X(9), Y(0)), 0xFF0000u);   // type 1, row 0, 06:00-12:00
  EXPECT_EQ(At(X(15), Y(1)), 0x00FF00u);  // type 2, row 1, 12:00-18:00
  EXPECT_EQ(At(X(2), Y(2)), 0x0000FFu);   // type 4, row 2, 00:00-04:00
  EXPECT_EQ(At(X(22), Y(3)), 0xFF8000u);  // type 8, row 3, 20:00-24:00
  EXPECT_EQ(At(X(6) + 1, Y(0)), 0xFF0000u);
  EXPECT_EQ(At(X(6) - 1, Y(0)), 0xFFFFFFu);  // before it starts
  EXPECT_EQ(At(X(12) + 1, Y(0)), 0xFFFFFFu);
  EXPECT_EQ(At(X(15), Y(0)), 0xFFFFFFu);  // other rows stay empty
  EXPECT_EQ(At(0, 75), 0x000000u);        // the border
  EXPECT_EQ(At(X(0), 17), 0x000000u);     // a tick of the scale
  EXPECT_EQ(At(X(1), 17), 0xFFFFFFu);     // between ticks

  // Zoomed in about 12:00 on row 1, two hours a tick become one.
  timeline->SetTypeColors(2, RGB(0, 0, 128));
  timeline->Zoom(0);
  Shoot();
  EXPECT_EQ(timeline->View().zoomLevel, 1);
  EXPECT_EQ(At(X(12) + 2, Y(1)), 0x000080u);  // 12:00 stays in the middle
  EXPECT_EQ(At(X(12) - 2, Y(1)), 0xFFFFFFu);
}

TEST_F(TimelinePaint, MarkersClickLineAndSelectedRow) {
  Create(u"");
  ASSERT_TRUE(timeline->SetCurrentTime(15, 0, 0, 0));
  ASSERT_TRUE(timeline->SetCurrentTime(3, 0, 0, 3));
  timeline->SelectChannel(true, 1);
  Shoot();
  EXPECT_EQ(At(X(15), Y(0)), 0xFF0000u);  // marker 0 over row 0 only
  EXPECT_EQ(At(X(15), Y(2)), 0xFFFFFFu);
  EXPECT_EQ(At(X(3), Y(3)), 0xFF0000u);
  // The selected row's two lines in the selection colour, across the width.
  EXPECT_TRUE(AnyIs({10, 48, 11, 51}, 0x008000u));
  EXPECT_TRUE(AnyIs({840, 78, 841, 81}, 0x008000u));
  EXPECT_EQ(At(10, 109), 0x000000u);  // another row line, in the scale colour

  // A marker whose time is off screen is hidden.
  timeline->Zoom(0);
  timeline->Zoom(0);
  ASSERT_TRUE(timeline->SetCurrentTime(23, 0, 0, 0));
  EXPECT_FALSE(timeline->Markers()[0].shown);
  EXPECT_FALSE(timeline->SetCurrentTime(1, 0, 0, 4));  // no fifth marker
}

TEST_F(TimelinePaint, HoverLabelFollowsTheMouse) {
  Create(u"");
  InjectMouseMove(parent, {X(12), 80});
  Shoot();
  auto blue = [](int r, int g, int b) { return b > 200 && r < 90 && g < 90; };
  EXPECT_TRUE(Any({X(12) - 24, 2, X(12) + 24, 20}, blue));
  EXPECT_FALSE(Any({X(6) - 24, 2, X(6) + 24, 20}, blue));
  // Over the 12:00 tick its label gives way to the hover label; the labels
  // beside it and the tick stay.
  auto black = [](int r, int g, int b) { return r + g + b < 150; };
  EXPECT_FALSE(Any({X(12) - 24, 2, X(12) + 24, 14}, black));
  EXPECT_TRUE(Any({X(10) - 14, 2, X(10) + 14, 14}, black));
  EXPECT_TRUE(Any({X(14) - 14, 2, X(14) + 14, 14}, black));
  EXPECT_EQ(At(X(12), 17), 0x000000u);
}

TEST_F(TimelinePaint, YuxEditionDrawsItsOwnScaleAndChannelLabels) {
  Create(u"YUX");
  timeline->SelectChannel(true, 1);
  Shoot();
  const std::uint32_t blue = Rgb(0, 45, 98);
  EXPECT_TRUE(AnyIs({X(0) - 1, 18, X(0) + 2, 19}, blue));  // a tick, two pixels wide
  EXPECT_TRUE(AnyIs({X(0) + 1, 18, X(0) + 2, 19}, blue) || AnyIs({X(0) - 1, 18, X(0), 19}, blue));
  // Inset row lines, the frame's vertical lines; no selection lines.
  EXPECT_EQ(At(5, 49), 0xFFFFFFu);
  EXPECT_TRUE(AnyIs({400, 48, 401, 51}, blue));
  EXPECT_FALSE(AnyIs({0, 40, 850, 90}, 0x008000u));
  EXPECT_TRUE(AnyIs({9, 60, 12, 61}, blue));
  EXPECT_TRUE(AnyIs({89, 60, 92, 61}, blue));
  EXPECT_TRUE(AnyIs({838, 60, 842, 61}, blue));
  // "Window02" in red beside the selected row, "Window01" in grey.
  auto red = [](int r, int g, int b) { return r > 180 && g < 100 && b < 100; };
  auto grey = [](int r, int g, int b) { return r == g && g == b && r > 60 && r < 200; };
  EXPECT_TRUE(Any({20, 55, 90, 80}, red));
  EXPECT_FALSE(Any({20, 25, 90, 50}, red));
  EXPECT_TRUE(Any({20, 25, 90, 50}, grey));
}

TEST_F(TimelinePaint, TooNarrowForATickDrawsOnlyTheBackground) {
  Create(u"");
  timeline->MoveWindow({0, 0, 140, 150});  // a drawing area of 10 pixels
  ASSERT_TRUE(timeline->SetCurrentTime(12, 0, 0, 0));
  timeline->Zoom(0);
  InjectMouseButton(parent, MouseButton::Left, true, {100, 60});
  InjectMouseMove(parent, {120, 60});
  InjectMouseButton(parent, MouseButton::Left, false, {120, 60});
  Shoot();
  EXPECT_EQ(At(100, 60), 0xFFFFFFu);
  EXPECT_EQ(At(0, 60), 0x000000u);
}

}  // namespace
