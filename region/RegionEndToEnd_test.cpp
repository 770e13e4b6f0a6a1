// An editor over live video of a simulated recorder, driven by the page's
// commands: the editor draws on the window's thread only, its overlay goes
// over the player's pictures, follows a stream change and a resize, stops
// with the video, and survives loads, drags and replacement while pictures
// arrive.
#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "control/KxVideoCtrl.h"
#include "platform/Compose.h"
#include "platform/Surface.h"
#include "region/EditorTestSupport.h"
#include "region/ParamVideoSlot.h"
#include "region/RegionDraw.h"
#include "sdk/KxPlayTest.h"
#include "session/SessionTestUtil.h"
#include "video/BasicVideoDlg.h"

namespace {

using namespace sessiontest;

std::atomic<int> g_draws{0};
std::atomic<bool> g_onMainThread{true};
std::thread::id g_mainThread;

// Draws a red frame round the picture and keeps what it loads.
class FrameEditor : public CParamVideo {
 public:
  FrameEditor() { m_nPageType = 19; }

 protected:
  void LoadRegions(const Json::Value& data) override { m_loads.push_back(data["n"].asInt()); }
  CString GetRegionsJson() override { return CString::FromUtf8(std::to_string(m_loads.size())); }
  void DrawRegions(HDC dc, int width, int height, int, int) override {
    if (std::this_thread::get_id() != g_mainThread) g_onMainThread = false;
    m_drawn = m_loads.size() + m_moves;  // reads what the window thread writes
    DrawBoxFrame(dc, 1, 1, width - 2, height - 2);
    ++g_draws;
  }
  void OnMouseMove(UINT, POINT p) override { m_moves += p.x; }

 private:
  std::vector<int> m_loads;
  size_t m_moves = 0;
  size_t m_drawn = 0;
};

class RegionEndToEndTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    g_mainThread = std::this_thread::get_id();
    g_draws = 0;
    g_onMainThread = true;
    AddDevice(1, 4, Parse(R"({"audio":false,
        "streams":[{"width":160,"height":120,"fps":50,"gop":5},{"width":96,"height":64,"fps":50,"gop":5}]})"));
    page = std::make_unique<PageHarness>(RECT{0, 0, 320, 240});
    deviceId = DeviceIdOf(page->Send(LoginCommand(1)));
    ASSERT_NE(0, deviceId);
    ASSERT_TRUE(WaitFor(*page, 0, 101).isObject());
    Send(R"({"MainType":62,"SubType":69,"Data":{"Paramvideo":{"videoNums":4}}})");
    Send(R"({"MainType":32,"SubType":19})");
    Send(R"({"MainType":85,"SubType":762,"Data":{"curCovert":[0],"curPreRight":[4294967295]}})");
    Send(R"({"MainType":85,"SubType":86,"Data":{"Channel":1}})");
  }
  void TearDown() override {
    page.reset();
    EXPECT_EQ(0, KxPlayTestPlayerCount());
    SessionTest::TearDown();
  }
  std::string Send(const std::string& json) {
    std::string answer = page->Send(json).value_or("<null>");
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }
  std::string Start(int channel, int stream, int id) {
    return Send(R"({"MainType":85,"SubType":6,"Data":{"Channel":)" + std::to_string(channel) + R"(,"StreamType":)" +
                std::to_string(stream) + R"(,"ID":)" + std::to_string(id) + "}}");
  }
  CParamVideo* Editor() { return page->Ctrl()->m_pParamVideo->Editor(); }
  // The pane's player puts `more` pictures into its surface.
  bool PicturesGrow(CBasicVideoDlg& pane, int more = 3) {
    const HWND surface = pane.Surface().m_hWnd;
    const std::uint64_t from = WindowChangeCount(surface);
    return PumpUntil([&] { return WindowChangeCount(surface) >= from + more; }, std::chrono::seconds(10));
  }
  // The composed control shows a red frame round the test card of a pane of
  // width x height.
  bool FrameOverVideo(int width, int height) {
    cairo_surface_t* image = ComposeWindow(page->Ctrl()->m_hWnd);
    if (!image) return false;
    cairo_surface_flush(image);
    const auto* px = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    auto at = [&](int x, int y) { return *reinterpret_cast<const std::uint32_t*>(px + y * stride + x * 4) & 0xFFFFFF; };
    const bool shown = at(width / 2, 1) == 0xFF0000u && at(1, height / 2) == 0xFF0000u &&          // top and left edges
                       at(width / 2, height / 2) != 0xFF0000u && at(width / 2, height / 4) != 0u;  // the card's bars
    cairo_surface_destroy(image);
    return shown;
  }
  void ExpectFrameOverVideo(const std::string& png, int width = 320, int height = 240) {
    EXPECT_TRUE(PumpUntil([&] { return FrameOverVideo(width, height); }, std::chrono::seconds(10)));
    EXPECT_TRUE(SaveWindowPng(page->Ctrl()->m_hWnd, png));
  }

  std::unique_ptr<PageHarness> page;
  int deviceId = 0;
  editortest::ScopedEditorRow<FrameEditor> row{19};
};

TEST_F(RegionEndToEndTest, FrameDrawnOnTheWindowThreadGoesOverVideoFollowsTheStreamAndStopsWithIt) {
  EXPECT_EQ("0", Start(1, 1, deviceId));
  CBasicVideoDlg* pane = Editor()->Pane(1);
  ASSERT_TRUE(pane->Stream().player);
  ASSERT_TRUE(PicturesGrow(*pane));
  ExpectFrameOverVideo("region-frame-sub.png");
  // Drawn once per change, not per picture.
  const int drawn = g_draws;
  ASSERT_TRUE(PicturesGrow(*pane));
  EXPECT_EQ(drawn, g_draws.load());
  // The other stream restarts the pane; the frame follows on the new player.
  const KxPlayer before = pane->Stream().player;
  EXPECT_EQ("0", Start(1, 0, deviceId));
  EXPECT_NE(before, pane->Stream().player);
  EXPECT_EQ(0, pane->Stream().streamType);
  ASSERT_TRUE(PicturesGrow(*pane));
  ExpectFrameOverVideo("region-frame-main.png");
  // A smaller editor: the overlay is recorded anew at the pane's new size.
  Editor()->MoveWindow(RECT{0, 0, 200, 150}, TRUE);
  ASSERT_TRUE(PicturesGrow(*pane));
  ExpectFrameOverVideo("region-frame-resized.png", 200, 150);
  EXPECT_TRUE(g_onMainThread);
  EXPECT_EQ("0", Send(R"({"MainType":85,"SubType":7,"Data":{"Channel":1}})"));
  EXPECT_FALSE(pane->Stream().player);
  const int after = g_draws;
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(after, g_draws.load());
}

TEST_F(RegionEndToEndTest, UnknownDeviceRegistersNothing) {
  EXPECT_EQ("0", Start(1, 1, deviceId + 100));
  EXPECT_FALSE(Editor()->Pane(1)->Stream().player);
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(0, g_draws.load());
  EXPECT_EQ(0, KxPlayTestPlayerCount());
}

TEST_F(RegionEndToEndTest, MaskedPaneStartsInTheMaskedMode) {
  Send(R"({"MainType":85,"SubType":762,"Data":{"curCovert":[2],"curPreRight":[4294967295]}})");
  EXPECT_EQ("0", Start(1, 1, deviceId));
  ASSERT_TRUE(PicturesGrow(*Editor()->Pane(1)));
  EXPECT_GT(g_draws.load(), 0);
  // Pane 1 is covert: the player hides the picture, the overlay still draws.
  EXPECT_TRUE(Editor()->Pane(1)->Stream().masked);
  EXPECT_FALSE(Editor()->Pane(0)->Stream().masked);
}

TEST_F(RegionEndToEndTest, LoadsAndDragsAtFullRateThenReplacedWhileFramesArrive) {
  Start(1, 1, deviceId);
  ASSERT_TRUE(PicturesGrow(*Editor()->Pane(1)));
  HWND editor = Editor()->m_hWnd;
  for (int i = 0; i < 200; ++i) {
    Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":19,"n":)" + std::to_string(i) + "}}");
    SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(i % 300, i % 200));
    if (i % 20 == 0) PumpMessages();
  }
  EXPECT_EQ("200", Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":19}})"));
  ASSERT_TRUE(PicturesGrow(*Editor()->Pane(1)));
  ExpectFrameOverVideo("region-frame-loaded.png");
  EXPECT_TRUE(g_onMainThread);
  // Another editor while pictures still arrive: the old one's video stops
  // before it goes.
  Send(R"({"MainType":32,"SubType":4})");
  EXPECT_EQ(kPlainEditorPageType, Editor()->m_nPageType);
  EXPECT_EQ(0, KxPlayTestPlayerCount());
}

}  // namespace
