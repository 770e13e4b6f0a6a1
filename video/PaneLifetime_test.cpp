// Panes that come and go while their streams run: the loading picture,
// callbacks for deleted panes, deleting panes mid-stream; and the pane host
// (video/PaneHost.h) on a bare view window: order, pages, hit test,
// selection, full screen that takes the mouse, proportion and zoom, and the
// answers of the pane lists. (One file: a new test file would move the
// unity batches of the folders after this one.)
#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/Base64.h"
#include "platform/Bitmap.h"
#include "platform/Picture.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "testing/TestPlatform.h"
#include "video/PaneHost.h"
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
  pane.SetLoadingWanted(true);
  pane.SetLoadingPicture(PictureOfColour(0xFFFF0000));
  pane.SetCushionDepth(600);  // video waits a while
  CBasicVideoDlg& plain = NewPane(1);
  plain.SetCushionDepth(600);
  // While connecting (a quick device may report streaming in the same
  // breath, so the status is posted here by hand).
  PostMessageW(pane.m_hWnd, WM_PANE_STATUS, KXNET_PREVIEW_CONNECTING, 0);
  ASSERT_TRUE(PumpUntil([&] { return Centre(pane.Surface().m_hWnd) == 0xFF0000; }, std::chrono::seconds(5)))
      << "the loading picture";
  EXPECT_TRUE(pane.Loading().shown);
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  ASSERT_EQ(0, plain.StartLive(deviceId, 0));
  ASSERT_TRUE(Shown(pane, 5));
  EXPECT_FALSE(pane.Loading().shown);
  EXPECT_EQ(0, pane.Surface().m_nPicState);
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
  EXPECT_FALSE(plain.Loading().shown);
  EXPECT_EQ(nullptr, plain.Surface().Picture());
}

TEST_F(PaneTest, DeletingPanesWhileTheyStreamLeavesNothingBehind) {
  const std::size_t before = PaneRoutes().OpenCount();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    for (int c = 0; c < 4; ++c) {
      CBasicVideoDlg& pane = NewPane(c);
      pane.SetCushionDepth(40 * (c % 2));
      pane.SetSoundWanted(true);
      pane.SetSelected(c == 0);
      ASSERT_EQ(0, pane.StartLive(deviceId, 0));
    }
    ASSERT_TRUE(Shown(*panes.back(), 2 + round));
    // Half the rounds break the streams first, so status callbacks race
    // the deletion too.
    if (round % 2)
      for (auto& pane : panes) KxNetTestDropPreview(pane->Stream().preview);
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
  page->Pump(std::chrono::milliseconds(50));
  EXPECT_TRUE(PaneEvents(203).empty());
}

// ---- The pane host ----------------------------------------------------------

class PaneHostTest : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    WindowParams params;
    params.parent = page->HostWindow();
    params.rect = RECT{0, 0, 400, 300};
    params.className = "PaneHostView";
    ASSERT_TRUE(view.CreatePlatform(params));
    host = std::make_unique<CPaneHost>(view);
    style.kind = PANE_KIND_LIVE;
    style.eventWindow = page->Ctrl()->EventWindow();
  }
  void TearDown() override {
    host.reset();
    view.DestroyWindow();
    PaneTest::TearDown();
  }
  void Make(int count) {
    for (int i = 0; i < count; ++i) ASSERT_NE(host->Add(style), nullptr);
  }
  // Indexes of the panes on show, in slot order (left to right, top down).
  std::vector<int> Shown() {
    std::vector<std::pair<std::pair<LONG, LONG>, int>> at;
    for (int i = 0; i < host->Count(); ++i) {
      CBasicVideoDlg& pane = *host->Pane(i);
      if (!pane.IsWindowVisible()) continue;
      RECT r{};
      pane.GetWindowRect(&r);
      at.push_back({{r.top, r.left}, i});
    }
    std::sort(at.begin(), at.end());
    std::vector<int> shown;
    for (auto& e : at) shown.push_back(e.second);
    return shown;
  }

  TestPlatform platform;
  CWnd view;
  std::unique_ptr<CPaneHost> host;
  PaneStyle style;
};

TEST_F(PaneHostTest, PanesAreMadeInOrderWithTheViewsStyle) {
  style.videoColor = 0xFF102030;
  style.selColor = 0xFF00FF00;
  style.titleShown = 1;
  style.titleHeight = 16;
  Make(3);
  ASSERT_EQ(host->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    CBasicVideoDlg& pane = *host->Pane(i);
    EXPECT_EQ(pane.Look().channel, i);
    EXPECT_EQ(pane.Look().position, i);
    EXPECT_EQ(pane.Look().kind, PANE_KIND_LIVE);
    EXPECT_EQ(pane.Look().borderColor, 0xFF102030u);
    EXPECT_EQ(pane.Surface().m_clrBack, 0xFF102030u);
    EXPECT_EQ(pane.Look().selectedColor, 0xFF00FF00u);
    EXPECT_EQ(pane.Look().titleHeight, 16);
    EXPECT_EQ(GetParent(pane.m_hWnd), view.m_hWnd);
    EXPECT_FALSE(pane.IsWindowVisible()) << "hidden until a page shows it";
  }
  EXPECT_EQ(host->Pane(3), nullptr);
  EXPECT_EQ(host->PaneAt(-1), nullptr);
  EXPECT_TRUE(host->Ready());
}

TEST_F(PaneHostTest, SwapsResetAndTheLastPaneGoingKeepEveryPositionFilled) {
  Make(4);
  host->SetSplit(4, 0);
  host->TurnPage(0);
  EXPECT_TRUE(host->Swap(0, 3));
  EXPECT_EQ(host->Order(), (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(Shown(), (std::vector<int>{3, 1, 2, 0})) << "the swap shows at once";
  EXPECT_FALSE(host->Swap(1, 1));
  EXPECT_FALSE(host->Swap(1, 4));
  // Pane 3 (at position 0) goes: the pane at the last position, 0, takes
  // position 0.
  host->RemoveLast();
  EXPECT_EQ(host->Order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(host->Pane(0)->Look().position, 0);
  host->TurnPage(0);
  host->Swap(0, 2);
  host->ResetOrder();
  EXPECT_EQ(host->Order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Shown(), (std::vector<int>{2, 1, 0})) << "the reset order waits for the next layout";
  host->TurnPage(0);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
}

TEST_F(PaneHostTest, PagesShowTheirPanesInTheirSlots) {
  Make(9);
  host->SetSplit(4, 0);
  host->SetSpacing(0, 0);
  host->TurnPage(0);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
  host->TurnPage(1);
  EXPECT_EQ(Shown(), (std::vector<int>{4, 5, 6, 7}));
  host->TurnPage(2);
  EXPECT_EQ(Shown(), (std::vector<int>{8})) << "a short last page";
  EXPECT_EQ(host->PageCount(), 9);  // the windows' own page count: 9 panes, 4 a page
  // The slot under a point, on the page shown.
  POINT p{300, 250};
  ClientToScreen(view.m_hWnd, &p);
  host->TurnPage(1);
  EXPECT_EQ(host->HitTest(p), 7);
  host->TurnPage(0);
  EXPECT_EQ(host->HitTest(p), 3);
  POINT outside{-5, -5};
  ClientToScreen(view.m_hWnd, &outside);
  EXPECT_EQ(host->HitTest(outside), -1);
}

TEST_F(PaneHostTest, SelectionMovesTheRing) {
  Make(3);
  host->Pane(0)->SetSelected(TRUE);
  EXPECT_TRUE(host->Select(2));
  EXPECT_EQ(host->Selected(), 2);
  EXPECT_FALSE(host->Pane(0)->Look().selected);
  EXPECT_TRUE(host->Pane(2)->Look().selected);
  EXPECT_FALSE(host->Select(3));
  EXPECT_EQ(host->Selected(), 2);
}

TEST_F(PaneHostTest, FullScreenIsTopmostOverTheScreenAndTakesTheMouse) {
  Make(4);
  host->SetSplit(4, 0);
  host->SetSpacing(0, 0);
  host->TurnPage(0);
  HWND owner = page->HostWindow();
  host->SetFullScreen(true, owner);
  page->Pump();
  EXPECT_TRUE(host->FullScreen());
  EXPECT_EQ(GetParent(view.m_hWnd), nullptr);
  EXPECT_TRUE(IsWindowTopmost(view.m_hWnd));
  RECT r{};
  view.GetWindowRect(&r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(host->Pane(3)->Look().fullScreen);
  host->TurnPage(0);  // what the view does on the WM_SIZE the host posted
  // The bottom-right quarter of the screen is pane 3's: a press there
  // reaches it, wherever the owner lies.
  page->Events().clear();
  const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10};
  InjectMouseButton(owner, MouseButton::Left, true, corner);
  InjectMouseButton(owner, MouseButton::Left, false, corner);
  page->Pump();
  ASSERT_EQ(PaneEvents(50000).size(), 1u);
  EXPECT_EQ(PaneEvents(50000)[0]["Data"]["Channel"], 3);

  host->SetFullScreen(true, owner);  // again: stays
  host->SetFullScreen(false, owner);
  page->Pump();
  EXPECT_FALSE(host->FullScreen());
  EXPECT_EQ(GetParent(view.m_hWnd), owner);
  EXPECT_FALSE(IsWindowTopmost(view.m_hWnd));
  view.GetClientRect(&r);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_FALSE(host->Pane(3)->Look().fullScreen);
}

TEST_F(PaneHostTest, ProportionAndZoomReachTheChosenPanes) {
  Make(3);
  PaneLook zero = host->Pane(2)->Look();
  zero.zeroChannel = 1;
  host->Pane(2)->SetLook(zero);
  host->SetRatio(1, 0, 3);
  EXPECT_EQ(host->Ratio(), 1);
  EXPECT_EQ(host->Pane(0)->Stream().actualProportion, 1);
  EXPECT_EQ(host->Pane(2)->Stream().actualProportion, 0) << "the zero-channel pane stretches";
  host->SetRatio(0, 1, 2);
  EXPECT_EQ(host->Pane(0)->Stream().actualProportion, 1);
  EXPECT_EQ(host->Pane(1)->Stream().actualProportion, 0);
  host->ToggleZoomAll(2);
  EXPECT_TRUE(host->ZoomAll());
  EXPECT_TRUE(host->Pane(0)->DigitalZoomOn());
  EXPECT_TRUE(host->Pane(1)->DigitalZoomOn());
  EXPECT_FALSE(host->Pane(2)->DigitalZoomOn());
}

TEST(PaneListAnswers, NamesAndTheFolderOfTheFirstDone) {
  Json::Value names(Json::arrayValue);
  names.append("Gate");
  names.append(7);
  EXPECT_EQ(ListedName(names, 0), "Gate");
  EXPECT_EQ(ListedName(names, 1), "") << "no text";
  EXPECT_EQ(ListedName(names, 2), "");
  EXPECT_EQ(ListedName(Json::Value("Gate"), 0), "");
  Json::Value answers(Json::arrayValue);
  Json::Value failed(Json::objectValue), done(Json::objectValue);
  failed["Code"] = 3;
  done["Code"] = 0;
  done["Url"] = "C:\\Cap\\CH01\\a.jpg";
  answers.append(failed);
  answers.append(done);
  EXPECT_EQ(FolderOfFirstDone(answers), "C:\\Cap\\CH01\\");
  EXPECT_EQ(FolderOfFirstDone(Json::Value(Json::arrayValue)), "");
}

}  // namespace
