// The record search and the download queue through the page: searches
// against a known record index in both forms, late answers dropped, and a
// queue of downloads whose files a player opens.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/MessageQueue.h"
#include "control/Globals.h"
#include "control/UserConfig.h"
#include "recfile/RecordProbe.h"
#include "session/SessionTestUtil.h"
#include "testing/FileTree.h"
#include "testing/TempDrive.h"
#include "video/RecordSearch.h"

namespace sessiontest {
namespace {

std::string Cmd(int subType, const std::string& data) {
  return R"({"MainType":75,"SubType":)" + std::to_string(subType) + R"(,"Data":)" + data + "}";
}

// Channel 1 has a motion clip and channel 2 an alarm clip on 2024-02-01;
// channel 1 one more on 2024-02-20.
Json::Value Recordings() {
  return Parse(R"({"records": {"days": 0, "downloadSpeed": 200, "segments": [
      {"channel": 1, "begin": "2024-02-01 08:00:00", "end": "2024-02-01 08:00:02", "type": 2},
      {"channel": 2, "begin": "2024-02-01 12:00:00", "end": "2024-02-01 12:00:01", "type": 4},
      {"channel": 1, "begin": "2024-02-20 10:00:00", "end": "2024-02-20 10:00:01", "type": 1}]},
    "streams": [{"width": 160, "height": 120, "fps": 50, "gop": 5}]})");
}

class Playback : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    saved = Settings();
    Settings().strDownPath = CString(u"C:\\Down");
    Settings().nRecFileType = 4;
    AddDevice(1, 4, Recordings());
  }
  void TearDown() override {
    Settings() = saved;
    SessionTest::TearDown();
  }
  int Login(PageHarness& page, const std::string& more = "") {
    int id = DeviceIdOf(page.Send(LoginCommand(1, more)));
    EXPECT_FALSE(WaitFor(page, 0, 101).isNull());
    return id;
  }
  static std::string DayData(int id, const std::string& chnArr, int day = 1) {
    return R"({"ID":)" + std::to_string(id) + R"(,"RecordType":0,"RecordTime":{"Year":2024,"Month":2,"Day":)" +
           std::to_string(day) + R"(,"Hour":0,"Minute":0,"Second":0},"chnArr":)" + chnArr + "}";
  }
  static std::string Item(int index, int chn, const std::string& begin, const std::string& end) {
    return R"({"Index":)" + std::to_string(index) + R"(,"Chn":)" + std::to_string(chn) +
           R"(,"Begin":{"Year":2024,"Month":2,"Day":1,"Hour":)" + begin +
           R"(},"End":{"Year":2024,"Month":2,"Day":1,"Hour":)" + end + "}}";
  }
  // The statuses the page heard for one index, in order.
  static std::vector<int> StatusesOf(PageHarness& page, int index) {
    std::vector<int> seen;
    for (const Json::Value& e : EventsOf(page, 2, 89))
      for (const Json::Value& d : e["Data"])
        if (d["Index"] == index && d.size() == 2) seen.push_back(d["Status"].asInt());
    return seen;
  }
  static bool Heard(PageHarness& page, int index, int status) {
    return page
        .WaitEvent(
            [&](const FiredEvent&) {
              auto s = StatusesOf(page, index);
              return std::find(s.begin(), s.end(), status) != s.end();
            },
            std::chrono::seconds(30))
        .has_value();
  }
  std::vector<std::string> FilesUnder(const std::string& dir) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(dir)) return names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file()) names.push_back(std::filesystem::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  UserSettings saved;
};

TEST_F(Playback, MonthSearchInBothForms) {
  PageHarness page;
  int id = Login(page);
  const std::string month =
      R"({"ID":)" + std::to_string(id) +
      R"(,"RecordType":0,"RecordTime":{"Begin":{"Year":2024,"Month":2},"End":{"Year":2024,"Month":2,"Day":29}}})";
  for (bool newSearch : {false, true}) {
    page.Ctrl()->m_playbackState.bNewSearch = newSearch;
    page.Events().clear();
    EXPECT_EQ(page.Send(Cmd(14, month)), "{\"Code\":0,\"Data\":\"null\"}\n");
    Json::Value last = WaitFor(page, 2, 14, 2);
    ASSERT_FALSE(last.isNull()) << newSearch;
    auto days = EventsOf(page, 2, 14);
    EXPECT_EQ(days[0]["Data"], Parse(R"({"Year":2024,"Month":2,"Day":1})"));
    EXPECT_EQ(days[1]["Data"], Parse(R"({"Year":2024,"Month":2,"Day":20})"));
  }
  EXPECT_EQ(Calls("KxNetAsyncQueryRecord").size(), 1u);
  auto calls = Calls("KxNetAsyncQueryRecordFileByMonth");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].arg1, -1);                       // "RecordType" 0: every type
  EXPECT_EQ(calls[0].data, "1706745600-1709251199");  // 2024-02-01 00:00:00 to 02-29 23:59:59
  EXPECT_EQ(page.Send(Cmd(14, R"({"ID":999})")), "{\"Code\":3,\"Data\":\"null\"}\n");
}

TEST_F(Playback, DaySearchCollectsEveryChannelInOrder) {
  PageHarness page;
  int id = Login(page);
  for (bool newSearch : {false, true}) {
    page.Ctrl()->m_playbackState.bNewSearch = newSearch;
    page.Events().clear();
    EXPECT_EQ(page.Send(Cmd(13, DayData(id, "[2,3,1,9]"))), "{\"Code\":0,\"Data\":\"null\"}\n");
    Json::Value e = WaitFor(page, 2, 13);
    ASSERT_TRUE(e["Data"].isArray()) << newSearch;
    const Json::Value& d = e["Data"];
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0]["Channel"], 2);
    EXPECT_EQ(d[0]["Code"], 0);
    EXPECT_EQ(d[0]["Data"][0], Parse(R"({"Begin":{"Day":1,"Hour":12,"Minute":0,"Month":2,"Reserved":0,"Second":0,
        "Year":2024},"DownloadRecord":0,"End":{"Day":1,"Hour":12,"Minute":0,"Month":2,"Reserved":0,"Second":1,
        "Year":2024},"Size":65536,"Status":101,"Type":4})"));
    EXPECT_EQ(d[1], Parse(R"({"Channel":3,"Code":3,"Data":null})"));
    EXPECT_EQ(d[2]["Data"].size(), 1u);                               // channel 1: the clip of the 1st only
    EXPECT_EQ(d[3], Parse(R"({"Channel":9,"Code":4,"Data":null})"));  // the device has 4 channels
    std::vector<int> panes(16, -1);
    panes[0] = 2;
    panes[2] = 1;
    EXPECT_EQ(page.Ctrl()->m_pRecordSearch->PaneChannels(), panes);
  }
  // Empty: at once, without a query. Refused before any query: too many
  // channels for the panes, or entries that are not channel numbers.
  page.Events().clear();
  const size_t sent = Calls("KxNetAsyncQueryRecordFileByDay").size();
  EXPECT_EQ(page.Send(Cmd(13, DayData(id, "[]"))), "{\"Code\":0,\"Data\":\"null\"}\n");
  EXPECT_EQ(WaitFor(page, 2, 13)["Data"], Json::Value(Json::arrayValue));
  for (const char* bad : {"[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0]", "[1,\"2\"]", "[1,-1]", "[256]", "[1.5]", "7"})
    EXPECT_EQ(page.Send(Cmd(13, DayData(id, bad))), "-1") << bad;
  EXPECT_EQ(Calls("KxNetAsyncQueryRecordFileByDay").size(), sent);
}

TEST_F(Playback, AnswersOfAnOlderDaySearchAreDropped) {
  PageHarness page;
  int id = Login(page);
  KxNetTestHold("KxNetAsyncQueryRecordEx");
  page.Send(Cmd(13, DayData(id, "[1,2]")));
  page.Send(Cmd(13, DayData(id, "[2]")));
  KxNetTestUnhold("KxNetAsyncQueryRecordEx");
  Json::Value e = WaitFor(page, 2, 13);
  page.Pump(std::chrono::milliseconds(100));
  ASSERT_EQ(EventsOf(page, 2, 13).size(), 1u);
  ASSERT_EQ(e["Data"].size(), 1u);
  EXPECT_EQ(e["Data"][0]["Channel"], 2);
  EXPECT_EQ(e["Data"][0]["Code"], 0);
}

TEST_F(Playback, AQueueOfThreeDownloadsOneFailingMidway) {
  TempDrive drive;
  PageHarness page;
  int id = Login(page, R"(,"strIpFolder":"../yard")");
  page.Ctrl()->m_playbackState.bNewSearch = true;
  const std::string ids = R"({"ID":)" + std::to_string(id);
  // Three commands, each with a channel name of its own; item 3 first in
  // the array but started last (slot order). The first to start, item 1,
  // fails halfway: set before anything runs, so no start can race it.
  KxNetTestFailNextDownload(50);
  EXPECT_EQ(page.Send(Cmd(87, ids + R"(,"chnName":"Gate","devFlag":0,"startArr":[)" +
                                  Item(3, 1, "8,\"Minute\":0,\"Second\":0", "8,\"Minute\":0,\"Second\":2") + "," +
                                  Item(1, 1, "8,\"Minute\":0,\"Second\":0", "8,\"Minute\":0,\"Second\":1") + "]}")),
            "0");
  EXPECT_EQ(page.Send(Cmd(87, ids + R"(,"chnName":"Yard/..","startArr":[)" +
                                  Item(2, 2, "12,\"Minute\":0,\"Second\":0", "12,\"Minute\":0,\"Second\":1") + "," +
                                  Item(3, 2, "1", "2") + "]}")),
            "0");
  WaitFor(page, 2, 89, 2);
  auto queued = EventsOf(page, 2, 89);
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[1]["Data"][0]["Status"], 102);
  EXPECT_FALSE(queued[1]["Data"][1].isMember("Status"));  // slot 3 was in use: the entry as sent

  ASSERT_TRUE(Heard(page, 3, 104)) << [&] {
    std::string t;
    for (auto& e : page.Events()) t += e.text;
    return t;
  }();
  for (int i : {2, 3}) {
    std::vector<int> s = StatusesOf(page, i);
    ASSERT_GE(s.size(), 4u) << i;
    EXPECT_EQ(s.front(), 103);
    EXPECT_EQ(s.back(), 104);
    EXPECT_EQ(s[s.size() - 2], 100);
    EXPECT_TRUE(std::is_sorted(s.begin() + 1, s.end() - 1)) << i;  // progress only rises
  }
  std::vector<int> failed = StatusesOf(page, 1);
  ASSERT_GE(failed.size(), 2u);
  EXPECT_EQ(failed.front(), 103);
  EXPECT_EQ(failed.back(), 101);
  const std::string down = drive.OnC("Down");
  EXPECT_EQ(FilesUnder(down), (std::vector<std::string>{".._yard/Gate_20240201080000_080002.mp4",
                                                        ".._yard/Yard_.._20240201120000_120001.mp4"}));
  for (const std::string& f : FilesUnder(down)) {
    recfile::ProbeResult probe;
    ASSERT_TRUE(recfile::ProbeRecording(down + "/" + f, probe)) << f;
    EXPECT_EQ(probe.format.substr(0, 3), "mov");
    EXPECT_GE(probe.pictures, 50);
  }
  EXPECT_EQ(Calls("KxNetStartDownloadByFile").size(), 3u);
  // The last item is stopped when its end follows its 104.
  PumpUntil([] { return Calls("KxNetStopDownloadFile").size() >= 3; }, std::chrono::seconds(10));
  EXPECT_EQ(Calls("KxNetStopDownloadFile").size(), 3u);
}

TEST_F(Playback, StopAndTeardownMidItemLeaveNoFile) {
  TempDrive drive;
  PageHarness page;
  int id = Login(page);
  const std::string ids = R"({"ID":)" + std::to_string(id);
  const std::string item = Item(0, 1, "8,\"Minute\":0,\"Second\":0", "8,\"Minute\":0,\"Second\":2");
  KxNetTestHold("KxNetDownloadData");
  page.Send(Cmd(87, ids + R"(,"downPsw":"secret","startArr":[)" + item + "]}"));
  ASSERT_TRUE(Heard(page, 0, 103));
  EXPECT_EQ(KxNetTestOpenDownloads(), 1);
  EXPECT_EQ(page.Send(Cmd(88, "{}")), "0");
  EXPECT_EQ(WaitFor(page, 2, 89, 3)["Data"], Parse(R"([{"Index":0,"Status":101}])"));
  EXPECT_EQ(KxNetTestOpenDownloads(), 0);
  EXPECT_TRUE(FilesUnder(drive.OnC("Down")).empty());
  EXPECT_EQ(page.Send(Cmd(88, "{}")), "0");  // nothing in use: no event
  page.Pump(std::chrono::milliseconds(50));
  EXPECT_EQ(EventsOf(page, 2, 89).size(), 3u);

  page.Send(Cmd(87, ids + R"(,"startArr":[)" + item + "]}"));
  ASSERT_TRUE(page.WaitEvent([&](const FiredEvent&) { return StatusesOf(page, 0).size() >= 3; }).has_value());
  EXPECT_EQ(page.Send(R"({"MainType":4,"Data":{"ID":0}})"), "0");
  EXPECT_EQ(KxNetTestOpenDownloads(), 0);
  KxNetTestUnhold("KxNetDownloadData");
  page.Pump(std::chrono::milliseconds(100));
  EXPECT_TRUE(FilesUnder(drive.OnC("Down")).empty());
  EXPECT_EQ(Calls("KxNetStopDownloadRecord").size(), 2u);  // the old calls' stop
}

// The running item's device goes (its link drops and stays down, or its
// login is stopped): the item ends with 101 and no file, and the next item,
// on another login, runs.
TEST_F(Playback, AnItemWhoseDeviceGoesEndsAndTheQueueGoesOn) {
  AddDevice(2, 4, Recordings());
  for (const bool logout : {false, true}) {
    SCOPED_TRACE(logout ? "login stopped" : "link lost");
    TempDrive drive;
    PageHarness page;
    const int first = Login(page);
    const int second = DeviceIdOf(page.Send(LoginCommand(2)));
    ASSERT_FALSE(WaitFor(page, 0, 101, 2).isNull());
    const std::string item0 = Item(0, 1, "8,\"Minute\":0,\"Second\":0", "8,\"Minute\":0,\"Second\":2");
    const std::string item1 = Item(1, 1, "8,\"Minute\":0,\"Second\":0", "8,\"Minute\":0,\"Second\":1");
    KxNetTestHold("KxNetDownloadData");
    page.Send(Cmd(87, R"({"ID":)" + std::to_string(first) + R"(,"startArr":[)" + item0 + "]}"));
    page.Send(Cmd(87, R"({"ID":)" + std::to_string(second) + R"(,"startArr":[)" + item1 + "]}"));
    ASSERT_TRUE(Heard(page, 0, 103));
    if (logout) {
      page.Send(R"({"MainType":46,"Data":{"ID":)" + std::to_string(first) + "}}");
    } else {
      ASSERT_EQ(KxNetTestDropLink(KxNetTestLoginTo(DeviceAddress(1).c_str(), kPort), 2), 1);
      ASSERT_FALSE(WaitFor(page, 0, 2).isNull());  // the link is gone before the data moves
    }
    KxNetTestUnhold("KxNetDownloadData");
    ASSERT_TRUE(Heard(page, 0, 101));
    ASSERT_TRUE(Heard(page, 1, 104));
    EXPECT_EQ(StatusesOf(page, 0).back(), 101);
    EXPECT_EQ(StatusesOf(page, 1).front(), 103);
    PumpUntil([] { return KxNetTestOpenDownloads() == 0; }, std::chrono::seconds(10));
    std::vector<std::string> files = FilesUnder(drive.OnC("Down"));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(files[0].size() - 4), ".mp4");
    EXPECT_NE(files[0].find("080001"), std::string::npos);  // only the second item's file
    GetDeviceSessionMap()->StopAll();
  }
}

TEST_F(Playback, RefusedItemsAndNames) {
  TempDrive drive;
  PageHarness page;
  int id = Login(page);
  const std::string ids = R"({"ID":)" + std::to_string(id);
  const std::string times =
      R"(,"Begin":{"Year":2024,"Month":2,"Day":1,"Hour":8},"End":{"Year":2024,"Month":2,"Day":1,"Hour":8,"Second":1}})";
  // Indexes outside 0 to 4096 are refused entry by entry.
  page.Send(Cmd(87, ids + R"(,"startArr":[{"Index":-1,"Chn":1)" + times + R"(,{"Index":5000,"Chn":1)" + times +
                        R"(,{"Index":"2","Chn":1)" + times + "]}"));
  Json::Value e = WaitFor(page, 2, 89);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(e["Data"][k]["Status"], 101) << k;
  // A name too long for its field, and a session that is gone.
  page.Send(
      Cmd(87, ids + R"(,"chnName":")" + std::string(300, 'x') + R"(","startArr":[{"Index":4,"Chn":1)" + times + "]}"));
  ASSERT_TRUE(Heard(page, 4, 101));
  page.Send(Cmd(87, R"({"ID":999,"startArr":[{"Index":6,"Chn":1)" + times + "]}"));
  ASSERT_TRUE(Heard(page, 6, 101));
  EXPECT_EQ(Calls("KxNetStartNewDownloadRecordEx").size(), 0u);
  EXPECT_EQ(StatusesOf(page, 4), std::vector<int>{101});
  // Without "startArr": the event carries null.
  const size_t before = EventsOf(page, 2, 89).size();
  page.Send(Cmd(87, ids + "}"));
  Json::Value last = WaitFor(page, 2, 89, before + 1);
  EXPECT_TRUE(last.isObject() && last["Data"].isNull());
  EXPECT_TRUE(FilesUnder(drive.OnC("Down")).empty());
}

// A list longer than the queue's 4,097 slots (indexes 0 to 4096) is refused
// whole and at once: no answer, no event, nothing queued, not even its valid
// entries. A list of 4,097 is taken.
TEST_F(Playback, ListLongerThanTheQueueIsRefusedWhole) {
  TempDrive drive;
  PageHarness page;
  int id = Login(page);
  const std::string ids = R"({"ID":)" + std::to_string(id);
  const std::string item0 = Item(0, 1, "8,\"Minute\":0,\"Second\":0", "8,\"Minute\":0,\"Second\":1");
  auto list = [&](std::size_t n, const std::string& filler) {
    std::string text = "[" + item0;
    for (std::size_t i = 1; i < n; ++i) text += "," + filler;
    return text + "]";
  };
  // The last is a text of over a megabyte: refused on its text, unparsed.
  const std::string padded = R"({"Index":1,"Pad":")" + std::string(300, 'x') + R"("})";
  for (const std::string& filler : {std::string(R"({"Index":1})"), std::string("5"), std::string("[]"), padded}) {
    SCOPED_TRACE(filler);
    EXPECT_EQ(page.Send(Cmd(87, ids + R"(,"startArr":)" + list(4098, filler) + "}")), "-1");
  }
  // The first event is the next command's, and slot 0 is free: the refused
  // lists queued nothing.
  EXPECT_EQ(page.Send(Cmd(87, ids + R"(,"startArr":[)" + item0 + "]}")), "0");
  Json::Value first = WaitFor(page, 2, 89);
  ASSERT_EQ(first["Data"].size(), 1u);
  EXPECT_EQ(first["Data"][0]["Status"], 102);

  std::string full = "[";
  for (int i = 0; i <= 4096; ++i)
    full += (i ? "," : "") + Item(i, 1, "8,\"Minute\":0,\"Second\":0", "8,\"Minute\":0,\"Second\":1");
  // Over a megabyte of text too, so the look before the parse lets it by.
  EXPECT_EQ(page.Send(Cmd(87, ids + R"(,"startArr":)" + full + "]" + std::string(std::size_t{1} << 20, ' ') + "}")),
            "0");
  Json::Value e;
  page.WaitEvent([&](const FiredEvent&) {
    for (const Json::Value& v : EventsOf(page, 2, 89))
      if (v["Data"].size() == 4097u) e = v;
    return !e.isNull();
  });
  ASSERT_EQ(e["Data"].size(), 4097u);
  EXPECT_EQ(e["Data"][4096]["Status"], 102);
  GetDeviceSessionMap()->StopAll();
}

// A download folder that is not a whole path on a drive (as a settings file
// from elsewhere may hold) fails every item and makes nothing anywhere; one
// on a drive that is absent today fails the same way.
TEST_F(Playback, DownloadsStayOnTheDrives) {
  TempDrive drive;
  const std::string outside = drive.root + "/outside";
  std::filesystem::create_directories(outside);
  WorkingDirectory cwd(drive.root + "/cwd/a/b");
  PageHarness page;
  int id = Login(page);
  const std::string ids = R"({"ID":)" + std::to_string(id);
  const std::set<std::string> before = FileTree(drive.root);
  int index = 0;
  for (const std::string& folder :
       {outside, std::string("..\\..\\x"), std::string("C:\\a\x01z"), std::string("Q:\\x")}) {
    SCOPED_TRACE(folder);
    Settings().strDownPath = CString::FromUtf8(folder);
    page.Send(Cmd(87, ids + R"(,"startArr":[)" +
                          Item(index, 1, "8,\"Minute\":0,\"Second\":0", "8,\"Minute\":0,\"Second\":1") + "]}"));
    ASSERT_TRUE(Heard(page, index, 101));
    EXPECT_EQ(StatusesOf(page, index), std::vector<int>{101});
    ++index;
  }
  EXPECT_EQ(FileTree(drive.root), before);
}

}  // namespace
}  // namespace sessiontest
