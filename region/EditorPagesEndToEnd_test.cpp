// The perimeter-zone and on-screen-display editors through the page: kxhost
// logs in to the built-in recorder, creates the editor over live video at
// 704 x 576, clicks and drags with its mouse steps and saves screenshots,
// which the tests read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/Json.h"
#include "common/MathUtil.h"
#include "platform/Bitmap.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/Picture.h"
#include "region/OsdDateTime.h"
#include "testing/Kxhost.h"

namespace {

namespace fs = std::filesystem;

std::string SourceDir() { return fs::path(__FILE__).parent_path().parent_path().string(); }

Json::Value J(const std::string& line) {
  Json::Value v;
  JsonParse(line, v);
  return v;
}

// A screenshot read back; colours as 0xRRGGBB.
class Shot {
 public:
  explicit Shot(const std::string& path) : m_bitmap(LoadPictureFile(path)) {}
  ~Shot() {
    if (m_bitmap) DeleteObject(m_bitmap);
  }
  explicit operator bool() const { return m_bitmap != nullptr; }
  std::uint32_t At(int x, int y) const { return BitmapPixels(m_bitmap).At(x, y) & 0xFFFFFF; }
  // Pixels in the box (right and bottom excluded) for which `match` holds.
  int Count(RECT box, const std::function<bool(std::uint32_t)>& match) const {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) n += match(At(x, y));
    return n;
  }
  // How many red pixels follow one another on row y from the first red one
  // at or right of x.
  int RedRun(int x, int y) const;

 private:
  HBITMAP m_bitmap;
};

bool Cyan(std::uint32_t c) { return (c >> 16 & 0xFF) < 0x60 && (c >> 8 & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0; }
bool Red(std::uint32_t c) { return (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) < 0x60 && (c & 0xFF) < 0x60; }
bool White(std::uint32_t c) { return c == 0xFFFFFF; }

int Shot::RedRun(int x, int y) const {
  while (x < 704 && !Red(At(x, y))) ++x;
  int n = 0;
  while (x + n < 704 && Red(At(x + n, y))) ++n;
  return n;
}

class EditorPage : public ::testing::Test {
 protected:
  void SetUp() override {
    shots = fs::temp_directory_path() / ("kx-editor-shots-" + std::to_string(::getpid()));
    fs::create_directories(shots);
    // A camera of device kind 2: saves of the zones report "CanBeSaveRect".
    profiles = shots / "camera.json";
    std::ofstream(profiles) << R"({"address":"10.7.7.8","port":9000,"name":"editor camera","channels":1,)"
                            << R"("kind":2,"accounts":[{"user":"admin","password":"pw","admin":true}]})";
    started = host.Start(profiles.string(), {"--size", "704x576"},
                         {"LSAN_OPTIONS=suppressions=" + SourceDir() + "/shell/lsan.supp"});
    if (!started) return;
    host.Send(R"({"MainType":3,"Data":{"IP":"10.7.7.8","Port":9000,"UserName":"admin","Password":"pw","Lan":1}})");
    host.Send(R"({"host":"let","name":"id","from":"answer","path":"Data.DeviceID"})");
    host.Send(R"({"host":"wait","match":{"MainType":0,"SubType":101}})");
  }
  void TearDown() override {
    if (started) { EXPECT_EQ(host.Exit(), 0); }
    // KX_KEEP_SHOTS keeps the pictures to look at.
    if (!HasFailure() && !std::getenv("KX_KEEP_SHOTS")) fs::remove_all(shots);
  }
  // The editor of a request type over live video on pane 0.
  void OpenEditor(int requestType) {
    host.Send(R"({"MainType":32,"SubType":)" + std::to_string(requestType) + R"(,"Data":{"ID":"$id"}})");
    host.Send(R"({"MainType":85,"SubType":86,"Data":{"Channel":0}})");
    host.Send(R"({"MainType":85,"SubType":6,"Data":{"StreamType":1,"Channel":0,"ID":"$id"}})");
    host.Send(R"({"host":"sleep","ms":600})");
  }
  void Mouse(const char* action, int x, int y, const char* keys = nullptr) {
    std::string line = std::string(R"({"host":"mouse","action":")") + action + R"(","x":)" + std::to_string(x) +
                       R"(,"y":)" + std::to_string(y);
    if (keys) line += std::string(R"(,"keys":[")") + keys + R"("])";
    host.Send(line + "}");
  }
  void Click(int x, int y) {
    Mouse("move", x, y);
    Mouse("click", x, y);
  }
  void Drag(POINT from, POINT to, const char* keys = nullptr) {
    Mouse("move", from.x, from.y);
    Mouse("down", from.x, from.y, keys);
    Mouse("move", (from.x + to.x) / 2, (from.y + to.y) / 2, keys);
    Mouse("move", to.x, to.y, keys);
    Mouse("up", to.x, to.y, keys);
  }
  // A screenshot after the next pictures were drawn; the editor's answer
  // that follows tells that kxhost has written it.
  std::string Screenshot(const std::string& name, int pageType) {
    const std::string path = (shots / name).string();
    host.Send(R"({"host":"sleep","ms":300})");
    host.Send(R"({"host":"screenshot","path":")" + path + R"("})");
    Regions(pageType);
    return path;
  }
  // The editor's answer to 85/34 ("Code" and "Data").
  Json::Value Regions(int pageType) {
    host.Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":)" + std::to_string(pageType) + "}}");
    const Json::Value line = J(host.LineWith(pageType == 3 ? "ChnNamePos_X" : "RuleLine"));
    return J(line["answer"].asString());
  }

  Kxhost host;
  bool started = false;
  fs::path shots;
  fs::path profiles;
};

TEST_F(EditorPage, PerimeterZoneArrowsByTypeAndWinding) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(10);
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":10,"RuleNum":0,"MultiRuleType":[0]}})");
  for (POINT p : {POINT{100, 100}, {300, 100}, {300, 300}, {100, 300}}) Click(p.x, p.y);
  // The top edge's middle is (200, 100): its inner mark (200, 130), its outer (200, 70).
  const RECT in{190, 112, 211, 135}, out{190, 65, 211, 88};
  const struct {
    int type;
    bool inward, outward;
  } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}};
  for (const auto& c : cases) {
    host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":10,"MultiRuleType":[)" + std::to_string(c.type) +
              "]}}");
    Shot shot(Screenshot("zone-type" + std::to_string(c.type) + ".png", 10));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot.Count(in, Cyan) > 5, c.inward) << "type " << c.type;
    EXPECT_EQ(shot.Count(out, Cyan) > 5, c.outward) << "type " << c.type;
  }
  const Json::Value saved = Regions(10)["Data"];
  EXPECT_EQ(saved["RuleLine"][0], J(R"({"x1":100,"y1":100,"x2":300,"y2":100})"));
  EXPECT_EQ(saved["RuleLine"][1], J(R"({"x1":300,"y1":300,"x2":100,"y2":300})"));

  // Counter-clockwise clicks: type 0 points out.
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":10,"RuleLine":[],"MultiRuleType":[0]}})");
  for (POINT p : {POINT{100, 100}, {100, 300}, {300, 300}, {300, 100}}) Click(p.x, p.y);
  Shot ccw(Screenshot("zone-counter-clockwise.png", 10));
  ASSERT_TRUE(ccw);
  EXPECT_LE(ccw.Count(in, Cyan), 5);
  EXPECT_GT(ccw.Count(out, Cyan), 5);
}

TEST_F(EditorPage, PerimeterZoneRefusesASelfCrossingOutline) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(10);
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":10,"RuleNum":0,"DeviceID":"$id"}})");
  for (POINT p : {POINT{10, 10}, {100, 100}, {100, 10}, {10, 100}}) Click(p.x, p.y);
  Shot shot(Screenshot("zone-refused.png", 10));
  ASSERT_TRUE(shot);
  // The two lines of the error text on their opaque background at the release point.
  EXPECT_GT(shot.Count(RECT{10, 100, 130, 115}, White), 100);
  EXPECT_GT(shot.Count(RECT{10, 115, 130, 140}, White), 100);
  const Json::Value saved = Regions(10)["Data"];
  EXPECT_EQ(saved["RuleLine"][0], J(R"({"x1":10,"y1":10,"x2":100,"y2":100})")) << "three corners kept";
  EXPECT_EQ(saved["RuleLine"][1], J(R"({"x1":100,"y1":10,"x2":0,"y2":0})")) << "the fourth corner is gone";
  EXPECT_EQ(saved["CanBeSaveRect"].asInt(), 0);
}

TEST_F(EditorPage, PerimeterZoneSelectedByTheLoadIsTheOneDragged) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(10);
  // kxhost reads one line per command.
  host.Send(std::string(R"({"MainType":85,"SubType":35,"Data":{"PageType":10,"Select":[0,0,1],"RuleLine":[)") +
            R"({"x1":20,"y1":20,"x2":80,"y2":20},{"x1":80,"y1":80,"x2":20,"y2":80},{},{},)" +
            R"({"x1":400,"y1":300,"x2":600,"y2":300},{"x1":600,"y1":450,"x2":400,"y2":450}]}})");
  Screenshot("zone-selected-before.png", 10);
  Drag({500, 375}, {520, 385});
  Shot shot(Screenshot("zone-selected-dragged.png", 10));
  const Json::Value saved = Regions(10)["Data"];
  EXPECT_EQ(saved["RuleLine"][4], J(R"({"x1":420,"y1":310,"x2":620,"y2":310})"));
  EXPECT_EQ(saved["RuleLine"][0], J(R"({"x1":20,"y1":20,"x2":80,"y2":20})")) << "zone 0 stays";
}

// The width the date item's text takes in the editor's font at 704 x 576.
int DateTextWidth(const std::u16string& text) {
  HBITMAP bitmap = CreateBitmap32(8, 8);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  HFONT font = CreateFontW(RoundByTenths(16.0), 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0x20, u"Arial");
  SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  DeleteDC(dc);
  DeleteObject(font);
  DeleteObject(bitmap);
  return size.cx;
}

TEST_F(EditorPage, OsdItemsOverLiveVideo) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(3);
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":3,"ChnName":"Gate","ChnNamePos_X":100,
      "ChnNamePos_Y":100,"DateTimePos_X":300,"DateTimePos_Y":40,"DateMode":1,"TimeMode":0,"Overlap":false,
      "WaterMark":true,"WaterMaskPosX":500,"WaterMaskPosY":400,"watermarkString":""}})");
  Shot first(Screenshot("osd-loaded.png", 3));
  ASSERT_TRUE(first);
  EXPECT_TRUE(Red(first.At(100, 100))) << std::hex << first.At(100, 100);
  EXPECT_TRUE(Red(first.At(300, 40))) << std::hex << first.At(300, 40);
  // The date item's frame is as wide as the date text of any picture time.
  const int width = DateTextWidth(OsdDateTimeText(1797206400ULL * 1000000, 1, 0, {}));
  EXPECT_TRUE(Red(first.At(300 + width - 1, 42)));
  EXPECT_FALSE(Red(first.At(300 + width + 1, 42)));
  // The empty watermark's frame is 3 pixels wide, the others' 1.
  EXPECT_EQ(first.RedRun(495, 408), 3);
  EXPECT_EQ(first.RedRun(96, 104), 1);
  const Json::Value loaded = Regions(3)["Data"];
  EXPECT_EQ(loaded["DateTimePos_X"].asInt(), 300);

  // A drag of item 1 moves its frame, and the answer follows the next picture.
  Drag({105, 105}, {155, 125});
  Shot moved(Screenshot("osd-dragged.png", 3));
  EXPECT_TRUE(Red(moved.At(150, 120)));
  Json::Value now = Regions(3)["Data"];
  EXPECT_EQ(now["ChnNamePos_X"].asInt(), 150);
  EXPECT_EQ(now["ChnNamePos_Y"].asInt(), 120);
  // With Ctrl held nothing moves.
  Drag({155, 125}, {255, 225}, "ctrl");
  Screenshot("osd-ctrl.png", 3);
  now = Regions(3)["Data"];
  EXPECT_EQ(now["ChnNamePos_X"].asInt(), 150);
  // Overlap off: dragged into item 2 from the left, it ends beside it.
  Mouse("move", 152, 122);
  Mouse("down", 152, 122);
  Mouse("move", 152, 42);
  Mouse("move", 292, 42);
  Mouse("move", 293, 42);
  Mouse("up", 293, 42);
  Shot beside(Screenshot("osd-beside.png", 3));
  now = Regions(3)["Data"];
  EXPECT_EQ(now["ChnNamePos_Y"].asInt(), 40);
  EXPECT_LT(now["ChnNamePos_X"].asInt(), 280) << "pushed off to the left of item 2";
  EXPECT_TRUE(Red(beside.At(300, 40))) << "item 2 where it was";
}

// The date item drawn on every picture while the page restarts the pane and
// drags items: no deadlock, and the sanitizers of their builds stay quiet
// (kxhost's exit code).
TEST_F(EditorPage, OsdDateDrawnWhileThePaneRestartsAndItemsMove) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(3);
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":3,"ChnNamePos_X":100,"ChnNamePos_Y":100,
      "DateTimePos_X":300,"DateTimePos_Y":40,"Overlap":false}})");
  for (int i = 0; i < 25; ++i) {
    host.Send(R"({"MainType":85,"SubType":7,"Data":{"Channel":0}})");
    host.Send(R"({"MainType":85,"SubType":6,"Data":{"StreamType":)" + std::to_string(i % 2) +
              R"(,"Channel":0,"ID":"$id"}})");
    host.Send(R"({"MainType":85,"SubType":86,"Data":{"Channel":0}})");
    Drag({302, 42}, {302 + (i % 5) * 10, 42 + (i % 3) * 10});
    host.Send(R"({"host":"sleep","ms":20})");
  }
  const Json::Value now = Regions(3)["Data"];
  EXPECT_TRUE(now.isMember("DateTimePos_X"));
}

}  // namespace
