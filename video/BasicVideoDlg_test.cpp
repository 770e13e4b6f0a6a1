// The video pane with a simulated recorder: live video into its surface,
// the events it sends, stream changes, sound and selection, and stopping
// with and without a session.
#include <cairo.h>

#include "video/PaneTestSupport.h"

namespace {

using namespace panetest;

// Follows one pane through start, a repeated start, stop and a repeated stop, checking the calls
// that reach the recorder at each step.
TEST_F(PaneTest, StartLivePlaysTheChannelIntoTheSurfaceAndReportsItsStatus) {
  CBasicVideoDlg& pane = NewPane(2);
  pane.ChangeStream(0x101);  // only the low byte goes out
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  const KxPlayer player = pane.Stream().player;
  EXPECT_NE(0, player);
  EXPECT_NE(0, pane.Stream().preview);
  ASSERT_TRUE(Shown(pane));
  std::vector<KxNetTestCall> starts = CallsSince("KxNetStartPreview");
  ASSERT_EQ(1u, starts.size());
  EXPECT_EQ(pane.Stream().preview, starts[0].handle);
  EXPECT_EQ(2, starts[0].arg1);
  // 0x101 & 0xFF is 1, so the recorder is asked for stream 1 and not for 257.
  EXPECT_EQ(1, starts[0].arg2);
  EXPECT_EQ("auto", starts[0].data);
  std::vector<KxNetTestCall> cmds = CallsSince("KxNetSimpleCmd");
  ASSERT_EQ(1u, cmds.size());
  EXPECT_EQ(890, cmds[0].arg1);
  EXPECT_EQ(610, cmds[0].arg2);
  // 201 then 209, each as {"MainType":1,"SubType":code,"Data":{"Channel":2}}.
  ASSERT_TRUE(PumpUntil([&] { return !PaneEvents(209).empty(); }, std::chrono::seconds(5)));
  ASSERT_EQ(1u, PaneEvents(201).size());
  EXPECT_EQ(Parse(R"({"MainType":1,"SubType":201,"Data":{"Channel":2}})"), PaneEvents(201)[0]);
  int w = 0, h = 0;
  KxPlayGetPlayPicSize(player, &w, &h);
  // The simulated recorder's streams are told apart by width: 96 here for type 1, 160 for type 0
  // in the stream change test.
  EXPECT_EQ(96, w) << "the sub stream";

  // A start on a playing pane changes nothing, not even the DeviceID.
  EXPECT_EQ(0, pane.StartLive(deviceId + 100, 0));
  EXPECT_EQ(player, pane.Player());
  EXPECT_EQ(deviceId, pane.Stream().deviceId);
  EXPECT_EQ(1u, CallsSince("KxNetStartPreview").size());

  EXPECT_EQ(0, pane.StopLive());
  EXPECT_EQ(0, pane.Player());
  EXPECT_EQ(0, pane.Stream().preview);
  EXPECT_EQ(1u, CallsSince("KxNetStopPreview").size());
  EXPECT_EQ(0, pane.StopLive()) << "idle";
  EXPECT_EQ(0, KxNetTestOpenHandles() - 1) << "only the login is left";
}

// Every pixel of the surface as the screen shows it is the background.
bool ShowsOnly(CBasicVideoDlg& pane, std::uint32_t rgb) {
  cairo_surface_t* shot = ComposeWindow(pane.Surface().m_hWnd);
  if (!shot) return false;
  bool only = true;
  const int w = cairo_image_surface_get_width(shot), h = cairo_image_surface_get_height(shot);
  for (int y = 0; y < h && only; ++y) {
    // The stride is in bytes and may be larger than four times the width, so the row is found on
    // the byte pointer before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shot) +
                                                             y * cairo_image_surface_get_stride(shot));
    for (int x = 0; x < w && only; ++x) only = (row[x] & 0xFFFFFF) == rgb;
  }
  cairo_surface_destroy(shot);
  return only;
}

// The pane's title strip (the top 20 rows) as the screen shows it.
std::vector<std::uint32_t> TitleStrip(CBasicVideoDlg& pane) {
  // Pending painting is done first, so the shot does not show the title from before the last
  // change.
  UpdateWindow(pane.m_hWnd);
  std::vector<std::uint32_t> strip;
  cairo_surface_t* shot = ComposeWindow(pane.m_hWnd);
  if (!shot) return strip;
  for (int y = 0; y < 20; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shot) +
                                                             y * cairo_image_surface_get_stride(shot));
    for (int x = 0; x < cairo_image_surface_get_width(shot); ++x) strip.push_back(row[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(shot);
  return strip;
}

// Takes the idle look as a reference, plays, stops, and expects both the background and the very
// same title strip to return.
TEST_F(PaneTest, AStoppedPaneShowsItsBackgroundAndIdleText) {
  CBasicVideoDlg& pane = NewPane(1);
  PaneLook look = pane.Look();
  look.titleShown = 1;
  look.titleHeight = 20;
  look.titleColor = 0xFF000080;
  look.titleText = u"CH";
  look.idleText = u"No video";
  pane.SetLook(look);
  pane.MoveWindow(RECT{0, 0, 160, 120});
  pane.SetSurfaceColor(0xFF204060);
  const std::vector<std::uint32_t> idle = TitleStrip(pane);
  ASSERT_FALSE(idle.empty());
  // Without text the strip would be the plain title colour, 0xFF000080 with its alpha masked off.
  // Any difference from that must be the drawn letters.
  EXPECT_NE(idle, std::vector<std::uint32_t>(idle.size(), 0x000080)) << "the idle text is drawn";
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  ASSERT_TRUE(Shown(pane));
  // This proves that ShowsOnly can fail while video is up, so its success after the stop means
  // something.
  ASSERT_FALSE(ShowsOnly(pane, 0x204060)) << "video shows";
  EXPECT_TRUE(PumpUntil([&] { return TitleStrip(pane) != idle; }, std::chrono::seconds(10)))
      << "the channel's name while it plays";
  EXPECT_EQ(0, pane.StopLive());
  EXPECT_TRUE(PumpUntil([&] { return ShowsOnly(pane, 0x204060); }, std::chrono::seconds(10)))
      << "the last picture stays";
  EXPECT_TRUE(PumpUntil([&] { return TitleStrip(pane) == idle; }, std::chrono::seconds(10))) << "the idle text again";
}

// The DeviceID is stored although the start is refused, and the refusal comes before any preview
// call goes out.
TEST_F(PaneTest, AnUnknownSessionAnswers3AndKeepsTheDeviceId) {
  CBasicVideoDlg& pane = NewPane(0);
  EXPECT_EQ(3, pane.StartLive(deviceId + 100, 0));
  EXPECT_EQ(deviceId + 100, pane.Stream().deviceId);
  EXPECT_EQ(0, pane.Player());
  EXPECT_TRUE(CallsSince("KxNetStartPreview").empty());
}

// The data is sent with channel 9 and must arrive with the pane's own channel 3. The kind decides
// MainType: 1 for live, 2 for playback and no such member for a region pane.
TEST_F(PaneTest, EventsCarryTheChannelAndTheKindsMainType) {
  struct Case {
    std::uint8_t kind;
    const char* expected;
  } cases[] = {
      {PANE_KIND_LIVE, R"({"MainType":1,"SubType":8,"Data":{"All":0,"Channel":3}})"},
      {PANE_KIND_PLAYBACK, R"({"MainType":2,"SubType":8,"Data":{"All":0,"Channel":3}})"},
      {PANE_KIND_REGION, R"({"SubType":8,"Data":{"All":0,"Channel":3}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The page is shared by all cases, so old events must go or the first one found below could
    // belong to the case before.
    page->Events().clear();
    CBasicVideoDlg& pane = NewPane(3, c.kind);
    pane.SendEvent(8, Parse(R"({"All":0,"Channel":9})"));
    ASSERT_TRUE(PumpUntil([&] { return !PaneEvents(8).empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(Parse(c.expected), PaneEvents(8)[0]);
  }
}

// Goes from an idle pane, where the type is only stored, to a playing one given first the same
// type and then a new one.
TEST_F(PaneTest, ChangeStreamRestartsOnlyAPlayingPaneWithANewType) {
  CBasicVideoDlg& pane = NewPane(1);
  pane.ChangeStream(0);
  pane.ChangeStream(1);
  EXPECT_EQ(1, pane.Stream().streamType) << "idle: only stored";
  EXPECT_TRUE(CallsSince("KxNetStartPreview").empty());
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  pane.ChangeStream(1);
  EXPECT_EQ(1u, CallsSince("KxNetStartPreview").size()) << "the same type: nothing";
  pane.ChangeStream(0);
  std::vector<KxNetTestCall> starts = CallsSince("KxNetStartPreview");
  // The second start and the single stop together show that the old preview is closed and a new
  // one opened, rather than a second one added.
  ASSERT_EQ(2u, starts.size());
  EXPECT_EQ(0, starts[1].arg2);
  EXPECT_EQ(1u, CallsSince("KxNetStopPreview").size());
  ASSERT_TRUE(PumpUntil(
      [&] {
        int w = 0, h = 0;
        KxPlayGetPlayPicSize(pane.Stream().player, &w, &h);
        return w == 160;
      },
      std::chrono::seconds(10)))
      << "the main stream plays";
  EXPECT_EQ(0, pane.StopLive());
}

// Both panes want sound, so only the selection can decide which of them is heard as it moves from
// a to b.
TEST_F(PaneTest, SoundFollowsTheSelection) {
  CBasicVideoDlg& a = NewPane(0);
  CBasicVideoDlg& b = NewPane(1);
  for (CBasicVideoDlg* pane : {&a, &b}) {
    pane->SetSoundWanted(true);
    pane->SetVolume(100);
  }
  a.SetSelected(1);
  ASSERT_EQ(0, a.StartLive(deviceId, 0));
  ASSERT_EQ(0, b.StartLive(deviceId, 0));
  EXPECT_TRUE(a.Sound().open);
  EXPECT_FALSE(b.Sound().open);
  int64_t samples = 0;
  int peak = 0;
  // An open flag alone would not show that audio flows, so the test waits until the player has put
  // out more than 800 samples.
  ASSERT_TRUE(PumpUntil([&] { return KxPlayTestSound(a.Stream().player, &samples, &peak) && samples > 800; },
                        std::chrono::seconds(10)));
  EXPECT_EQ(0, KxPlayTestSound(b.Stream().player, &samples, &peak)) << "not selected: not heard";
  a.SetSelected(0);
  b.SetSelected(1);
  EXPECT_FALSE(a.Sound().open);
  EXPECT_TRUE(b.Sound().open);
  ASSERT_TRUE(PumpUntil([&] { return KxPlayTestSound(b.Stream().player, &samples, &peak) && samples > 800; },
                        std::chrono::seconds(10)));
  b.SetSoundWanted(false);
  // Selecting the pane again must not bring the sound back once it is no longer wanted.
  b.SetSelected(1);
  EXPECT_FALSE(b.Sound().open) << "not wanted any more";
}

// The stop answers 3 because the session cannot be found, yet it still has to release the player
// and the preview.
TEST_F(PaneTest, StopWithTheSessionGoneStillStopsEverything) {
  CBasicVideoDlg& pane = NewPane(0);
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  // The login is read before StopAll, because afterwards there is no session left to ask for it.
  const KxHandle login = LoginHandle(deviceId);
  ASSERT_TRUE(Shown(pane));
  GetDeviceSessionMap()->StopAll();
  EXPECT_EQ(3, pane.StopLive());
  EXPECT_EQ(0, pane.Player());
  EXPECT_EQ(0, KxPlayTestPlayerCount());
  std::vector<KxNetTestCall> stops = CallsSince("KxNetStopPreview");
  ASSERT_EQ(1u, stops.size());
  EXPECT_EQ(login, stops[0].arg1) << "the login it was started on";
  // No handle may be left here, unlike after a normal stop, where the login stays open: StopAll
  // has ended the login too.
  EXPECT_EQ(0, KxNetTestOpenHandles());
}

TEST_F(PaneTest, PlayerMessagesBecomePaneEvents) {
  CBasicVideoDlg& pane = NewPane(4);
  // The DeviceID is set directly, so the messages can be tested on a pane that has never started a
  // player.
  PaneTestAccess::Stream(pane).deviceId = deviceId;
  pane.PostMessage(WM_PLAYER_MESSAGE, KXPLAY_MSG_END);
  pane.PostMessage(WM_PLAYER_MESSAGE, KXPLAY_MSG_UNDECODABLE);
  pane.PostMessage(WM_PLAYER_MESSAGE, 7);
  // The end message was posted before the undecodable one, so once event 50004 has arrived the
  // count of event 11 can be checked without another wait.
  ASSERT_TRUE(PumpUntil([&] { return !PaneEvents(50004).empty(); }, std::chrono::seconds(5)));
  EXPECT_EQ(1u, PaneEvents(11).size());
  EXPECT_EQ(Parse(R"({"MainType":1,"SubType":50004,"Data":{"Channel":4}})"), PaneEvents(50004)[0]);
  // In synchronous playback the group reports the end, not the pane; with
  // no session nothing is reported.
  page->Events().clear();
  PaneTestAccess::Stream(pane).synchronous = 1;
  pane.PostMessage(WM_PLAYER_MESSAGE, KXPLAY_MSG_END);
  CBasicVideoDlg& orphan = NewPane(5);
  PaneTestAccess::Stream(orphan).deviceId = deviceId + 100;
  orphan.PostMessage(WM_PLAYER_MESSAGE, KXPLAY_MSG_UNDECODABLE);
  // There is no event to wait for when none is expected, so the queue is pumped for a fixed time
  // before the checks.
  page->Pump(std::chrono::milliseconds(50));
  EXPECT_TRUE(PaneEvents(11).empty());
  EXPECT_TRUE(PaneEvents(50004).empty());
}

// A border of 2 takes 2 from each side, giving 2 to 158 across. A shown title of 20 adds to the
// top only, 2 + 20 = 22. A hidden title takes no room even with its height set.
TEST_F(PaneTest, TheSurfaceSitsInsideTheBorderAndTitle) {
  struct Case {
    int border, titleShown, titleHeight;
    RECT expected;  // in the 160 x 120 pane
  } cases[] = {
      {0, 0, 20, {0, 0, 160, 120}},
      {2, 0, 20, {2, 2, 158, 118}},
      {2, 1, 20, {2, 22, 158, 118}},
  };
  for (const Case& c : cases) {
    auto pane = std::make_unique<CBasicVideoDlg>();
    PaneLook look;
    look.borderWidth = static_cast<std::uint8_t>(c.border);
    look.titleShown = c.titleShown;
    look.titleHeight = c.titleHeight;
    pane->SetLook(look);
    ASSERT_TRUE(pane->Create(page->HostWindow(), RECT{0, 0, 100, 100}));
    // The pane is created at 100 x 100 and then moved to 160 x 120, so the expected figures can
    // only come from a layout done on resizing.
    pane->MoveWindow(RECT{10, 10, 170, 130});
    RECT r{};
    ::GetWindowRect(pane->Surface().m_hWnd, &r);
    RECT p{};
    pane->GetWindowRect(&p);
    // Both rectangles are in screen coordinates. Taking off the pane's left and top turns the
    // surface's edges into pane coordinates.
    EXPECT_EQ(c.expected.left, r.left - p.left);
    EXPECT_EQ(c.expected.top, r.top - p.top);
    EXPECT_EQ(c.expected.right, r.right - p.left);
    EXPECT_EQ(c.expected.bottom, r.bottom - p.top);
  }
}

}  // namespace
