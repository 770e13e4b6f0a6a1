// Video panes on a page logged in to a small simulated recorder whose
// streams are quick (160 x 120 main, 96 x 64 sub, 50 fps, a key frame
// every 5, with sound).
#pragma once
#include <memory>
#include <vector>

#include "platform/Compose.h"
#include "platform/Window.h"
#include "sdk/KxPlayTest.h"
#include "session/SessionTestUtil.h"
#include "testing/ClockSteps.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneRegistry.h"

// The stream's state that only the pane sets, for the pane's own tests.
struct PaneTestAccess {
  static PaneStream& Stream(CBasicVideoDlg& pane) { return pane.m_stream; }
};

namespace panetest {

using namespace sessiontest;

class PaneTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    KxPlayTestForgetPictures();
    AddDevice(1, 4, Parse(R"({"streams":[{"width":160,"height":120,"fps":50,"gop":5},
                                   {"width":96,"height":64,"fps":50,"gop":5}],"audio":true})"));
    page = std::make_unique<PageHarness>();
    deviceId = DeviceIdOf(page->Send(LoginCommand(1)));
    ASSERT_NE(0, deviceId);
    ASSERT_TRUE(WaitFor(*page, 0, 101).isObject()) << "logged in";
    page->Events().clear();
    callsBefore = KxNetTestCalls().size();
  }
  void TearDown() override {
    panes.clear();
    page.reset();
    EXPECT_EQ(0, KxPlayTestPlayerCount());
    SessionTest::TearDown();
  }
  // A live-grid pane on the page: channel `channel`, 160 x 120 at (x, 0).
  CBasicVideoDlg& NewPane(int channel, std::uint8_t kind = PANE_KIND_LIVE) {
    auto& pane = *panes.emplace_back(std::make_unique<CBasicVideoDlg>());
    PaneLook look;
    look.kind = kind;
    look.channel = static_cast<std::uint8_t>(channel);
    look.eventWindow = page->Ctrl()->EventWindow();
    pane.SetLook(look);
    pane.SetCushionDepth(0);
    const int x = static_cast<int>(panes.size() - 1) * 170;
    EXPECT_TRUE(pane.Create(page->HostWindow(), RECT{x, 0, x + 160, 120}));
    return pane;
  }
  // Pumps until the pane's surface shows `count` pictures of its player;
  // on a test clock (`stepped`) the clock moves on meanwhile.
  bool Shown(CBasicVideoDlg& pane, int count = 3) {
    auto shown = [&] {
      std::vector<uint8_t> bgra;
      int w = 0, h = 0, n = 0;
      return KxPlayTestLastPicture(pane.Surface().m_hWnd, bgra, w, h, &n) && n >= count;
    };
    if (stepped) return clocksteps::AdvanceUntil(*stepped, shown);
    return PumpUntil(shown, std::chrono::seconds(10));
  }
  // Pane events of the page: {"SubType":sub} with "Data"."Channel".
  std::vector<Json::Value> PaneEvents(int sub) {
    std::vector<Json::Value> found;
    for (const FiredEvent& e : page->Events()) {
      Json::Value v = Parse(e.text);
      if (v.isObject() && v["SubType"] == sub && v["Data"].isObject() && v["Data"].isMember("Channel"))
        found.push_back(v);
    }
    return found;
  }

  // Calls of one name since the pane test began.
  std::vector<KxNetTestCall> CallsSince(const std::string& name) {
    std::vector<KxNetTestCall> all = KxNetTestCalls(), found;
    for (size_t i = callsBefore; i < all.size(); ++i)
      if (all[i].name == name) found.push_back(all[i]);
    return found;
  }

  std::unique_ptr<PageHarness> page;
  size_t callsBefore = 0;
  TestClock* stepped = nullptr;  // the test clock a fixture installed, if any
  int deviceId = 0;
  std::vector<std::unique_ptr<CBasicVideoDlg>> panes;
};

}  // namespace panetest
