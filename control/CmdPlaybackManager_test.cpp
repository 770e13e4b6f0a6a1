// The playback manager's commands ("MainType" 75) through the page, before
// anything plays: answers to good and bad input, and what each changed.
#include <gtest/gtest.h>

#include <climits>

#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"
#include "video/BasicVideoDlg.h"
#include "video/PlayBackDlg.h"

namespace {

class PlaybackCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    page.Send(R"({"MainType":62,"SubType":69,"Data":{"Playback":{"videoNums":4,"showMode":1,
                 "title":{"visible":true,"height":16}}}})");
  }
  CPlayBackDlg& Dlg() { return *page.Ctrl()->m_pPlayBackDlg; }
  std::string Send(const std::string& json) {
    // Answers end with the writer's line feed.
    std::string answer = page.Send(json).value_or("<null>");
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }

  TestPlatform platform;
  PageHarness page{RECT{0, 0, 800, 600}};
};

constexpr const char* kNull = R"({"Code":0,"Data":"null"})";

TEST_F(PlaybackCommands, AnswersToGoodAndBadInput) {
  struct Case {
    const char* command;
    const char* answer;
  } cases[] = {
      // Start: no "ID" or "chnArr" is Code 1; pane indexes are checked, and
      // a pane without a channel from a day search is refused.
      {R"({"MainType":75,"SubType":76,"Data":{"chnArr":[0]}})", R"({"Code":1,"Data":"null"})"},
      {R"({"MainType":75,"SubType":76,"Data":{"ID":1}})", R"({"Code":1,"Data":"null"})"},
      {R"({"MainType":75,"SubType":76,"Data":{"ID":1,"chnArr":[4]}})", "-1"},
      {R"({"MainType":75,"SubType":76,"Data":{"ID":1,"chnArr":[-1]}})", "-1"},
      {R"({"MainType":75,"SubType":76,"Data":{"ID":1,"chnArr":["0"]}})", "-1"},
      {R"({"MainType":75,"SubType":76,"Data":{"ID":1,"chnArr":7}})", "-1"},
      {R"({"MainType":75,"SubType":76,"Data":{"ID":1,"chnArr":[0]}})", "-1"},  // no day search yet
      {R"({"MainType":75,"SubType":76,"Data":{"ID":1,"chnArr":[]}})", R"({"Code":0,"Data":[]})"},
      // Stop: nothing plays; bad indexes answer nothing.
      {R"({"MainType":75,"SubType":77,"Data":{"chnArr":[0,3]}})",
       R"({"Code":0,"Data":[{"Channel":0,"Code":0},{"Channel":3,"Code":0}]})"},
      {R"({"MainType":75,"SubType":77,"Data":{"chnArr":[0,9]}})", "-1"},
      {R"({"MainType":75,"SubType":77,"Data":{"chnArr":{"0":1}}})", "-1"},
      // Play modes: one mode per pane.
      {R"({"MainType":75,"SubType":81,"Data":{"modeArr":[17,18],"chnArr":[0,1]}})", "0"},
      {R"({"MainType":75,"SubType":81,"Data":{"modeArr":[17],"chnArr":[0,1]}})", "-1"},
      {R"({"MainType":75,"SubType":81,"Data":{"modeArr":["x"],"chnArr":[0]}})", "-1"},
      {R"({"MainType":75,"SubType":81,"Data":{"modeArr":[1],"chnArr":[5]}})", "-1"},
      // The played time: a pane without a player is Code 3.
      {R"({"MainType":75,"SubType":83,"Data":{"Channel":1}})", R"({"Code":3,"Data":"null"})"},
      {R"({"MainType":75,"SubType":83,"Data":{"Channel":258}})", R"({"Code":3,"Data":"null"})"},
      {R"({"MainType":75,"SubType":83,"Data":{"Channel":4}})", "-1"},
      // Seek.
      {R"({"MainType":75,"SubType":84,"Data":{"Year":2026,"Month":12,"Day":1,"Hour":10,"chn":2}})", "0"},
      {R"({"MainType":75,"SubType":84,"Data":{"Year":2026,"chn":4}})", "-1"},
      {R"({"MainType":75,"SubType":84,"Data":{"Year":2026,"chn":-1}})", "-1"},
      // Sound, volume, zoom, proportion, full-screen toggle.
      {R"({"MainType":75,"SubType":17,"Data":{"bOpen":true}})", kNull},
      {R"({"MainType":75,"SubType":98,"Data":{"Volume":60}})", "0"},
      {R"({"MainType":75,"SubType":29})", "0"},
      {R"({"MainType":75,"SubType":80,"Data":{"ID":1,"RatioType":1}})", kNull},
      {R"({"MainType":75,"SubType":80,"Data":{"RatioType":1}})", R"({"Code":1,"Data":"null"})"},
      {R"({"MainType":75,"SubType":80,"Data":{"ID":1}})", R"({"Code":1,"Data":"null"})"},
      {R"({"MainType":75,"SubType":102,"Data":{"bFullscreen":true}})", "0"},
      // Fisheye needs a player.
      {R"({"MainType":75,"SubType":111,"Data":{"Mode":1,"Channel":0}})", R"({"Code":3,"Data":"null"})"},
      {R"({"MainType":75,"SubType":111,"Data":{"Mode":1,"Channel":4}})", "-1"},
      // Pane channels and title times.
      {R"({"MainType":75,"SubType":118,"Data":{"chnArr":[5,6,"x"]}})", "0"},
      {R"({"MainType":75,"SubType":119,"Data":{"date":{"Year":2026,"Month":12,"Day":1,"Hour":9},"chn":1}})", "0"},
      {R"({"MainType":75,"SubType":119,"Data":{"date":{"Year":2026},"chn":4}})", "-1"},
      // Pages and selection.
      {R"({"MainType":75,"SubType":82,"Data":{"PageIndex":0}})", "0"},
      {R"({"MainType":75,"SubType":50000,"Data":{"Channel":3}})", "0"},
      {R"({"MainType":75,"SubType":50000,"Data":{"Channel":"3"}})", "0"},  // no number: pane 0
      {R"({"MainType":75,"SubType":50000,"Data":{"Channel":7}})", "-1"},
      // Snapshots and local recording: "chArr" is needed, its indexes checked.
      {R"({"MainType":75,"SubType":9,"Data":{"chnNameArr":["a"]}})", R"({"Code":1,"Data":"null"})"},
      {R"({"MainType":75,"SubType":9,"Data":{"chArr":[4]}})", "-1"},
      {R"({"MainType":75,"SubType":9,"Data":{"chArr":[]}})", R"({"Code":0,"Data":[],"Path":""})"},
      {R"({"MainType":75,"SubType":10,"Data":{"chArr":[0]}})", R"({"Code":1,"Data":"null"})"},
      {R"({"MainType":75,"SubType":10,"Data":{"Record":true}})", R"({"Code":1,"Data":"null"})"},
      {R"({"MainType":75,"SubType":10,"Data":{"Record":true,"chArr":[0,"x"]}})", "-1"},
      {R"({"MainType":75,"SubType":10,"Data":{"Record":false,"chArr":[]}})", R"({"Code":0,"Data":[],"Path":""})"},
      {R"({"MainType":75,"SubType":4242})", "0"},
      {R"({"MainType":75,"SubType":76,"Data":null})", R"({"Code":1,"Data":"null"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(Send(c.command), c.answer) << c.command;

  EXPECT_EQ(Dlg().SelectedIndex(), 0);
  EXPECT_EQ(Dlg().RatioType(), 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Dlg().Pane(i)->Sound().wanted) << i;
    EXPECT_EQ(Dlg().Pane(i)->Sound().volume, 60) << i;
    EXPECT_EQ(Dlg().Pane(i)->Stream().actualProportion, 1) << i;
    EXPECT_EQ(Dlg().Pane(i)->DigitalZoomOn(), 1) << i;
  }
  // 118: entries 5, 6, then 0 for what is no number or missing.
  EXPECT_EQ(Dlg().Pane(0)->Stream().playbackChannel, 5);
  EXPECT_EQ(Dlg().Pane(1)->Stream().playbackChannel, 6);
  EXPECT_EQ(Dlg().Pane(2)->Stream().playbackChannel, 0);
  EXPECT_EQ(Dlg().Pane(3)->Stream().playbackChannel, 0);
  EXPECT_EQ(Dlg().Pane(1)->Look().timeText, u"2026-12-01 09:00:00");
}

TEST_F(PlaybackCommands, WindowChannelsNeedFourPanes) {
  PageHarness small{RECT{0, 0, 400, 300}};
  small.Send(R"({"MainType":62,"SubType":69,"Data":{"Playback":{"videoNums":2}}})");
  EXPECT_EQ(small.Send(R"({"MainType":75,"SubType":118,"Data":{"chnArr":[3,4,5,6]}})"), "-1");
  // The panes that exist got theirs.
  CPlayBackDlg& dlg = *small.Ctrl()->m_pPlayBackDlg;
  EXPECT_EQ(dlg.Pane(0)->Stream().playbackChannel, 3);
  EXPECT_EQ(dlg.Pane(1)->Stream().playbackChannel, 4);
}

TEST_F(PlaybackCommands, AfterTeardownNothingIsLeftToAct) {
  EXPECT_EQ(Send(R"({"MainType":4,"Data":{}})"), "0");
  EXPECT_EQ(page.Ctrl()->m_pPlayBackDlg, nullptr);
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":76,"Data":{"ID":1,"chnArr":[0]}})"), R"({"Code":2,"Data":"null"})");
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":77,"Data":{"chnArr":[0]}})"), "0");
  EXPECT_EQ(Send(R"({"MainType":62,"SubType":69,"Data":{}})"), "0");
}

// The manager checks the indexes it is given, whoever calls: one that names
// no pane refuses the whole call.
TEST_F(PlaybackCommands, TypedCallsRefuseIndexesThatNameNoPane) {
  CPlayBackDlg& dlg = Dlg();
  const std::vector<int> lists[] = {{-1}, {0, 4}, {INT_MIN}, {INT_MAX}};
  for (const std::vector<int>& panes : lists) {
    EXPECT_FALSE(dlg.StopPlayback(panes)) << panes.back();
    EXPECT_FALSE(dlg.SetPlayMode({17, 17}, panes)) << panes.back();
    EXPECT_FALSE(dlg.CapturePictures({panes, {"a", "b"}})) << panes.back();
    EXPECT_FALSE(dlg.SetLocalRecord(true, {panes, {}}, false)) << panes.back();
  }
  EXPECT_FALSE(dlg.StopPlayback(std::nullopt)) << "no list of indexes";
  // Fewer modes than panes, and fewer channels than the four panes.
  EXPECT_FALSE(dlg.SetPlayMode({17}, {0, 1}));
  EXPECT_TRUE(dlg.SetWindowChannels({7}));
  EXPECT_EQ(dlg.Pane(0)->Stream().playbackChannel, 7);
  EXPECT_EQ(dlg.Pane(3)->Stream().playbackChannel, 0);
}

}  // namespace
