// Panes that come and go while their streams run: the loading picture,
// callbacks for deleted panes, deleting panes mid-stream.
#include <cairo.h>

#include <fstream>
#include <iterator>

#include "common/Base64.h"
#include "platform/Bitmap.h"
#include "platform/Picture.h"
#include "platform/Surface.h"
#include "video/PaneTestSupport.h"

namespace {

using namespace panetest;

// A picture file of one colour, as base64.
std::string PictureOfColour(std::uint32_t argb) {
  HBITMAP bitmap = CreateBitmap32(32, 24);
  {
    BitmapPixels pixels(bitmap);
    for (int y = 0; y < pixels.Height(); ++y)
      for (int x = 0; x < pixels.Width(); ++x)
        reinterpret_cast<std::uint32_t*>(pixels.Data() + y * pixels.Stride())[x] = argb;
  }
  const std::string path = testing::TempDir() + "/loading.png";
  EXPECT_TRUE(SaveBitmapPng(bitmap, path));
  DeleteObject(bitmap);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Base64Encode(bytes.data(), bytes.size());
}

// The centre of a window's surface as 0x00RRGGBB.
std::uint32_t Centre(HWND window) {
  WindowPixels pixels(window);
  pixels.KeepUnchanged();
  if (!pixels) return 0xFFFFFFFF;
  return reinterpret_cast<std::uint32_t*>(pixels.Data() + pixels.Height() / 2 * pixels.Stride())[pixels.Width() / 2] &
         0xFFFFFF;
}

TEST_F(PaneTest, TheLoadingPictureShowsUntilVideoComes) {
  CBasicVideoDlg& pane = NewPane(0);
  pane.m_loading.wanted = 1;
  pane.m_loading.picture = PictureOfColour(0xFFFF0000);
  pane.m_stream.cushionDepth = 600;  // video waits a while
  CBasicVideoDlg& plain = NewPane(1);
  plain.m_stream.cushionDepth = 600;
  // While connecting (a quick device may report streaming in the same
  // breath, so the status is posted here by hand).
  PostMessageW(pane.m_hWnd, WM_PANE_STATUS, KXNET_PREVIEW_CONNECTING, 0);
  ASSERT_TRUE(PumpUntil([&] { return Centre(pane.m_showStatic.m_hWnd) == 0xFF0000; }, std::chrono::seconds(5)))
      << "the loading picture";
  EXPECT_TRUE(pane.m_loading.shown);
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  ASSERT_EQ(0, plain.StartLive(deviceId, 0));
  ASSERT_TRUE(Shown(pane, 5));
  EXPECT_FALSE(pane.m_loading.shown);
  EXPECT_EQ(0, pane.m_showStatic.m_nPicState);
  // The pane as the screen shows it: video, not the loading picture.
  cairo_surface_t* shot = ComposeWindow(pane.m_hWnd);
  ASSERT_NE(nullptr, shot);
  cairo_surface_write_to_png(shot, (testing::TempDir() + "/pane.png").c_str());
  const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shot) +
                                                           60 * cairo_image_surface_get_stride(shot));
  int red = 0;
  for (int x = 0; x < 160; ++x) red += (row[x] & 0xFFFFFF) == 0xFF0000;
  EXPECT_LT(red, 10);
  cairo_surface_destroy(shot);
  // Without the flag there is no loading picture at all.
  EXPECT_FALSE(plain.m_loading.shown);
  EXPECT_EQ(nullptr, plain.m_showStatic.Picture());
}

TEST_F(PaneTest, DeletingPanesWhileTheyStreamLeavesNothingBehind) {
  const std::size_t before = PaneRoutes().OpenCount();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    for (int c = 0; c < 4; ++c) {
      CBasicVideoDlg& pane = NewPane(c);
      pane.m_stream.cushionDepth = 40 * (c % 2);
      pane.m_sound.wanted = 1;
      pane.SetSelected(c == 0);
      ASSERT_EQ(0, pane.StartLive(deviceId, 0));
    }
    ASSERT_TRUE(Shown(*panes.back(), 2 + round));
    // Half the rounds break the streams first, so status callbacks race
    // the deletion too.
    if (round % 2)
      for (auto& pane : panes) KxNetTestDropPreview(pane->m_stream.preview);
    panes.clear();
    EXPECT_EQ(before, PaneRoutes().OpenCount());
    EXPECT_EQ(0, KxPlayTestPlayerCount());
    EXPECT_EQ(1, KxNetTestOpenHandles()) << "only the login";
    page->Pump(std::chrono::milliseconds(20));  // what was posted meanwhile
  }
}

TEST_F(PaneTest, CallbacksForADeletedPaneReachNobody) {
  CBasicVideoDlg& pane = NewPane(6);
  const std::uintptr_t route = pane.Route();
  CBasicVideoDlg::PreviewStatusCallback(203, RouteContext(route));
  ASSERT_TRUE(PumpUntil([&] { return !PaneEvents(203).empty(); }, std::chrono::seconds(5))) << "while it lives";
  panes.clear();
  page->Events().clear();
  CBasicVideoDlg::PreviewStatusCallback(203, RouteContext(route));
  const uint8_t frame[64] = {};
  EXPECT_EQ(0, CBasicVideoDlg::PreviewDataCallback(frame, sizeof frame, RouteContext(route)));
  CBasicVideoDlg::DrawCallback(nullptr, 10, 10, RouteContext(route), 10, 10);
  page->Pump(std::chrono::milliseconds(50));
  EXPECT_TRUE(PaneEvents(203).empty());
}

}  // namespace
