// A pane's recorded playback, through the manager and the page: the request,
// the played time against the recorded clock, speeds, pause and frame step,
// flow control, the device's play control by kind, and both ways of seeking.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/Compose.h"
#include "recfile/RecordProbe.h"
#include "sdk/KxNetTest.h"
#include "testing/TempDrive.h"
#include "video/LocalRecordNames.h"
#include "video/PaneRegistry.h"
#include "video/PlaybackTestSupport.h"
#include "video/RecordWords.h"

namespace {

using namespace playbacktest;

class PanePlayback : public PlaybackTest {
 protected:
  std::string Mode(int mode, int pane = 0) {
    return Send(R"({"MainType":75,"SubType":81,"Data":{"modeArr":[)" + std::to_string(mode) + R"(],"chnArr":[)" +
                std::to_string(pane) + "]}}");
  }
  std::string Seek(int h, int m, int s, int pane = 0) {
    return Send(R"({"MainType":75,"SubType":84,"Data":{"Year":2026,"Month":12,"Day":1,"Hour":)" + std::to_string(h) +
                R"(,"Minute":)" + std::to_string(m) + R"(,"Second":)" + std::to_string(s) + R"(,"chn":)" +
                std::to_string(pane) + "}}");
  }
  // How far pane 0's played time lags behind the recording that fell due
  // at `rate` while the test clock moved on by `ms`, once it is within a
  // frame of it (pictures are a frame apart); negative: it ran ahead.
  std::int64_t Lag(int ms, double rate) {
    const std::int64_t before = Played(0);
    std::int64_t due = 0;
    EXPECT_TRUE(Play(ms,
                     [&](std::int64_t movedUs) {
                       due = static_cast<std::int64_t>(static_cast<double>(movedUs) * rate);
                       return Played(0) - before > due - kFrameUs;
                     }))
        << "played " << Played(0) - before << " of " << due;
    return due - (Played(0) - before);
  }
  // Codes of KxNetReqRecordPlayCtrol since the last look.
  std::vector<std::int64_t> ControlCodes() {
    std::vector<std::int64_t> codes;
    const std::vector<KxNetTestCall> all = Calls("KxNetReqRecordPlayCtrol");
    for (size_t i = controlSeen; i < all.size(); ++i) codes.push_back(all[i].arg1);
    controlSeen = all.size();
    return codes;
  }
  size_t controlSeen = 0;
};

// The centre of a pane's surface as the screen shows it, 0x00RRGGBB.
std::uint32_t SurfaceCentre(CBasicVideoDlg& pane) {
  cairo_surface_t* shot = ComposeWindow(pane.Surface().m_hWnd);
  if (!shot) return 0xFFFFFFFF;
  const int w = cairo_image_surface_get_width(shot), h = cairo_image_surface_get_height(shot);
  const std::uint32_t centre = reinterpret_cast<const std::uint32_t*>(
      cairo_image_surface_get_data(shot) + h / 2 * cairo_image_surface_get_stride(shot))[w / 2];
  cairo_surface_destroy(shot);
  return centre & 0xFFFFFF;
}

bool EditionIsVelmora(const char16_t* name) { return std::u16string(name) == u"VELMORA"; }

LocalRecordSettings RecordSettings() { return LocalRecordSettings{u"", u"C:\\Rec", u"C:\\Cap", 4, 2}; }

TEST_F(PanePlayback, RequestPlaysToTheEndOfTheDay) {
  Open();
  CBasicVideoDlg& pane = Pane(0);
  const RecordTime begin{2020, 5, 6, 10, 20, 30, 7};
  EXPECT_EQ(pane.StartPlayback(FALSE, deviceId, 2, 5, 1, 0, 9, DateWord(begin), TimeWord(begin)), 0);
  const RecordPlayParam& r = pane.Playback().saved;
  EXPECT_EQ(r.Channel, 2u);
  EXPECT_EQ(r.RecordType, 5);
  EXPECT_EQ(0, std::memcmp(&r.Begin, &begin, sizeof begin));
  const RecordTime end{2020, 5, 6, 23, 59, 59, 7};  // the reserved byte kept
  EXPECT_EQ(0, std::memcmp(&r.End, &end, sizeof end));
  EXPECT_EQ(r.StreamType, 1);
  EXPECT_EQ(r.PlayControl, 0);
  EXPECT_EQ(r.MDAttribute, 9);
  EXPECT_EQ(r.DataCallback, &CBasicVideoDlg::PlaybackDataCallback);
  EXPECT_EQ(r.StatusCallback, &CBasicVideoDlg::PreviewStatusCallback);
  EXPECT_EQ(r.User, RouteContext(pane.Route()));
  EXPECT_NE(pane.Stream().recordPlay, 0);
  EXPECT_EQ(pane.Stream().playbackChannel, 2);

  // A busy pane keeps its playback; an unknown device gets no player.
  EXPECT_EQ(pane.StartPlayback(FALSE, deviceId, 3, 5, 1, 0, 9, DateWord(begin), TimeWord(begin)), 0);
  EXPECT_EQ(pane.Playback().saved.Channel, 2u);
  EXPECT_EQ(Pane(1).StartPlayback(FALSE, deviceId + 99, 3, 5, 1, 0, 9, DateWord(begin), TimeWord(begin)), 3);
  EXPECT_EQ(Pane(1).Stream().player, 0);

  pane.SetTitleText(u"2020-05-06 10:20:31");
  pane.StopPlayback();
  EXPECT_EQ(pane.Stream().player, 0);
  EXPECT_EQ(pane.Stream().recordPlay, 0);
  EXPECT_EQ(pane.Look().timeText, u"0000-00-00 00:00:00");
  pane.StopPlayback();  // idle: nothing
}

TEST_F(PanePlayback, PlayedTimeSpeedsPauseAndStep) {
  Open();
  UseTestClock();
  EXPECT_EQ(Start("[0]", false, 10, 20, 30), R"({"Code":0,"Data":[{"Channel":0,"Code":0}]})");
  ASSERT_TRUE(PlayedPast(0, At(10, 20, 30)));
  EXPECT_LT(Played(0), At(10, 20, 33)) << "starts at the asked time";
  const std::string time = Send(R"({"MainType":75,"SubType":83,"Data":{"Channel":0}})");
  EXPECT_NE(time.find(R"({"Code":0,"Data":{"chn":0,"date":{"hours":10,"minutes":20,)"), std::string::npos) << time;

  // Normal speed follows the clock; 4x goes four times as fast, 1/2 half:
  // within a frame of what fell due.
  EXPECT_NEAR(Lag(1000, 1), 0, kFrameUs);
  EXPECT_EQ(Mode(KXPLAY_MODE_FAST4), "0");
  EXPECT_NEAR(Lag(250, 4), 0, kFrameUs);
  EXPECT_EQ(Mode(KXPLAY_MODE_SLOW2), "0");
  EXPECT_NEAR(Lag(1000, 0.5), 0, kFrameUs);

  // Pause holds the picture's time; each step shows the next picture.
  EXPECT_EQ(Mode(KXPLAY_MODE_PAUSE), "0");
  EXPECT_EQ(Lag(400, 0), 0);
  const std::int64_t paused = Played(0);
  Mode(KXPLAY_MODE_STEP);
  ASSERT_TRUE(PumpUntil([&] { return Played(0) > paused; }, std::chrono::seconds(60)));
  EXPECT_NEAR(static_cast<double>(Played(0) - paused), kFrameUs, 1000);
  EXPECT_EQ(Lag(300, 0), 0) << "a step stays paused";
  EXPECT_EQ(Mode(KXPLAY_MODE_NORMAL), "0");
  EXPECT_NEAR(Lag(500, 1), 0, kFrameUs);
}

TEST_F(PanePlayback, FlowControlLosesNoFrame) {
  // Eight seconds of recording. The device sends as fast as the player
  // takes; a paused player fills up, the device waits on the refused frame,
  // and the player's "wants data" through the pane lets it go on.
  Open(0, "10:00:08");
  Start("[0]", false);
  const KxHandle play = Pane(0).Stream().recordPlay;
  Mode(KXPLAY_MODE_PAUSE);
  ASSERT_TRUE(PumpUntil([&] { return KxNetTestRecordPlayWaiting(play) == 1; }, std::chrono::seconds(10)))
      << "the device waits on a full player";
  std::int64_t delivered = 0, refused = 0;
  KxNetTestRecordPlayStats(play, &delivered, &refused);
  EXPECT_GT(refused, 0);
  Mode(KXPLAY_MODE_FAST4);
  ASSERT_TRUE(WaitFor(*page, 2, 11, 1, std::chrono::seconds(15)).isObject()) << "the end of the recording";
  std::int64_t delivered2 = 0;
  KxNetTestRecordPlayStats(play, &delivered2, &refused);
  EXPECT_GT(delivered2, delivered) << "the device went on";
  std::uint8_t info[KXPLAY_FRAME_INFO_SIZE] = {};
  ASSERT_EQ(KxPlayGetFrameInfo(Pane(0).Stream().player, info), 0);
  std::uint32_t decoded = 0;
  std::memcpy(&decoded, info + 12, 4);
  // Every picture from 10:00:00 to 10:00:08, both ends, was shown.
  EXPECT_GE(decoded, 8u * kFps);
}

TEST_F(PanePlayback, DevicePlayControlByKind) {
  struct Step {
    int mode;
    std::vector<std::int64_t> codes;  // sent to the device
    bool seeks;                       // repositions to the played time
  };
  struct Case {
    int kind;
    std::vector<Step> steps;
  } cases[] = {
      {0, {{17, {}, false}, {18, {}, false}, {1, {}, false}}},
      // Kind 1 switches the device's control on once and off once.
      {1, {{17, {1}, false}, {18, {}, false}, {2, {0}, true}}},
      // Kind 2 follows each step and repositions each time.
      {2, {{17, {2}, true}, {18, {4}, true}, {16, {1}, true}, {1, {0}, true}}},
  };
  for (const Case& c : cases) {
    Open(c.kind);
    Start("[0]", false, 10, 10, 0);
    ASSERT_TRUE(PlayedPast(0, At(10, 10, 0)));
    ControlCodes();
    for (const Step& s : c.steps) {
      const size_t reposBefore = Calls("KxNetReposRecordData").size();
      Mode(s.mode);
      EXPECT_EQ(ControlCodes(), s.codes) << "kind " << c.kind << " mode " << s.mode;
      EXPECT_EQ(Calls("KxNetReposRecordData").size() > reposBefore, s.seeks) << "kind " << c.kind << " mode " << s.mode;
      page->Pump(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(Pane(0).Playback().playMode, c.steps.back().mode);
    page.reset();
    GetDeviceSessionMap()->StopAll();
    KxNetTestReset();
  }
}

TEST_F(PanePlayback, SeekByRepositionAndByRestart) {
  Open();
  Start("[0,1]", false);
  ASSERT_TRUE(PlayedPast(0, At(10, 0, 0)));
  // Every edition but one moves the running play.
  const KxHandle play = Pane(0).Stream().recordPlay;
  EXPECT_EQ(Seek(10, 40, 0), "0");
  EXPECT_EQ(Pane(0).Stream().recordPlay, play);
  ASSERT_EQ(Calls("KxNetReposRecordData").size(), 1u);
  EXPECT_EQ(Calls("KxNetReplayRecordData").size(), 1u);
  EXPECT_TRUE(PlayedPast(0, At(10, 40, 0)));
  EXPECT_LT(Played(0), At(10, 40, 3));
  EXPECT_LT(Played(1), At(10, 1, 0)) << "the other pane plays on";

  // The Velmora edition starts the play again from the new time.
  Pane(1).SetEditionTest(&EditionIsVelmora);
  const KxHandle old = Pane(1).Stream().recordPlay;
  EXPECT_EQ(Seek(10, 50, 0, 1), "0");
  EXPECT_NE(Pane(1).Stream().recordPlay, old);
  EXPECT_NE(Pane(1).Stream().recordPlay, 0);
  EXPECT_EQ(Calls("KxNetReposRecordData").size(), 1u);
  const RecordTime begin{2026, 12, 1, 10, 50, 0, 0};
  EXPECT_EQ(0, std::memcmp(&Pane(1).Playback().saved.Begin, &begin, sizeof begin));
  EXPECT_TRUE(PlayedPast(1, At(10, 50, 0)));
  EXPECT_LT(Played(1), At(10, 50, 3));
}

// A playback stop, and a synchronous one too, finishes a running local
// recording first: its file is whole and the pane records no more.
TEST_F(PanePlayback, StopFinishesLocalRecordingAndSnapshotsGiveTheFolder) {
  TempDrive drive{"kxpbrec"};
  LocalRecordSettings (*previous)() = SetLocalRecordSettingsSource(&RecordSettings);
  Open();
  Start("[0,1]", false);
  ASSERT_TRUE(PlayedPast(0, At(10, 0, 1)));
  ASSERT_TRUE(PlayedPast(1, At(10, 0, 1)));
  const Json::Value shots =
      Parse(Send(R"({"MainType":75,"SubType":9,"Data":{"chArr":[2,1],"chnNameArr":["x","cam"]}})"));
  EXPECT_NE(shots["Data"][0]["Code"], 0) << "pane 2 plays nothing";
  EXPECT_EQ(shots["Data"][1]["Code"], 0);
  const std::string url = shots["Data"][1]["Url"].asString();
  EXPECT_EQ(shots["Path"].asString(), url.substr(0, url.rfind('\\') + 1));
  EXPECT_EQ(shots["Path"].asString().back(), '\\');
  EXPECT_NE(url.find("cam"), std::string::npos) << "the name listed with the pane: " << url;

  const Json::Value started = Parse(Send(R"({"MainType":75,"SubType":10,"Data":{"Record":true,"chArr":[0]}})"));
  EXPECT_EQ(started["Data"][0]["Code"], 0) << started;
  ASSERT_TRUE(Pane(0).Recording().recording);
  page->Pump(std::chrono::milliseconds(600));
  Pane(0).SetSurfaceColor(0xFF204060);
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":77,"Data":{"chnArr":[0]}})"),
            R"({"Code":0,"Data":[{"Channel":0,"Code":0}]})");
  EXPECT_FALSE(Pane(0).Recording().recording);
  // The stopped pane is erased: its surface shows the background, not the
  // last picture.
  EXPECT_TRUE(PumpUntil([&] { return SurfaceCentre(Pane(0)) == 0x204060u; }, std::chrono::seconds(10)));
  const std::string path = Pane(0).Recording().recordPath;
  ASSERT_FALSE(path.empty());
  std::string host = path;
  for (char& c : host)
    if (c == '\\') c = '/';
  host = drive.root + "/C" + host.substr(2);
  EXPECT_FALSE(std::filesystem::exists(host + ".part"));
  page.reset();
  SetLocalRecordSettingsSource(previous);
}

}  // namespace
