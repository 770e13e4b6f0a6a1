// Requests no device or window can carry out: split modes past the table,
// talk on channels a device cannot number, searches and playback at times
// no clock shows. Each is refused with its command's answer for a refusal,
// and nothing is asked of the device and nothing on show changes.
#include <gtest/gtest.h>

#include "session/SessionTestUtil.h"
#include "testing/TestPlatform.h"
#include "video/PlayBackDlg.h"
#include "video/PreViewDlg.h"
#include "video/RecordSearch.h"

namespace sessiontest {
namespace {

constexpr const char* kRefused1 = "{\"Code\":1,\"Data\":\"null\"}\n";
constexpr const char* kRefused3 = "{\"Code\":3,\"Data\":\"null\"}\n";
constexpr const char* kDone = "{\"Code\":0,\"Data\":\"null\"}\n";

class ImpossibleRequests : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Json::Value extra = Parse(R"({"channels": 8, "deviceInfo": {"ChannelNum": 8, "AnalogChNum": 4, "AudioNum": 2},
        "records": {"days": 0, "segments": [
          {"channel": 1, "begin": "2024-02-01 08:00:00", "end": "2024-02-01 08:00:02", "type": 2}]},
        "streams": [{"width": 160, "height": 120, "fps": 25, "gop": 5}]})");
    AddDevice(1, 2, extra);
    harness = std::make_unique<PageHarness>(RECT{0, 0, 800, 600});
    id = std::to_string(DeviceIdOf(harness->Send(LoginCommand(1))));
    ASSERT_FALSE(WaitFor(*harness, 0, 101).isNull());
    ASSERT_EQ(*harness->Send(R"({"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":4,"showMode":1},
                             "Playback":{"videoNums":4,"showMode":1}}})"),
              "0");
    // Pane 0 of the playback manager shows channel 1, ready to play.
    ASSERT_EQ(*harness->Send(Day(R"("Year":2024,"Month":2,"Day":1)")), kDone);
    ASSERT_FALSE(WaitFor(*harness, 2, 13).isNull());
  }
  std::string Day(const std::string& time) {
    return R"({"MainType":75,"SubType":13,"Data":{"ID":)" + id + R"(,"RecordTime":{)" + time + R"(},"chnArr":[1]}})";
  }
  std::string Month(const std::string& begin, const std::string& end) {
    return R"({"MainType":75,"SubType":14,"Data":{"ID":)" + id + R"(,"RecordTime":{"Begin":{)" + begin +
           R"(},"End":{)" + end + "}}}}";
  }
  std::string Play(const std::string& date) {
    return R"({"MainType":75,"SubType":76,"Data":{"ID":)" + id + R"(,"chnArr":[0],"date":{)" + date + "}}}";
  }
  std::string Talk(const std::string& more) {
    return R"({"MainType":101,"SubType":0,"Data":{"ID":)" + id + R"(,"Switch":1)" + more + "}}";
  }
  // What a request could change: the layouts, the panes' channels, and
  // what the device was asked.
  std::string State() {
    std::string s = std::to_string(harness->Ctrl()->m_pPreview->WindowsPerPage()) + " " +
                    std::to_string(harness->Ctrl()->m_pPlayBackDlg->WindowsPerPage()) + " |";
    for (int c : harness->Ctrl()->m_pRecordSearch->PaneChannels()) s += " " + std::to_string(c);
    for (const char* call : {"KxNetAsyncQueryRecord", "KxNetAsyncQueryRecordEx", "KxNetAsyncQueryRecordFileByMonth",
                             "KxNetAsyncQueryRecordFileByDay", "KxNetStartRecordPlayEx", "KxNetStartDualtalk"})
      s += " " + std::to_string(Calls(call).size());
    return s;
  }

  void TearDown() override {
    harness.reset();
    SessionTest::TearDown();
  }

  TestPlatform platform;
  std::unique_ptr<PageHarness> harness;
  std::string id;
};

TEST_F(ImpossibleRequests, AreRefusedAndChangeNothing) {
  struct Case {
    std::string command;
    const char* answer;
  };
  const std::string year = R"(,"Month":2,"Day":1)";
  const Case cases[] = {
      // Split modes are 0 to 14, whole numbers.
      {R"({"MainType":5,"SubType":58,"Data":{"ShowMode":2.5}})", kRefused1},
      {R"({"MainType":5,"SubType":58,"Data":{"ShowMode":-1}})", kRefused1},
      // A talk names no negative channel.
      {Talk(R"(,"Channel":-1)"), kRefused3},
      {Talk(R"(,"Channel":-2147483648)"), kRefused3},
      // Months and days no calendar has: the month search's refusal is
      // Code 3, the day search's no answer.
      {Month(R"("Year":1900,"Month":2)", R"("Year":2024,"Month":2,"Day":29)"), kRefused3},
      {Month(R"("Year":9999,"Month":2)", R"("Year":2024,"Month":2,"Day":29)"), kRefused3},
      {Month(R"("Year":2147483647,"Month":2)", R"("Year":2024,"Month":2,"Day":29)"), kRefused3},
      {Month(R"("Year":-1,"Month":2)", R"("Year":2024,"Month":2,"Day":29)"), kRefused3},
      {Month(R"("Year":2024,"Month":13)", R"("Year":2024,"Month":2,"Day":29)"), kRefused3},
      {Month(R"("Year":2024,"Month":2)", R"("Year":2024,"Month":2,"Day":30)"), kRefused3},
      {Month(R"("Year":2024,"Month":2)", R"("Year":2023,"Month":2,"Day":29)"), kRefused3},
      {Day(R"("Year":1900)" + year), "-1"},
      {Day(R"("Year":9999)" + year), "-1"},
      {Day(R"("Year":2147483647)" + year), "-1"},
      {Day(R"("Year":-1)" + year), "-1"},
      {Day(R"("Year":2024,"Month":13,"Day":1)"), "-1"},
      {Day(R"("Year":2024,"Month":2,"Day":30)"), "-1"},
      {Day(R"("Year":2024,"Month":2,"Day":1,"Hour":24)"), "-1"},
      {Day(R"("Year":2024,"Month":2,"Day":1,"Hour1":23,"Minute1":60,"Second1":0)"), "-1"},
      // Playback from an hour no day has.
      {Play(R"("Year":2024,"Month":2,"Day":1,"Hour":99)"), kRefused1},
      {Play(R"("Year":2024,"Month":2,"Day":1,"Hour":8,"Minute":-5)"), kRefused1},
      {Play(R"("Year":2024,"Month":2,"Day":30,"Hour":8)"), kRefused1},
  };
  const std::string before = State();
  for (const Case& c : cases) {
    EXPECT_EQ(harness->Send(c.command).value_or("<null>"), c.answer) << c.command;
    EXPECT_EQ(State(), before) << c.command;
  }
}

// The edges that are possible still run.
TEST_F(ImpossibleRequests, TheirPossibleNeighboursRun) {
  EXPECT_EQ(harness->Send(R"({"MainType":5,"SubType":58,"Data":{"ShowMode":14}})"), kDone);
  EXPECT_EQ(harness->Ctrl()->m_pPreview->WindowsPerPage(), 36);
  EXPECT_EQ(harness->Send(R"({"MainType":75,"SubType":78,"Data":{"ShowMode":0}})"), kDone);
  EXPECT_EQ(harness->Ctrl()->m_pPlayBackDlg->WindowsPerPage(), 1);
  // A whole number past the table keeps the split mode, as the grid always has.
  EXPECT_EQ(harness->Send(R"({"MainType":5,"SubType":58,"Data":{"ShowMode":99999}})"), kDone);
  EXPECT_EQ(harness->Ctrl()->m_pPreview->WindowsPerPage(), 36);
  EXPECT_EQ(harness->Send(R"({"MainType":75,"SubType":78,"Data":{"ShowMode":15}})"), kDone);
  EXPECT_EQ(harness->Ctrl()->m_pPlayBackDlg->WindowsPerPage(), 1);
  EXPECT_EQ(harness->Send(Month(R"("Year":2024,"Month":2)", R"("Year":2024,"Month":2,"Day":29)")), kDone);
  EXPECT_EQ(harness->Send(Day(R"("Year":2024,"Month":2,"Day":1,"Hour":0,"Hour1":23,"Minute1":59,"Second1":59)")),
            kDone);
  ASSERT_FALSE(WaitFor(*harness, 2, 13, 2).isNull());
  EXPECT_EQ(harness->Send(Play(R"("Year":2024,"Month":2,"Day":1,"Hour":8,"Minute":0)")),
            "{\"Code\":0,\"Data\":[{\"Channel\":1,\"Code\":0}]}\n");
  // A channel past the device's talks with the device itself.
  const std::string stop = R"({"MainType":101,"SubType":0,"Data":{"ID":)" + id + R"(,"Switch":0}})";
  for (const char* channel : {R"(,"Channel":0)", R"(,"Channel":255)", R"(,"Channel":2147483647)"}) {
    EXPECT_EQ(harness->Send(Talk(channel)), kDone) << channel;
    harness->Send(stop);
  }
  EXPECT_EQ(Calls("KxNetStartDualtalk").size(), 3u);
}

}  // namespace
}  // namespace sessiontest
