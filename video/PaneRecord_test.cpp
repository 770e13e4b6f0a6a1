// Local recording and snapshots from a live pane: real files under the
// user's folders that libavformat (or our own reader) opens and decodes,
// the answers and the "Record" events, one writer per player, and stopping
// the stream or deleting the pane finishing the recording.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/Bitmap.h"
#include "platform/Picture.h"
#include "recfile/RecordProbe.h"
#include "sdk/KxNetTest.h"
#include "sdk/LeBytes.h"
#include "testing/FileTree.h"
#include "testing/TempDrive.h"
#include "video/LocalRecordNames.h"
#include "video/PaneTestSupport.h"

namespace {

using namespace panetest;

LocalRecordSettings g_settings;
LocalRecordSettings TestSettings() { return g_settings; }

class PaneRecord : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    g_settings = LocalRecordSettings{u"", u"C:\\Rec", u"C:\\Cap", 4, 2};
    previous = SetLocalRecordSettingsSource(&TestSettings);
  }
  void TearDown() override {
    KxPlayTestSetDiskSpace(-1);
    SetLocalRecordSettingsSource(previous);
    if (clock) {
      SetClock(previousClock);
      stepped = nullptr;
    }
    PaneTest::TearDown();
  }
  // Streams, players and timers go by a test clock from here on, so that how
  // long a recording runs does not depend on the machine keeping up.
  void UseTestClock() {
    clock = std::make_shared<TestClock>();
    previousClock = SetClock(clock);
    stepped = clock.get();
  }
  CBasicVideoDlg& LivePane(int channel) {
    CBasicVideoDlg& pane = NewPane(channel);
    EXPECT_EQ(0, pane.StartLive(deviceId, 0));
    EXPECT_TRUE(Shown(pane));
    return pane;
  }
  // The host path of a "Url" under C:.
  std::string Host(const Json::Value& url) {
    std::string path = url.asString();
    for (char& c : path)
      if (c == '\\') c = '/';
    return drive.root + "/C" + path.substr(2);
  }
  std::vector<std::string> Files(const std::string& under) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(under)) return names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(under))
      if (e.is_regular_file()) names.push_back(std::filesystem::relative(e.path(), under).string());
    return names;
  }
  std::vector<int> RecordFlags() {
    std::vector<int> flags;
    for (const Json::Value& e : PaneEvents(50002)) flags.push_back(e["Data"]["Record"].asInt());
    return flags;
  }

  TempDrive drive{"kxpanerec"};
  LocalRecordSettingsSource previous = nullptr;
  std::shared_ptr<TestClock> clock;  // null: the real clock
  std::shared_ptr<Clock> previousClock;
};

TEST_F(PaneRecord, TwoSecondsOfLiveVideoMakeAnMp4OfTwoSeconds) {
  UseTestClock();
  CBasicVideoDlg& pane = LivePane(2);
  Json::Value answer;
  pane.StartLocalRecord("", 0, answer);
  EXPECT_EQ(Parse(R"({"Code":0,"Channel":2})"), answer);
  const std::string url = pane.Recording().recordPath;
  EXPECT_EQ(url.substr(0, 26), "C:\\Rec\\Preview\\10.9.0.1\\20") << url;
  EXPECT_EQ(url.substr(url.size() - 4), ".mp4");
  EXPECT_NE(url.find("\\CH03"), std::string::npos);

  // A second start answers for the running recording and starts no writer.
  Json::Value again;
  pane.StartLocalRecord("Other", 0, again);
  EXPECT_EQ(answer, again);
  EXPECT_EQ(url, pane.Recording().recordPath);

  // Each step waits, however long a slow machine takes, for the stream and
  // the player to catch up: a player left behind would slow its stream down.
  const ClockTime began = clock->Now();
  ASSERT_TRUE(clocksteps::AdvanceBy(*clock, std::chrono::milliseconds(2000), clocksteps::kStep, std::chrono::minutes(5),
                                    std::chrono::seconds(5)));
  Json::Value stopped;
  pane.StopLocalRecord(stopped);
  const double wall = std::chrono::duration<double>(clock->Now() - began).count();
  EXPECT_EQ(0, stopped["Code"].asInt());
  EXPECT_EQ(2, stopped["Channel"].asInt());
  EXPECT_EQ(url, stopped["Url"].asString());

  recfile::ProbeResult probe;
  ASSERT_TRUE(recfile::ProbeRecording(Host(stopped["Url"]), probe));
  EXPECT_EQ(probe.format.substr(0, 3), "mov");
  EXPECT_EQ(probe.width, 160) << "the main stream";
  EXPECT_EQ(probe.height, 120);
  // 50 pictures a second: the duration the file states is its pictures',
  // within two, and the time it ran, less the wait for a key frame.
  EXPECT_NEAR(probe.seconds, probe.pictures / 50.0, 2 / 50.0);
  EXPECT_GT(probe.seconds, wall - 0.3);
  EXPECT_LT(probe.seconds, wall + 0.05);
  EXPECT_EQ(Files(drive.OnC()).size(), 1u) << "no part file left";

  ASSERT_TRUE(PumpUntil([&] { return PaneEvents(50002).size() >= 2; }, std::chrono::seconds(5)));
  EXPECT_EQ((std::vector<int>{1, 0}), RecordFlags()) << "one start event, one stop event";
  Json::Value idle;
  pane.StopLocalRecord(idle);
  EXPECT_EQ(Parse(R"({"Code":1})"), idle);
}

TEST_F(PaneRecord, ThePrivateFormatCarriesTheDeviceHeader) {
  g_settings.recFileType = 1;  // a kind-4 device: ".kf"
  CBasicVideoDlg& pane = LivePane(0);
  Json::Value answer, stopped;
  pane.StartLocalRecord("Gate", 1, answer);
  ASSERT_EQ(0, answer["Code"].asInt());
  page->Pump(std::chrono::milliseconds(400));
  pane.StopLocalRecord(stopped);
  const std::string url = stopped["Url"].asString();
  EXPECT_NE(url.find("\\Gate"), std::string::npos);
  EXPECT_EQ(url.substr(url.size() - 3), ".kf");
  recfile::ProbeResult probe;
  ASSERT_TRUE(recfile::ProbeRecording(Host(stopped["Url"]), probe));
  EXPECT_EQ(probe.format, "kf");
  EXPECT_EQ(probe.channel, 1) << "the pane's number, whatever the name";
  std::ifstream in(Host(stopped["Url"]), std::ios::binary);
  char header[176] = {};
  in.read(header, sizeof header);
  EXPECT_EQ(std::string(header + 64, 8), "BackInfo");
  EXPECT_EQ(le::U32(header, sizeof header, 72), 512u);
  EXPECT_EQ(le::U32(header, sizeof header, 76), 1u);
}

TEST_F(PaneRecord, StoppingTheStreamOrDeletingThePaneFinishesTheRecording) {
  CBasicVideoDlg& a = LivePane(0);
  CBasicVideoDlg& b = LivePane(1);
  Json::Value answer;
  a.StartLocalRecord("a", 0, answer);
  b.StartLocalRecord("b", 0, answer);
  page->Pump(std::chrono::milliseconds(300));
  EXPECT_EQ(0, a.StopLive());
  EXPECT_FALSE(a.Recording().recording);
  panes.pop_back();  // b goes with its recording running
  ASSERT_TRUE(PumpUntil([&] { return PaneEvents(50002).size() >= 4; }, std::chrono::seconds(5)));
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0}), RecordFlags());
  std::vector<std::string> files = Files(drive.OnC("Rec"));
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 2u);
  for (const std::string& f : files) {
    recfile::ProbeResult probe;
    EXPECT_TRUE(recfile::ProbeRecording(drive.OnC("Rec/") + f, probe)) << f;
    EXPECT_EQ(f.substr(f.size() - 4), ".mp4");
  }
}

// The disk fills while two panes record: each hears "Record" 0 with the
// reason when its writing fails, and its stop answers for the file kept,
// which plays, or answers failure when none could be.
TEST_F(PaneRecord, AFullDiskEndsTheRecordingsKeepingWhatWasWritten) {
  CBasicVideoDlg& a = LivePane(0);
  CBasicVideoDlg& b = LivePane(1);
  KxPlayTestSetDiskSpace(60000);
  Json::Value answer;
  a.StartLocalRecord("", 0, answer);
  b.StartLocalRecord("b", 0, answer);
  ASSERT_TRUE(PumpUntil([&] { return PaneEvents(50002).size() >= 4; }, std::chrono::seconds(30)));
  for (const Json::Value& e : PaneEvents(50002)) {
    if (e["Data"]["Record"].asInt() == 0) { EXPECT_EQ("DiskFull", e["Data"]["Reason"].asString()); }
  }
  int kept = 0;
  for (CBasicVideoDlg* pane : {&a, &b}) {
    Json::Value stopped;
    pane->StopLocalRecord(stopped);
    EXPECT_EQ("DiskFull", stopped["Reason"].asString());
    EXPECT_EQ(pane->Look().channel, stopped["Channel"].asInt());
    if (stopped["Code"].asInt() != 0) {
      EXPECT_EQ(3, stopped["Code"].asInt());
      EXPECT_FALSE(stopped.isMember("Url"));
      continue;
    }
    ++kept;
    recfile::ProbeResult probe;
    EXPECT_TRUE(recfile::ProbeRecording(Host(stopped["Url"]), probe)) << stopped["Url"].asString();
    EXPECT_GT(probe.pictures, 0);
  }
  EXPECT_GE(kept, 1);
  for (const std::string& f : Files(drive.OnC())) EXPECT_EQ(std::string::npos, f.find(".part")) << f;
  page->Pump(std::chrono::milliseconds(100));
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0}), RecordFlags()) << "the stop sends no second end";
}

// A recording stopped before any picture came keeps no file: failure, and
// the reason, in the answer and the event.
TEST_F(PaneRecord, AStopBeforeAnyPictureAnswersFailure) {
  CBasicVideoDlg& pane = LivePane(0);
  KxNetTestStallPreview(pane.Stream().preview, 1);
  Json::Value answer, stopped;
  pane.StartLocalRecord("", 0, answer);
  ASSERT_EQ(0, answer["Code"].asInt());
  pane.StopLocalRecord(stopped);
  EXPECT_EQ(Parse(R"({"Code":3,"Channel":0,"Reason":"NoPicture"})"), stopped);
  ASSERT_TRUE(PumpUntil([&] { return PaneEvents(50002).size() >= 2; }, std::chrono::seconds(5)));
  EXPECT_EQ("NoPicture", PaneEvents(50002)[1]["Data"]["Reason"].asString());
  EXPECT_TRUE(Files(drive.OnC()).empty());
}

TEST_F(PaneRecord, RefusalsWriteNothing) {
  CBasicVideoDlg& idle = NewPane(3);
  Json::Value answer;
  idle.StartLocalRecord("", 0, answer);
  EXPECT_EQ(Parse(R"({"Code":3})"), answer) << "no player";
  idle.CapturePicture("", answer);
  EXPECT_EQ(Parse(R"({"Code":1})"), answer);

  CBasicVideoDlg& pane = LivePane(0);
  pane.StartLocalRecord(std::string(300, 'x'), 0, answer);
  EXPECT_EQ(Parse(R"({"Code":3})"), answer) << "a name no file system takes";
  EXPECT_FALSE(pane.Recording().recording);
  g_settings.recPath.clear();
  pane.StartLocalRecord("", 0, answer);
  EXPECT_EQ(Parse(R"({"Code":3})"), answer) << "no folder to stay under";
  g_settings.recPath = u"Q:\\Rec";  // no such drive: the player refuses
  pane.StartLocalRecord("", 0, answer);
  EXPECT_EQ(Parse(R"({"Code":3})"), answer);
  EXPECT_FALSE(pane.Recording().recording);
  page->Pump(std::chrono::milliseconds(100));
  EXPECT_TRUE(PaneEvents(50002).empty());
  EXPECT_TRUE(Files(drive.OnC()).empty());
}

// A settings folder that is not a whole path on a drive (as a settings file
// from elsewhere may hold) makes nothing anywhere: not beside the drives,
// not below the working directory, not on the drive. ".." stops at the
// drive's folder.
TEST_F(PaneRecord, FilesStayOnTheDrives) {
  const std::string outside = drive.root + "/outside";
  std::filesystem::create_directories(outside);
  WorkingDirectory cwd(drive.root + "/cwd/a/b");
  CBasicVideoDlg& pane = LivePane(0);
  const std::set<std::string> before = FileTree(drive.root);
  for (const std::u16string& folder :
       {Utf16FromUtf8(outside), std::u16string(u"..\\..\\x"), std::u16string(u"\\x"), std::u16string(u"C:\\a\x01z")}) {
    SCOPED_TRACE(Utf8FromUtf16(folder));
    g_settings.recPath = g_settings.capPath = folder;
    Json::Value answer;
    pane.StartLocalRecord("", 0, answer);
    EXPECT_EQ(Parse(R"({"Code":3})"), answer);
    EXPECT_FALSE(pane.Recording().recording);
    pane.CapturePicture("", answer);
    EXPECT_EQ(Parse(R"({"Code":3})"), answer);
  }
  EXPECT_EQ(FileTree(drive.root), before);

  g_settings.capPath = u"C:\\..\\..\\Cap";
  Json::Value answer;
  pane.CapturePicture("", answer);
  ASSERT_EQ(0, answer["Code"].asInt());
  EXPECT_EQ(Files(drive.OnC("Cap")).size(), 1u);
}

TEST_F(PaneRecord, SnapshotsArePicturesOfThePictureSize) {
  CBasicVideoDlg& pane = LivePane(1);
  pane.MoveWindow(RECT{0, 0, 300, 200});  // a pane larger than the picture
  struct Case {
    int type;
    const char* ext;
    const char* magic;
  } cases[] = {{0, ".bmp", "BM"}, {1, ".png", "\x89PNG"}, {2, ".jpg", "\xFF\xD8\xFF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    g_settings.capFileType = c.type;
    Json::Value answer;
    pane.CapturePicture("..\\..\\Door", answer);
    ASSERT_EQ(0, answer["Code"].asInt());
    const std::string url = answer["Url"].asString();
    EXPECT_EQ(url.substr(0, 26), "C:\\Cap\\Preview\\10.9.0.1\\20");
    EXPECT_NE(url.find("\\.._.._Door"), std::string::npos) << url;
    EXPECT_EQ(url.substr(url.size() - 4), c.ext);
    std::ifstream in(Host(answer["Url"]), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, std::strlen(c.magic)), c.magic);
    HBITMAP picture = LoadPictureFile(Host(answer["Url"]));
    ASSERT_NE(picture, nullptr);
    SIZE size{};
    GetBitmapSize(picture, &size);
    EXPECT_EQ(size.cx, 160) << "the picture's size, whatever the pane's";
    EXPECT_EQ(size.cy, 120);
    DeleteObject(picture);
  }
  EXPECT_EQ(Files(drive.OnC("Cap")).size(), 3u) << "no part files";
}

}  // namespace
