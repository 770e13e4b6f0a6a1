// The upgrade, remote-test and cloud commands through the page: what goes to
// the library, what the page gets back, and where late answers go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <cstdio>
#include <fstream>

#include "param/system/RemoteRoutes.h"
#include "param/system/ParamRemoteUpgrade.h"
#include "platform/Dialogs.h"
#include "sdk/LeBytes.h"
#include "session/SessionTestUtil.h"
#include "testing/TempDrive.h"

namespace sessiontest {
namespace {

// Serves both for counting recorded starts through Calls and for injecting a failing library
// result, so the two must use the same name.
const char* const kStart = "KxNetStartRemoteUpgradeEx";

// Joins the command by plain concatenation, so "data" must already be valid JSON text, at least
// "{}". Nothing is escaped here.
std::string Cmd(int mainType, int subType, const std::string& data) {
  return R"({"MainType":)" + std::to_string(mainType) + R"(,"SubType":)" + std::to_string(subType) + R"(,"Data":)" +
         data + "}";
}

class UpgradeCommands : public SessionTest {
 protected:
  // The firmware lies on drive C:, where the control reads the page's files.
  void SetUp() override {
    // The base fixture is set up first and, in TearDown, taken down last, so the drive exists only
    // inside its lifetime.
    SessionTest::SetUp();
    drive = std::make_unique<TempDrive>();
    ASSERT_TRUE(drive->Ok());
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a test body runs. It needs some content, since an empty file is refused.
    std::ofstream(drive->OnC("kx-fw.sw"), std::ios::binary) << "FW";
  }
  void TearDown() override {
    drive.reset();
    SessionTest::TearDown();
  }
  // Logs in to device 1 with these profile keys; its DeviceID.
  int LoginDevice(PageHarness& page, const Json::Value& extra = Json::Value()) {
    AddDevice(1, 4, extra);
    int id = DeviceIdOf(page.Send(LoginCommand(1)));
    // Waits for the login event, so that a test's next command finds the device logged in. The
    // check is not fatal: the ID is returned even when the event stays away.
    EXPECT_FALSE(WaitFor(page, 0, 101).isNull());
    return id;
  }
  // "more" goes in straight after the closing quote of the path, so it must be empty or begin with
  // a comma. The default gives {"ID":n,"FilePath":"C:/kx-fw.sw","Filetype":0}.
  std::string Start(int id, const std::string& more = R"(,"Filetype":0)") {
    return Cmd(36, 38, R"({"ID":)" + std::to_string(id) + R"(,"FilePath":")" + firmware + "\"" + more + "}");
  }
  // Collects from all upgrade events the page still holds, oldest first. Nothing is cleared
  // between upgrades, so a test that runs several has to skip the ones it has already seen.
  static std::vector<int> Statuses(PageHarness& page) {
    std::vector<int> out;
    for (const Json::Value& e : EventsOf(page, 6, 0)) out.push_back(e["Data"]["status"].asInt());
    return out;
  }
  static std::vector<uint8_t> LastUpgradeRecord() {
    auto sent = KxNetTestRemoteSentList();
    // With no record sent the result is empty, so the caller's size check fails instead of back()
    // being called on an empty list.
    return sent.empty() ? std::vector<uint8_t>() : sent.back().record;
  }
  std::unique_ptr<TempDrive> drive;
  const std::string firmware = "C:/kx-fw.sw";
};

TEST_F(UpgradeCommands, AnUpgradeReportsToTheLastCodeAndStopsOn39) {
  PageHarness page;
  Json::Value extra;
  // With this byte set, file type 0 goes out as 3 in the record's word at offset 12. Without it,
  // FileTypesAndMasks finds the file type itself in that place.
  extra["deviceInfoFields"] = Parse(R"([{"at":224,"u8":1}])");
  int id = LoginDevice(page, extra);
  EXPECT_EQ(page.Send(Start(id)), "{\"Code\":0}\n");
  // Four events are awaited because the default script reports four statuses, 391 being the last.
  // The upgrade is over by then, yet it still counts as held below.
  ASSERT_FALSE(WaitFor(page, 6, 0, 4).isNull());
  EXPECT_EQ(Statuses(page), (std::vector<int>{390, 50, 100, 391}));
  EXPECT_EQ(EventsOf(page, 6, 0)[0]["Data"], Parse(R"({"status":390,"upgradetype":0})"));
  std::vector<uint8_t> record = LastUpgradeRecord();
  ASSERT_EQ(record.size(), 92u);
  EXPECT_EQ(le::U32(record.data(), 92, 12), 3u);  // "UpgradeType" set: 3
  // Held: refused with no library call, until 39.
  EXPECT_EQ(page.Send(Start(id)), "{\"Code\":3}\n");
  // Still one call after two starts: the second was turned away before it reached the library.
  EXPECT_EQ(Calls(kStart).size(), 1u);
  EXPECT_EQ(page.Send(Cmd(36, 39, "{}")), "{\"Code\":0}\n");
  EXPECT_EQ(Calls("KxNetStopRemoteUpgrade").size(), 1u);
  EXPECT_EQ(page.Send(Start(id)), "{\"Code\":0}\n");
  EXPECT_EQ(Calls(kStart).size(), 2u);
  page.Send(Cmd(36, 39, "{}"));
}

TEST_F(UpgradeCommands, FileTypesAndMasks) {
  PageHarness page;
  Json::Value extra;
  // Seven codes make seven statuses. A progress pair is packed with the first number in the low 16
  // bits: [50,3] is 3 * 65536 + 50 = 196658, and [50,-1] is 0xFFFF0032. Code 394 reports its info,
  // 77; codes 400 and 401 both report -1; 764 and 392 report themselves.
  extra["upgrade"] = Parse(R"({"everyMs":1,"codes":[{"code":402,"progress":[50,3]},{"code":402,"progress":[50,-1]},
      {"code":394,"info":77},{"code":400},{"code":401},{"code":764},{"code":392}]})");
  int id = LoginDevice(page, extra);
  // File types 0 and 7 must send zero masks even though the page gives some. Type 2 passes them
  // on: a null element becomes 0, and a ninth element is dropped.
  struct Case {
    std::string more;
    uint32_t type;
    std::vector<uint32_t> words;  // Channelmask, then the eight words
    std::vector<int> statuses;
  } cases[] = {
      {R"(,"Filetype":0,"Channelmask":5,"Channelmask_EX":[1])",
       0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0},
       {196658, static_cast<int>(0xFFFF0032), 77, -1, -1, 764, 392}},  // not a channel upgrade: 402 is a word
      {R"(,"Filetype":7,"Channelmask":5)",
       7,
       {0, 0, 0, 0, 0, 0, 0, 0, 0},
       {196658, static_cast<int>(0xFFFF0032), 77, -1, -1, 764, 392}},
      {R"(,"Filetype":2,"Channelmask":5,"Channelmask_EX":[1,null,3],"time_sleep":4)",
       2,
       {5, 1, 0, 3, 0, 0, 0, 0, 0},
       {196658, static_cast<int>(0xFFFF0032), 77, -1, -1, 764, 392}},
      {R"(,"Filetype":2,"Channelmask_EX":[1,2,3,4,5,6,7,8,9])",
       2,
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       {196658, static_cast<int>(0xFFFF0032), 77, -1, -1, 764, 392}},
  };
  // Events of earlier cases stay in the page's list, so this marks where the current case's seven
  // begin.
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.more);
    ASSERT_EQ(page.Send(Start(id, c.more)), "{\"Code\":0}\n");
    ASSERT_FALSE(WaitFor(page, 6, 0, seen + 7).isNull());
    std::vector<int> statuses = Statuses(page);
    ASSERT_EQ(statuses.size(), seen + 7);
    EXPECT_EQ(std::vector<int>(statuses.begin() + seen, statuses.end()), c.statuses);
    // Of the types tried here, only 2 is a channel upgrade, which the page sees as "upgradetype"
    // 1.
    EXPECT_EQ(EventsOf(page, 6, 0).back()["Data"]["upgradetype"], c.type == 2 ? 1 : 0);
    seen += 7;
    std::vector<uint8_t> r = LastUpgradeRecord();
    ASSERT_EQ(r.size(), 92u);
    EXPECT_EQ(le::U32(r.data(), 92, 12), c.type);
    EXPECT_EQ(le::U32(r.data(), 92, 16), c.words[0]);
    // The eight extended mask words lie at offsets 28 to 59, the last one starting at 28 + 4 * 7 =
    // 56. What follows, from 60 to the end at 92, must stay zero.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(le::U32(r.data(), 92, 28 + 4 * i), c.words[1 + i]) << i;
    EXPECT_TRUE(std::all_of(r.begin() + 60, r.end(), [](uint8_t b) { return b == 0; }));
    // Without this stop the next case's start would be refused with code 3, because a finished
    // upgrade stays held.
    page.Send(Cmd(36, 39, "{}"));
  }
  // Each case sent one record, so index 2 is the third case, the only one that gives "time_sleep".
  // Its 4 lands at offset 20.
  EXPECT_EQ(le::U32(KxNetTestRemoteSentList()[2].record.data(), 92, 20), 4u);
}

// The device's own script reports 402 as plain values; every channel upgrade
// still gets them as progress records, and the device itself as words.
TEST_F(UpgradeCommands, EveryUpgradeKindReadsTheDefaultProgress) {
  PageHarness page;
  Json::Value typed;
  typed["deviceInfoFields"] = Parse(R"([{"at":224,"u8":1}])");
  // Two logins, one with the device info byte set and one without, show that the statuses come out
  // the same on both kinds of device.
  const int withType = LoginDevice(page, typed);
  AddDevice(2, 4);
  const int plain = DeviceIdOf(page.Send(LoginCommand(2)));
  // This is the second login event on the page; the first belongs to LoginDevice.
  ASSERT_FALSE(WaitFor(page, 0, 101, 2).isNull());
  // File types 3 and 5 count as channel upgrades with or without masks, while 0 and 7 do not. The
  // expected statuses are equal for all cases; only "upgradetype" differs.
  struct Case {
    int id;
    std::string more;
    int upgradeType;
  } cases[] = {
      {withType, R"(,"Filetype":5)", 1},
      {plain, R"(,"Filetype":3)", 1},
      {withType, R"(,"Filetype":3,"Channelmask":1)", 1},
      {withType, R"(,"Filetype":3,"Channelmask_EX":[0,4])", 1},
      {withType, R"(,"Filetype":0)", 0},
      {plain, R"(,"Filetype":0)", 0},
      {plain, R"(,"Filetype":7)", 0},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.more + " on " + std::to_string(c.id));
    ASSERT_EQ(page.Send(Start(c.id, c.more)), "{\"Code\":0}\n");
    ASSERT_FALSE(WaitFor(page, 6, 0, seen + 4).isNull());
    std::vector<int> statuses = Statuses(page);
    EXPECT_EQ(std::vector<int>(statuses.begin() + seen, statuses.end()), (std::vector<int>{390, 50, 100, 391}));
    EXPECT_EQ(EventsOf(page, 6, 0).back()["Data"]["upgradetype"], c.upgradeType);
    // Takes the real number of events rather than adding four, so the next slice starts right
    // after whatever has arrived.
    seen = statuses.size();
    page.Send(Cmd(36, 39, "{}"));
  }
}

// A channel upgrade's 402 without its record reports nothing.
TEST_F(UpgradeCommands, ANullProgressRecordIsDropped) {
  PageHarness page;
  const int id = LoginDevice(page);
  // The route is opened by hand, so the callback can be called directly with no upgrade running.
  // The handle has to outlive both calls.
  RemoteRouteHandle route(RemoteRoute{id, 1});
  RemoteUpgradeCallback(402, 0, route.User());
  // The second code acts as a marker: once its event is there, an event for the earlier 402 would
  // have been there too. No fixed waiting time is needed.
  RemoteUpgradeCallback(390, 0, route.User());
  ASSERT_FALSE(WaitFor(page, 6, 0).isNull());
  EXPECT_EQ(Statuses(page), (std::vector<int>{390}));
}

// The firmware file is read through the drive mapping; a path that names no
// readable file with content is refused at once and nothing is started.
TEST_F(UpgradeCommands, DrivePathsAndUnreadableFiles) {
  std::filesystem::create_directories(drive->OnC("fw"));
  std::ofstream(drive->OnC("fw/update.sw"), std::ios::binary) << "FW";
  // Opening the stream and writing nothing leaves a file of zero bytes, one of the refused cases
  // below.
  std::ofstream(drive->OnC("fw/empty.sw"), std::ios::binary).flush();
  // The same file outside the drives, as the host names it and by a
  // relative path that climbs to it.
  const std::string host = drive->root + "/update.sw";
  std::ofstream(host, std::ios::binary) << "FW";
  std::string climbing;
  // Forty steps up are meant to be more than the working directory is deep; further steps at the
  // root stay at the root. The host path then follows without its leading slash, so that the whole
  // stays relative.
  for (int i = 0; i < 40; ++i) climbing += "..\\";
  climbing += host.substr(1);
  PageHarness page;
  const int id = LoginDevice(page);
  // Unlike Start, this builds the data as a JSON value, so backslashes in a path are escaped
  // properly.
  auto start = [&](const std::string& path) {
    Json::Value data(Json::objectValue);
    data["ID"] = id;
    data["FilePath"] = path;
    data["Filetype"] = 0;
    return page.Send(R"({"MainType":36,"SubType":38,"Data":)" + JsonWrite(data) + "}");
  };
  size_t seen = 0;
  // Both kinds of slash must reach the same file.
  for (const char* path : {"C:/fw/update.sw", "C:\\fw\\update.sw"}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(start(path), "{\"Code\":0}\n");
    ASSERT_FALSE(WaitFor(page, 6, 0, seen + 4).isNull());
    std::vector<int> statuses = Statuses(page);
    EXPECT_EQ(std::vector<int>(statuses.begin() + seen, statuses.end()), (std::vector<int>{390, 50, 100, 391}));
    seen = statuses.size();
    page.Send(Cmd(36, 39, "{}"));
  }
  const size_t calls = Calls(kStart).size();
  // In order: no path, a directory without and with a slash, a missing file, an empty file, a
  // drive letter the test puts nothing on, and three ways to name a file outside the drives.
  for (const std::string& path : {std::string(), std::string("C:/fw"), std::string("C:/fw/"),
                                  std::string("C:/fw/none.sw"), std::string("C:/fw/empty.sw"),
                                  std::string("Q:/fw/update.sw"), host, climbing, std::string("C:/../update.sw")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(start(path), "{\"Code\":3}\n");
  }
  EXPECT_EQ(Calls(kStart).size(), calls);
  // Gives a stray event time to arrive before the count is compared: a refusal is told by the
  // answer alone.
  page.Pump(std::chrono::milliseconds(30));
  EXPECT_EQ(Statuses(page).size(), seen);
}

TEST_F(UpgradeCommands, RefusedStartsAndStopsWithNothingRunning) {
  PageHarness page;
  int id = LoginDevice(page);
  // Stopping with nothing running still answers 0, but must not call the library.
  EXPECT_EQ(page.Send(Cmd(36, 39, "{}")), "{\"Code\":0}\n");
  EXPECT_TRUE(Calls("KxNetStopRemoteUpgrade").empty());
  EXPECT_EQ(page.Send(Start(id + 100)), "{\"Code\":3}\n");
  EXPECT_EQ(page.Send(Cmd(36, 38, R"({"FilePath":"x"})")), "{\"Code\":3}\n");
  EXPECT_EQ(page.Send(Cmd(36, 38, R"({"ID":1,"FilePath":null})")), "{\"Code\":3}\n");
  // A result of 0 makes the library itself refuse the start. The page gets the same code 3 as for
  // an unknown device, and no event follows.
  KxNetTestInjectResult(kStart, 0);
  EXPECT_EQ(page.Send(Start(id)), "{\"Code\":3}\n");
  // A "SubType" that has no command of its own answers code 0 and starts nothing.
  EXPECT_EQ(page.Send(Cmd(36, 500, "{}")), "{\"Code\":0}\n");
  page.Pump(std::chrono::milliseconds(30));
  EXPECT_TRUE(EventsOf(page, 6, 0).empty());
  EXPECT_EQ(Calls(kStart).size(), 1u);  // the injected one
}

TEST_F(UpgradeCommands, RemoteTestResultsReachThePage) {
  PageHarness page;
  Json::Value extra;
  // The scripted answer is a 16-byte record whose first byte is 2. That byte becomes "HddNO", and
  // the zero bytes give "Process" and "State" 0.
  extra["remoteTests"] = Parse(R"([{"test":309,"size":16,"fields":[{"at":0,"u8":2}]}])");
  int id = LoginDevice(page, extra);
  const std::string ids = R"({"ID":)" + std::to_string(id);
  // A remote test answers with the bare result number as text, not with a "Code" object: "1" for
  // started, "-1" for the failures below.
  EXPECT_EQ(page.Send(Cmd(41, 309, ids + R"(,"RemoteTestData":{"HddBitmap":1}})")), "1");
  Json::Value event = WaitFor(page, 7, 309);
  EXPECT_EQ(event["Data"], Parse(R"({"HddNO":2,"Process":0,"State":0})"));
  // The failures are an ID with no device, no ID at all, and an object where the host name should
  // be.
  EXPECT_EQ(page.Send(Cmd(41, 309, R"({"ID":999,"RemoteTestData":{}})")), "-1");
  EXPECT_EQ(page.Send(Cmd(41, 309, R"({"RemoteTestData":{}})")), "-1");
  EXPECT_EQ(page.Send(Cmd(41, 302, ids + R"(,"RemoteTestData":{"HostName":{}}})")), "-1");
}

// A result during and after the teardown reaches no one: the routes close.
TEST_F(UpgradeCommands, ResultsDuringAndAfterTeardownReachNobody) {
  Json::Value extra;
  // Results come for 20 s: the teardown always falls while they come.
  extra["remoteTests"] = Parse(R"([{"test":309,"size":16,"times":1000,"everyMs":20},
                                   {"test":301,"size":504,"times":1000,"everyMs":20}])");
  // Later counts are compared with this one rather than with zero, so routes already open
  // elsewhere do not matter.
  const size_t routesBefore = remote_routes::OpenCount();
  // Runs both ways of ending: first the teardown command with the page still alive, then the
  // release of the control itself.
  for (bool release : {false, true}) {
    SCOPED_TRACE(release);
    PageHarness page;
    int id = LoginDevice(page, extra);
    const std::string ids = R"({"ID":)" + std::to_string(id);
    page.Send(Cmd(41, 309, ids + R"(,"RemoteTestData":{}})"));
    page.Send(Cmd(41, 301, ids + R"(,"RemoteTestData":{}})"));
    // Proves that results are already flowing, so the teardown really falls among them.
    ASSERT_FALSE(WaitFor(page, 7, 309).isNull());
    if (release) {
      page.Release();  // the control goes while answers still come
    } else {
      page.Send(Cmd(4, 0, ids + "}"));
      // What was posted before the routes closed may still be queued.
      page.Pump();
      // Both tests are counted, since either could still deliver after the teardown.
      auto results = [&] { return EventsOf(page, 7, 309).size() + EventsOf(page, 7, 301).size(); };
      size_t n = results();
      page.Pump(std::chrono::milliseconds(30));
      EXPECT_EQ(results(), n);
      // Two tests of 1000 results each would make 2000. Fewer shows that the teardown ended them,
      // not the end of the script.
      EXPECT_LT(n, 2000u);
    }
    EXPECT_EQ(remote_routes::OpenCount(), routesBefore);
    // The device sessions live outside the page, so they are stopped here before the next pass
    // logs in to device 1 again.
    GetDeviceSessionMap()->StopAll();
  }
}

// A logout during an upgrade: its progress stops with the login.
TEST_F(UpgradeCommands, ALogoutDuringAnUpgradeEndsItsProgress) {
  PageHarness page;
  Json::Value extra;
  Json::Value codes(Json::arrayValue);
  for (int i = 0; i < 2000; ++i) codes.append(Parse(R"({"code":402,"info":1})"));
  extra["upgrade"]["codes"] = codes;
  extra["upgrade"]["everyMs"] = 10;  // 20 s of progress: the logout falls in it
  int id = LoginDevice(page, extra);
  ASSERT_EQ(page.Send(Start(id)), "{\"Code\":0}\n");
  ASSERT_FALSE(WaitFor(page, 6, 0, 3).isNull());
  page.Send(Cmd(46, 0, R"({"ID":)" + std::to_string(id) + "}"));
  // No library task may be left as soon as the logout command has returned, so this is checked
  // before any pumping.
  EXPECT_EQ(KxNetTestRemoteTasks(), 0);
  page.Pump();  // what was posted before the logout
  // Counted after the queue is drained; from here on the number must not grow. Staying below the
  // 2000 scripted codes shows that the progress was cut short.
  size_t n = EventsOf(page, 6, 0).size();
  page.Pump(std::chrono::milliseconds(30));
  EXPECT_EQ(EventsOf(page, 6, 0).size(), n);
  EXPECT_LT(n, 2000u);
  // The handle stays held until 39, which finds nothing left to stop.
  EXPECT_EQ(page.Send(Cmd(36, 39, "{}")), "{\"Code\":0}\n");
}

// Puts scripted answers in place of real dialogs. The provider is shared by the whole process, so
// the previous one is kept and put back before the base fixture is torn down.
class UpgradeDialogs : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    previous = SetDialogProvider(dialogs);
  }
  void TearDown() override {
    SetDialogProvider(previous);
    SessionTest::TearDown();
  }
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  std::shared_ptr<DialogProvider> previous;
};

TEST_F(UpgradeDialogs, FiltersByTypeAndEdition) {
  PageHarness page;
  // Only the exact text "csv" selects the activation filter: "CSV" is passed through as a filter
  // of its own. An empty type falls back to the edition's default, which adds *.bin for edition 3.
  struct Case {
    int edition;  // "ClientIndex"; -1: as it is
    int subType;
    std::string data;
    std::u16string filter;
  } cases[] = {
      {0, 37, R"({"FilePath":"csv"})", u"Activate File (*.csv)|*.csv|"},
      {0, 37, "{}", u"Kx Update File (*.sw)|*.sw|"},
      {3, 37, R"({"FilePath":""})", u"Kx Update File (*.sw;*.bin)|*.sw; *.bin|"},
      {3, 37, R"({"FilePath":"CSV"})", u"CSV"},
      {0, 120, R"({"Filetype":"csv"})", u"Activate File (*.csv)|*.csv|"},
      {0, 120, R"({"Filetype":"Pkg (*.pkg)|*.pkg|"})", u"Pkg (*.pkg)|*.pkg|"},
  };
  for (const Case& c : cases) {
    // The edition persists between commands, so it is set anew for each case.
    page.Send(Cmd(1, 0, R"({"ClientIndex":)" + std::to_string(c.edition) + "}"));
    // The scripted answer has to be in place before the command, which shows the dialog and
    // returns the chosen path in the same call.
    dialogs->Answer(u"/tmp/fw.sw");
    EXPECT_EQ(page.Send(Cmd(36, c.subType, c.data)), "{\"Code\":0,\"Data\":\"/tmp/fw.sw\"}\n");
    DialogRequest r = dialogs->Requests().back();
    EXPECT_EQ(r.filter, c.filter) << c.data;
    EXPECT_EQ(r.title, u"Please select the file");
    EXPECT_EQ(r.kind, DialogRequest::Kind::OpenFile);
  }
  // No answer is scripted this time. The code is still 0, so the missing "Data" is all that tells
  // the page nothing was chosen.
  EXPECT_EQ(page.Send(Cmd(36, 37, "{}")), "{\"Code\":0}\n");  // cancelled
}

class CloudCommands : public UpgradeCommands {
 protected:
  std::string Credentials(const std::string& content) {
    // Overwrites the fixture's firmware file, which saves a second path: each call leaves exactly
    // the given content there.
    std::ofstream(drive->OnC("kx-fw.sw"), std::ios::binary) << content;
    return page.Send(Cmd(36, 121, R"({"FilePath":")" + firmware + R"(","Data":{}})")).value_or("null");
  }
  // As a member, the page is built before SetUp makes the drive and is destroyed only after
  // TearDown has removed it.
  PageHarness page;
};

TEST_F(CloudCommands, CredentialsFile) {
  // Line ends may be LF, CRLF or missing at the end of the file. Only the first "=" separates, so
  // "a=b==" is kept whole, and a line without "=" leaves its value empty. An empty file still
  // answers with both keys, each empty.
  struct Case {
    std::string content;
    std::string key, secret;
  } cases[] = {
      {"AWSAccessKeyId=AKIA1\nAWSSecretKey=s3cr\n", "AKIA1", "s3cr"},
      {"AWSAccessKeyId=AKIA1\nAWSSecretKey=s3cr", "AKIA1", "s3cr"},
      {"AWSAccessKeyId=AKIA1\r\nAWSSecretKey=s3cr\r\n", "AKIA1", "s3cr"},
      {"AWSAccessKeyId\nAWSSecretKey=a=b==\n", "", "a=b=="},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    Json::Value expected = Parse(R"({"Code":0,"Data":{}})");
    expected["Data"]["AWSAccessKeyId"] = c.key;
    expected["Data"]["AWSSecretKey"] = c.secret;
    EXPECT_EQ(Parse(Credentials(c.content)), expected) << c.content;
  }
  // The secret goes back to the page only; its text must not appear in the data of a recorded
  // library call.
  for (const KxNetTestCall& call : KxNetTestCalls()) EXPECT_EQ(call.data.find("s3cr"), std::string::npos);
  // An empty path answers code 0 without data, whereas a path that cannot be read answers 3.
  EXPECT_EQ(page.Send(Cmd(36, 121, R"({"FilePath":"","Data":{}})")), "{\"Code\":0}\n");
  EXPECT_EQ(page.Send(Cmd(36, 121, R"({"FilePath":"/nonexistent/k.txt","Data":{}})")), "{\"Code\":3}\n");
  EXPECT_EQ(page.Send(Cmd(36, 121, R"({"FilePath":"/tmp/x"})")), "{\"Code\":3}\n");
}

TEST_F(CloudCommands, CredentialsFileOnADrive) {
  std::ofstream(drive->OnC("cred.txt"), std::ios::binary) << "AWSAccessKeyId=AKIA1\nAWSSecretKey=s3cr";
  // The raw string holds a JSON escape, so the control receives a single backslash. The second
  // path below is then just the drive's root, which is no file.
  EXPECT_EQ(Parse(page.Send(Cmd(36, 121, R"({"FilePath":"C:\\cred.txt","Data":{}})")).value_or("null")),
            Parse(R"({"Code":0,"Data":{"AWSAccessKeyId":"AKIA1","AWSSecretKey":"s3cr"}})"));
  EXPECT_EQ(page.Send(Cmd(36, 121, R"({"FilePath":"C:\\","Data":{}})")), "{\"Code\":3}\n");
}

TEST_F(CloudCommands, ProvisioningRecord) {
  int id = LoginDevice(page);
  auto send = [&](int device, const std::string& endPoint) {
    return page.Send(Cmd(36, 122,
                         R"({"ID":)" + std::to_string(device) + R"(,"Data":{"EndPoint":")" + endPoint +
                             R"(","CertPem":"CERT","PrivateKey":"KEY","ThingName":"thing"}})"));
  };
  KxNetTestInjectResult("KxNetSetParam", 1);
  // 64 characters fill the end point's field exactly, from offset 16 to 80, leaving no room for a
  // terminator. One more is refused.
  EXPECT_EQ(send(id, std::string(64, 'e')), "{\"Code\":0}\n");
  std::vector<KxNetTestWrite> writes = KxNetTestWrites();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].paramType, 824u);
  const std::vector<uint8_t>& r = writes[0].whole;
  // The layout adds up: 16 + 64 = 80, two texts of 4096 bytes bring it to 8272, and 32 bytes for
  // the name end at 8304. The first word repeats this size.
  ASSERT_EQ(r.size(), 8304u);
  EXPECT_EQ(le::U32(r.data(), r.size(), 0), 8304u);
  EXPECT_EQ(std::string(r.begin() + 16, r.begin() + 80), std::string(64, 'e'));  // no terminator
  EXPECT_EQ(le::Text(r.data(), r.size(), 80, 4096), "CERT");
  EXPECT_EQ(le::Text(r.data(), r.size(), 4176, 4096), "KEY");
  EXPECT_EQ(le::Text(r.data(), r.size(), 8272, 32), "thing");
  // Too long: refused before anything is sent; no right; no device.
  EXPECT_EQ(send(id, std::string(65, 'e')), "{\"Code\":3}\n");
  KxNetTestInjectResult("KxNetSetParam", 2);
  EXPECT_EQ(send(id, "e"), "{\"Code\":3}\n");
  EXPECT_EQ(send(id + 100, "e"), "{\"Code\":3}\n");
  EXPECT_EQ(page.Send(Cmd(36, 122, R"({"ID":1})")), "{\"Code\":3}\n");
  EXPECT_EQ(page.Send(Cmd(36, 122, R"({"ID":1,"Data":"text"})")), "{\"Code\":3}\n");
  // Only the accepted record and the one refused by the injected result 2 reached the library; the
  // other refusals came before the call.
  EXPECT_EQ(Calls("KxNetSetParam").size(), 2u);
}

}  // namespace
}  // namespace sessiontest
