// The control's parts through the page: resizing and the Escape key reach
// every view and the region editor, and a teardown stops every stream and
// leaves no part for a late command, callback, key or resize to reach.
#include "control/ControlParts.h"

#include <gtest/gtest.h>

#include "platform/Input.h"
#include "region/ParamVideoSlot.h"
#include "testing/TestPlatform.h"
#include "video/PaneTestSupport.h"
#include "video/PlayBackDlg.h"
#include "video/PreViewDlg.h"
#include "video/Timeline.h"

namespace {

using namespace panetest;

class ControlPartsPage : public PaneTest {
 protected:
  std::string Send(const std::string& json) { return page->Send(json).value_or("<null>"); }
  // The grid and the playback manager get their windows, the time line its
  // window and the region editor its slot's editor, all over the control.
  void OpenEveryView() {
    ASSERT_EQ(Send(R"({"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":4,"showMode":1},)"
                   R"("Playback":{"videoNums":4,"showMode":1}}})"),
              "0");
    ASSERT_EQ(Send(R"({"MainType":90,"SubType":92,"Data":{"dataTypeArr":[1]}})"), "0");
    Send(R"({"MainType":32,"SubType":4,"Data":{"ID":)" + std::to_string(deviceId) + "}}");
    Send(R"({"MainType":132,"Data":{"bSupportFull":true}})");
    ASSERT_TRUE(page->Ctrl()->m_pPreview->HasWindow());
    ASSERT_TRUE(page->Ctrl()->m_pPlayBackDlg->HasWindow());
    ASSERT_TRUE(page->Ctrl()->m_pTimeline->HasWindow());
    ASSERT_NE(Editor(), nullptr);
  }
  CParamVideo* Editor() { return page->Ctrl()->m_pParamVideo->Editor(); }
  RECT ClientOf(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    return r;
  }

  TestPlatform platform;
};

TEST_F(ControlPartsPage, ResizeAndEscapeReachEveryViewAndTheEditor) {
  OpenEveryView();
  CKxVideoCtrl& ctrl = *page->Ctrl();
  ctrl.m_pPreview->SetFullScreen(TRUE);
  ctrl.m_pPlayBackDlg->SetFullScreen(true);
  Editor()->SetFullScreen(true);
  // Only the time line follows the control while the others keep the screen.
  ::MoveWindow(ctrl.m_hWnd, 0, 0, 640, 360, TRUE);
  page->Pump();
  const RECT client{0, 0, 640, 360};
  EXPECT_EQ(ClientOf(ctrl.m_pTimeline->m_hWnd), client);
  EXPECT_TRUE(ctrl.m_pPreview->IsFullScreen());
  EXPECT_TRUE(ctrl.m_pPlayBackDlg->FullScreen());
  EXPECT_TRUE(Editor()->FullScreen());

  page->Events().clear();
  InjectKey(VK_ESCAPE, false);
  page->Pump();
  EXPECT_FALSE(ctrl.m_pPreview->IsFullScreen());
  EXPECT_FALSE(ctrl.m_pPlayBackDlg->FullScreen());
  EXPECT_FALSE(Editor()->FullScreen());
  // Back over the control, at the size it has now.
  for (HWND view : {ctrl.m_pPreview->m_hWnd, ctrl.m_pPlayBackDlg->m_hWnd, Editor()->m_hWnd}) {
    EXPECT_EQ(::GetParent(view), ctrl.m_hWnd);
    EXPECT_EQ(ClientOf(view), client);
  }
  EXPECT_EQ(EventsOf(*page, 15, 50003).size(), 1u);
}

TEST_F(ControlPartsPage, TeardownStopsEveryStreamAndLeavesNoPartToReach) {
  OpenEveryView();
  const std::string id = std::to_string(deviceId);
  Send(R"({"MainType":5,"SubType":6,"Data":{"ID":)" + id + R"(,"chnArr":[0,1]}})");
  Send(R"({"MainType":85,"SubType":6,"Data":{"Channel":2,"StreamType":1,"ID":)" + id + "}}");
  ASSERT_TRUE(PumpUntil([] { return KxPlayTestPlayerCount() >= 3; }, kEventuallyGuard))
      << KxPlayTestPlayerCount() << " players; the grid's two panes and the editor's play";

  // The control stays subscribed to the device: its streams must stop on
  // their own, while frames and status keep arriving.
  EXPECT_EQ(Send(R"({"MainType":4})"), "0");
  EXPECT_EQ(KxPlayTestPlayerCount(), 0);
  CKxVideoCtrl& ctrl = *page->Ctrl();
  EXPECT_EQ(ctrl.m_pRemoteUpgrade, nullptr);
  EXPECT_EQ(ctrl.m_pRemoteTest, nullptr);
  EXPECT_EQ(ctrl.m_pParamManager, nullptr);
  EXPECT_EQ(ctrl.m_pPtzQueue, nullptr);
  EXPECT_EQ(ctrl.m_pTimeline, nullptr);
  EXPECT_EQ(ctrl.m_pRecordSearch, nullptr);
  EXPECT_EQ(ctrl.m_pDownloadQueue, nullptr);
  EXPECT_EQ(ctrl.m_pPreview, nullptr);
  EXPECT_EQ(ctrl.m_pPlayBackDlg, nullptr);
  EXPECT_EQ(ctrl.m_pParamVideo, nullptr);

  // Every part's commands still get an answer, and start nothing.
  const std::string after[] = {
      R"({"MainType":5,"SubType":6,"Data":{"ID":)" + id + R"(,"chnArr":[0]}})",
      R"({"MainType":5,"SubType":71,"Data":{"FullScreen":true}})",
      R"({"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":4},"Playback":{"videoNums":4}}})",
      R"({"MainType":75,"SubType":71,"Data":{"FullScreen":true}})",
      R"({"MainType":75,"SubType":14,"Data":{"ID":)" + id + "}}",
      R"({"MainType":75,"SubType":87,"Data":{"ID":)" + id + R"(,"startArr":[]}})",
      R"({"MainType":90,"SubType":92,"Data":{"dataTypeArr":[1]}})",
      R"({"MainType":32,"SubType":4,"Data":{"ID":)" + id + "}}",
      R"({"MainType":85,"SubType":34,"Data":{"PageType":7}})",
      R"({"MainType":30,"Data":{"ID":)" + id + R"(,"PtzType":100}})",
      R"({"MainType":33,"Data":{"Page":1,"Type":0}})",
      R"({"MainType":36,"SubType":37,"Data":{"ID":)" + id + "}}",
      R"({"MainType":41,"SubType":1,"Data":{"ID":)" + id + "}}",
      R"({"MainType":138,"Data":{"ID":)" + id + R"(,"param":"{}"}})",
  };
  for (const std::string& command : after) {
    HRESULT hr = E_FAIL;
    EXPECT_TRUE(page->Send(command, &hr).has_value()) << command;
    EXPECT_EQ(hr, S_OK) << command;
  }
  // Resizing and Escape find no part either.
  ::MoveWindow(ctrl.m_hWnd, 0, 0, 320, 200, TRUE);
  ctrl.ExitFullScreen(0, HC_ACTION);
  page->Pump();
  EXPECT_EQ(KxPlayTestPlayerCount(), 0);
  EXPECT_EQ(Send(R"({"MainType":4})"), "0");
}

}  // namespace
