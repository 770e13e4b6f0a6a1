// Full screen of the plain editor through kxhost: a double click makes it a
// topmost window over the whole screen, Escape or a second double click
// puts it back.
#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/Kxhost.h"

namespace {

constexpr std::uint32_t kDesktop = 0x203040;

// The pixel of a PNG, and its size; a picture that did not load reads as
// 0 x 0 and black, so that its checks fail rather than the test program.
struct Png {
  explicit Png(const std::string& path) : image(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Png() { cairo_surface_destroy(image); }
  bool Loaded() const { return cairo_surface_status(image) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return Loaded() ? cairo_image_surface_get_width(image) : 0; }
  int Height() const { return Loaded() ? cairo_image_surface_get_height(image) : 0; }
  std::uint32_t At(int x, int y) const {
    if (!Loaded() || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    cairo_surface_flush(image);
    const auto* px = cairo_image_surface_get_data(image);
    return *reinterpret_cast<const std::uint32_t*>(px + y * cairo_image_surface_get_stride(image) + x * 4) & 0xFFFFFF;
  }
  cairo_surface_t* image;
};

// In a folder of this process: test programs running side by side must not
// read each other's pictures half written.
std::string FullScreenShot(Kxhost& host, const std::string& name) {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() / ("kx-fullscreen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  const std::string path = (folder / ("region-fullscreen-" + name + ".png")).string();
  host.Send(R"({"host":"screenshot","screen":true,"path":")" + path + R"("})");
  host.Send(R"({"host":"pointer"})");
  EXPECT_NE("", host.LineWith("\"pointer\""));
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  return path;
}

TEST(FullScreenKxhost, DoubleClickAndEscapeOnThePlainEditorOnly) {
  struct Case {
    const char* name;
    int request;
    bool allowed;
    bool full;
  } cases[] = {{"plain editor, allowed", 4, true, true},
               {"plain editor, not allowed", 4, false, false},
               {"another class", 6, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kxhost host;
    ASSERT_TRUE(host.Start("", {"--size", "320x240", "--screen", "800x600", "--origin", "40,30"}));
    host.Send(R"({"MainType":32,"SubType":)" + std::to_string(c.request) + "}");
    if (c.allowed) host.Send(R"({"MainType":132,"Data":{"bSupportFull":true}})");
    host.Send(R"({"MainType":85,"SubType":86,"Data":{"Channel":0}})");
    Png before(FullScreenShot(host, "before"));
    host.Send(R"({"host":"mouse","action":"dblclick","x":100,"y":100})");
    Png during(FullScreenShot(host, "during-" + std::to_string(c.request) + (c.allowed ? "-allowed" : "")));
    // Escape, and for the other classes a second double click.
    host.Send(R"({"host":"key","vk":27})");
    host.Send(R"({"host":"key","vk":27,"release":true})");
    Png after(FullScreenShot(host, "after"));
    ASSERT_EQ(0, host.Exit());
    ASSERT_EQ(800, during.Width());
    ASSERT_EQ(600, during.Height());
    EXPECT_EQ(kDesktop, before.At(5, 5));
    EXPECT_NE(kDesktop, before.At(100, 100));  // the control at (40, 30)
    EXPECT_EQ(c.full ? 0u : kDesktop, during.At(5, 5));
    EXPECT_EQ(c.full ? 0u : kDesktop, during.At(799, 599));
    EXPECT_EQ(kDesktop, after.At(5, 5));
    EXPECT_EQ(kDesktop, after.At(365, 275));  // past the control's corner
  }
}

}  // namespace
