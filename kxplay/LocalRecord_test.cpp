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
#include "recfile/RecordProbe.h"
#include "sdk/LeBytes.h"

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
    EXPECT_TRUE(std::filesystem::exists(path + ".part"));
    ASSERT_TRUE(TakesMore(log, 20));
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
