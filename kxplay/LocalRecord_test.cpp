// A player's local recording and snapshots: the container each name asks
// for, the tagged header, one recording at a time, nothing left of a
// recording without pictures, and pictures at the decoded size.
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "kxplay/PlayerTestSupport.h"
#include "platform/Bitmap.h"
#include "platform/Picture.h"
#include "recfile/PartRecovery.h"
#include "recfile/RecordProbe.h"
#include "sdk/KxPlayTest.h"
#include "sdk/LeBytes.h"
#include "testing/KilledChild.h"

namespace {

using namespace kxplaytest;

class LocalRecord : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    std::string tmpl = (std::filesystem::temp_directory_path() / "kxplayrec-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    dir = tmpl;
  }
  void TearDown() override {
    PlayerTest::TearDown();
    KxPlayTestSetDiskSpace(-1);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Until the player took `more` pictures beyond those so far (a recording
  // takes them as the player does): with a key frame every fifth one at
  // 50 fps, 20 make a recording of some 300 ms.
  static bool TakesMore(kxnettest::StreamLog& log, size_t more) {
    return log.WaitVideo(log.VideoCount() + more, 30000);
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir;
};

TEST_F(LocalRecord, EachNameGetsItsContainer) {
  KxPlayer p = NewPlayer();
  kxnettest::StreamLog& log = Feed(p);
  KxPlayStartPlay(p);
  ASSERT_TRUE(Shown(2));
  struct Case {
    const char* name;
    int fileType;
    const char* format;
  } cases[] = {{"a.mp4", 1, "mov"}, {"b.avi", 1, "avi"},  {"c.kf", 1, "kf"}, {"d.Qyux", 1, "kf"},
               {"e.pf", 1, "kf"},   {"f.264", 1, "h264"}, {"g", 4, "mov"},   {"h", 3, "h264"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name;
    ASSERT_EQ(0, KxPlayStartlocalrecord(p, path.c_str(), c.fileType, 1));
    EXPECT_EQ(-1, KxPlayStartlocalrecord(p, (path + "x").c_str(), c.fileType, 1)) << "one at a time";
    ASSERT_TRUE(TakesMore(log, 20));
    EXPECT_TRUE(std::filesystem::exists(path + ".part"));
    uint8_t info[16];
    int ms = 0;
    ASSERT_EQ(0, KxPlayStoplocalrecord(p, info, &ms));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    recfile::ProbeResult probe;
    ASSERT_TRUE(recfile::ProbeRecording(path, probe));
    EXPECT_EQ(probe.format.substr(0, std::strlen(c.format)), c.format);
    EXPECT_EQ(le::U32(info, 16, 0), static_cast<uint32_t>(probe.pictures));
    EXPECT_GT(le::U64(info, 16, 8), 0u);
    EXPECT_GT(ms, 100);
  }
  EXPECT_EQ(-1, KxPlayStoplocalrecord(p, nullptr, nullptr)) << "none runs";
}

TEST_F(LocalRecord, TheRequestsHeaderGoesIntoThePrivateFile) {
  KxPlayer p = NewPlayer();
  std::array<uint8_t, KXPLAY_BACK_INFO_SIZE> back{};
  std::memcpy(back.data(), "BackInfo", 8);
  le::PutU32(back.data(), back.size(), 8, 512);
  le::PutU32(back.data(), back.size(), 12, 7);
  std::memset(back.data() + 16, 'M', 32);  // fills its field: no terminator
  const std::string path = dir + "/x.kf";
  LocalRecordParam request{};
  request.Path = path.c_str();
  request.BackInfo = back.data();
  ASSERT_EQ(0, KxPlayStartlocalrecordFileEx(p, &request));
  Feed(p);
  KxPlayStartPlay(p);
  ASSERT_TRUE(Shown(6));
  ASSERT_EQ(0, KxPlayStoplocalrecord(p, nullptr, nullptr));
  std::ifstream in(path, std::ios::binary);
  std::vector<char> header(176);
  in.read(header.data(), 176);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), reinterpret_cast<uint8_t*>(header.data()) + 64));
  recfile::ProbeResult probe;
  ASSERT_TRUE(recfile::ProbeRecording(path, probe));
  EXPECT_EQ(7, probe.channel);
}

TEST_F(LocalRecord, RefusalsAndEmptyRecordingsLeaveNoFile) {
  KxPlayer p = NewPlayer();  // not fed: no picture comes
  EXPECT_EQ(-1, KxPlayStartlocalrecord(p, (dir + "/no/such/folder.mp4").c_str(), 4, 1));
  EXPECT_EQ(-1, KxPlayStartlocalrecord(p, "", 4, 1));
  EXPECT_EQ(-1, KxPlayStartlocalrecord(p, nullptr, 4, 1));
  EXPECT_EQ(-1, KxPlayStartlocalrecord(p + 100, (dir + "/a.mp4").c_str(), 4, 1));
  EXPECT_EQ(-1, KxPlayStartlocalrecordFileEx(p, nullptr));
  ASSERT_EQ(0, KxPlayStartlocalrecord(p, (dir + "/empty.mp4").c_str(), 4, 1));
  EXPECT_EQ(-1, KxPlayStoplocalrecord(p, nullptr, nullptr)) << "no picture came";
  EXPECT_EQ(-1, KxPlayCapturePicture(p, (dir + "/none.jpg").c_str())) << "no picture yet";
  EXPECT_TRUE(Files().empty());
  // Destroying a recording player finishes its file.
  KxPlayer q = NewPlayer();
  kxnettest::StreamLog& log = Feed(q);
  KxPlayStartPlay(q);
  ASSERT_TRUE(Shown(2));
  ASSERT_EQ(0, KxPlayStartlocalrecord(q, (dir + "/kept.mp4").c_str(), 4, 1));
  ASSERT_TRUE(TakesMore(log, 20));
  StopFeeds();
  KxPlayDestroyPlayInstance(q);
  players.pop_back();
  recfile::ProbeResult probe;
  EXPECT_TRUE(recfile::ProbeRecording(dir + "/kept.mp4", probe));
  EXPECT_EQ((std::vector<std::string>{"kept.mp4"}), Files());
}

// The disk fills: the recording ends at the refused write, the owner hears
// it at once, and the file keeps its whole pictures under its own name; a
// disk that takes not one whole picture keeps nothing, and says so.
TEST_F(LocalRecord, AFullDiskKeepsTheWholePicturesAndSaysSo) {
  KxPlayer p = NewPlayer();
  Feed(p);
  KxPlayStartPlay(p);
  ASSERT_TRUE(Shown(2));
  struct Case {
    const char* name;
    int64_t space;
    bool kept;
  } cases[] = {{"a.mp4", 30000, true}, {"b.kf", 30000, true}, {"c.264", 30000, true},
               {"d.avi", 30000, true}, {"e.mp4", 300, false}, {"f.kf", 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    codes.clear();
    KxPlayTestSetDiskSpace(c.space);
    const std::string path = dir + "/" + c.name;
    ASSERT_EQ(0, KxPlayStartlocalrecord(p, path.c_str(), 1, 1));
    // Other messages of the player (a slow one asks for data) may come first.
    auto full = [&] {
      return std::any_of(codes.begin(), codes.end(),
                         [](const auto& c) { return c.first == KXPLAY_MSG_RECORD_DISK_FULL; });
    };
    ASSERT_TRUE(PumpUntil(full, std::chrono::seconds(30)));
    EXPECT_EQ(c.kept, std::filesystem::exists(path)) << "dealt with when the write failed";
    uint8_t info[16] = {};
    EXPECT_EQ(c.kept ? 0 : -1, KxPlayStoplocalrecord(p, info, nullptr));
    EXPECT_EQ(static_cast<uint32_t>(KXPLAY_RECORD_DISK_FULL), le::U32(info, 16, 4));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    recfile::ProbeResult probe;
    ASSERT_EQ(c.kept, recfile::ProbeRecording(path, probe));
    if (!c.kept) continue;
    EXPECT_GT(probe.pictures, 0);
    EXPECT_LE(std::filesystem::file_size(path), static_cast<uintmax_t>(c.space));
  }
  codes.clear();
  KxPlayTestSetDiskSpace(-1);
  // Stopped first, so that no picture can reach the recording.
  KxPlayStopPlay(p);
  StopFeeds();
  ASSERT_EQ(0, KxPlayStartlocalrecord(p, (dir + "/none.mp4").c_str(), 4, 1));
  uint8_t info[16] = {};
  EXPECT_EQ(-1, KxPlayStoplocalrecord(p, info, nullptr)) << "no picture came";
  EXPECT_EQ(static_cast<uint32_t>(KXPLAY_RECORD_NO_PICTURE), le::U32(info, 16, 4));
  for (const auto& c : codes) {
    EXPECT_NE(KXPLAY_MSG_RECORD_DISK_FULL, c.first) << "nothing failed while it ran";
    EXPECT_NE(KXPLAY_MSG_RECORD_FAILED, c.first) << "nothing failed while it ran";
  }
}

// Run alone in a child process that the next test kills midway.
TEST_F(LocalRecord, DISABLED_ChildRecordsUntilKilled) {
  const std::string folder = killedchild::Folder();
  if (folder.empty()) return;
  std::filesystem::remove_all(dir);
  std::vector<kxnettest::StreamLog*> logs;
  for (const char* name : {"killed.mp4", "killed.kf", "killed.avi"}) {
    KxPlayer p = NewPlayer();
    logs.push_back(&Feed(p));
    KxPlayStartPlay(p);
    ASSERT_EQ(0, KxPlayStartlocalrecord(p, (folder + "/" + name).c_str(), 1, 1));
  }
  // Each stream runs on its own: both recordings must have taken their 60.
  for (kxnettest::StreamLog* log : logs) ASSERT_TRUE(TakesMore(*log, 60));
  killedchild::ReadyToBeKilled(folder);
}

// A killed process leaves parts; the next start makes them playable files,
// cut back to their last whole fragment or frame, an AVI with its index and
// the length it holds.
TEST_F(LocalRecord, KilledRecordingsAreRecoveredAtTheNextStart) {
  ASSERT_TRUE(killedchild::RunAndKill("LocalRecord.DISABLED_ChildRecordsUntilKilled", dir));
  ASSERT_EQ((std::vector<std::string>{"killed.avi.part", "killed.kf.part", "killed.mp4.part"}), Files());
  std::vector<std::string> kept = recfile::RecoverParts(dir);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ((std::vector<std::string>{dir + "/killed.avi", dir + "/killed.kf", dir + "/killed.mp4"}), kept);
  for (const char* name : {"killed.kf", "killed.mp4", "killed.avi"}) {
    SCOPED_TRACE(name);
    recfile::ProbeResult probe;
    ASSERT_TRUE(recfile::ProbeRecording(dir + "/" + name, probe));
    EXPECT_GE(probe.pictures, 40) << "60 were taken; at most the last fragment is lost";
    // The container states a length: 40 pictures at 50 a second at least.
    EXPECT_GT(probe.seconds, 0.5) << probe.format;
    // What recovery reads without decoding says as much.
    const std::optional<double> held = recfile::HeldSeconds(dir + "/" + name);
    ASSERT_TRUE(held);
    EXPECT_NEAR(*held, probe.seconds, 0.1);
  }
  // Parts cut anywhere: what is whole stays, a part with no whole picture goes,
  // and an empty one, which nothing marks as ours, stays as it is.
  const std::string whole = dir + "/killed.mp4";
  const auto size = std::filesystem::file_size(whole);
  std::vector<char> bytes(size);
  std::ifstream(whole, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
  recfile::ProbeResult all;
  ASSERT_TRUE(recfile::ProbeRecording(whole, all));
  struct Cut {
    size_t at;
    recfile::PartOutcome outcome;
  } cuts[] = {{size - 1, recfile::PartOutcome::Kept},
              {size / 2, recfile::PartOutcome::Kept},
              {200, recfile::PartOutcome::Removed},
              {0, recfile::PartOutcome::Left}};  // empty: it could be anyone's
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.at);
    const std::string part = dir + "/cut.mp4.part";
    std::ofstream(part, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(c.at));
    ASSERT_EQ(c.outcome, recfile::RecoverPart(part));
    EXPECT_EQ(std::filesystem::exists(part), c.outcome == recfile::PartOutcome::Left);
    if (c.outcome != recfile::PartOutcome::Kept) continue;
    recfile::ProbeResult probe;
    ASSERT_TRUE(recfile::ProbeRecording(dir + "/cut.mp4", probe));
    EXPECT_LT(probe.pictures, all.pictures);
    std::filesystem::remove(dir + "/cut.mp4");
  }
}

TEST_F(LocalRecord, SnapshotsAreThePictureAtItsOwnSize) {
  KxPlayer p = NewPlayer();
  Feed(p);
  KxPlayStartPlay(p);
  ASSERT_TRUE(Shown(3));
  int w = 0, h = 0;
  KxPlayGetPlayPicSize(p, &w, &h);
  ASSERT_GT(w, 0);
  for (const char* name : {"s.bmp", "s.png", "s.jpg", "s.JPEG", "s"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name;
    ASSERT_EQ(0, KxPlayCapturePicture(p, path.c_str()));
    HBITMAP picture = LoadPictureFile(path);
    ASSERT_NE(nullptr, picture);
    SIZE size{};
    GetBitmapSize(picture, &size);
    EXPECT_EQ(w, size.cx);
    EXPECT_EQ(h, size.cy);
    DeleteObject(picture);
  }
  std::ifstream bmp(dir + "/s.bmp", std::ios::binary);
  char magic[2] = {};
  bmp.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  EXPECT_EQ(-1, KxPlayCapturePicture(p, (dir + "/no/such/s.jpg").c_str()));
  EXPECT_EQ(5u, Files().size()) << "no part files";
}

}  // namespace
