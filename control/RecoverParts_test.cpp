#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "control/DownloadSpanName.h"
#include "recfile/RecordWriter.h"
#include "testing/UserConfigFixture.h"

namespace {

class Recovery : public UserConfigFixture {
 protected:
  // The host path of a path below C:\ of the fixture's drives.
  std::string OnC(const std::string& relative) const { return platform.drive.root + "/drives/C/" + relative; }
};
namespace fs = std::filesystem;

// Raw H.264 as a killed recorder leaves it: kept whole under its own name.
const std::string kPicture = std::string("\0\0\0\1\x67\x42\0\x1f", 8) + "picture";

// The recording folder of an older settings file is a host folder: another
// program's unfinished file there is neither cut, renamed nor removed. The
// download folder on the drive is recovered as before.
TEST_F(Recovery, WalksOnlyFoldersOnTheDrives) {
  const std::string host = platform.drive.root + "/elsewhere";
  const std::string onDrive = OnC("Cam/Down");
  fs::create_directories(host + "/sub");
  fs::create_directories(onDrive);
  const std::string foreign = host + "/sub/theirs.mp4.part";
  const std::string empty = host + "/empty.h264.part";
  Put(foreign, kPicture);
  Put(empty, "");
  Put(onDrive + "/ours.h264.part", kPicture);
  Put(Cfg(), "[Path]\nRecPath=" + host + "\nCapPath=C:\\Cam\\Cap\nDownPath=C:\\Cam\\Down\n");

  ASSERT_EQ(*page.Send(R"({"MainType":1,"Data":{"ClientName":"YUX"}})"), "{\"Code\":0,\"Data\":\"null\"}\n");

  EXPECT_EQ(Bytes(foreign), kPicture);
  EXPECT_TRUE(Exists(empty)) << "an empty part elsewhere is not ours to remove";
  EXPECT_FALSE(Exists(host + "/sub/theirs.mp4"));
  EXPECT_EQ(Bytes(onDrive + "/ours.h264"), kPicture);
  EXPECT_FALSE(Exists(onDrive + "/ours.h264.part"));
  // The host folder is still refused at use.
  EXPECT_EQ(Settings().strRecPath.Utf8(), host);
}

// A download a killed process left holds 32 s of a 10-minute span: it is
// recovered under the name of the 32 s.
TEST_F(Recovery, ADownloadIsNamedForTheSpanItHolds) {
  const std::string folder = OnC("Cam/Down/10.0.0.5");
  fs::create_directories(folder);
  const std::string part = folder + "/CH01_20240301120000_121000.kf.part";
  recfile::VideoInfo info;
  info.fps = 1;
  auto writer = recfile::CreateRecordWriter(recfile::Container::Kf, part, info);
  ASSERT_TRUE(writer);
  for (uint64_t second = 0; second < 32; ++second)
    ASSERT_TRUE(writer->WriteVideo(reinterpret_cast<const uint8_t*>(kPicture.data()), kPicture.size(), second == 0,
                                   second * 1000000));
  ASSERT_TRUE(writer->Close());
  Put(folder + "/CH02_20240301120000_121000.h264.part", kPicture);  // no times: its name stays
  Put(Cfg(), "[Path]\nRecPath=C:\\Cam\\Rec\nCapPath=C:\\Cam\\Cap\nDownPath=C:\\Cam\\Down\n");

  ASSERT_EQ(*page.Send(R"({"MainType":1,"Data":{"ClientName":"YUX"}})"), "{\"Code\":0,\"Data\":\"null\"}\n");

  EXPECT_TRUE(Exists(folder + "/CH01_20240301120000_120032.kf"));
  EXPECT_FALSE(Exists(folder + "/CH01_20240301120000_121000.kf"));
  EXPECT_FALSE(Exists(part));
  EXPECT_TRUE(Exists(folder + "/CH02_20240301120000_121000.h264"));
}

// A part as our MP4 writer leaves it: its ftyp, an empty moov announcing
// fragments, one whole fragment, then a fragment cut short.
std::string Box(const char* type, const std::string& body) {
  const uint32_t size = static_cast<uint32_t>(8 + body.size());
  const char head[4] = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
  return std::string(head, 4) + type + body;
}
const std::string kOurMp4 = Box("ftyp", std::string("iso5\0\0\2\0iso5iso6mp41", 20)) +
                            Box("moov", Box("mvhd", "m") + Box("mvex", "")) + Box("moof", "f") + Box("mdat", "picture");
const std::string kCutMp4 = kOurMp4 + std::string("\0\0\1\0moof", 8);
// Another program's download in progress: an MP4 as a browser fetches it.
const std::string kTheirMp4 = Box("ftyp", std::string("isom\0\0\2\0isomiso2avc1mp41", 24)) + Box("free", "") +
                              std::string("\0\0\x10\0mdat", 8) + "half a picture";

// Recovery reaches nothing through a link and touches only parts of ours:
// a linked part, a linked folder in the download folder and a download folder
// that is itself a link out keep every byte; another program's parts on the
// drive stay as they are, empty or not, and so do parts whose name names no
// container when their bytes are none of ours (a program being downloaded,
// a start code before no picture header); our own parts are recovered.
TEST_F(Recovery, TouchesOnlyItsOwnPartsAndNothingThroughALink) {
  namespace fs = std::filesystem;
  const std::string outside = platform.drive.root + "/theirs";
  const std::string down = OnC("Cam/Down");
  fs::create_directories(outside + "/Downloads");
  fs::create_directories(down);
  fs::create_directories(OnC("Cam/Rec"));
  const std::map<std::string, std::string> theirs = {
      {outside + "/linked.mp4", kCutMp4},
      {outside + "/Downloads/z.mp4.part", kCutMp4},
      {outside + "/Downloads/empty.mp4.part", ""},
      {down + "/x.part", ""},
      {down + "/y.mp4.part", kTheirMp4},
      {down + "/note.kf.part", "text"},
      {down + "/setup.part", std::string("MZ\x90\0\3\0\0\0\4\0\0\0\xff\xff", 14)},
      {down + "/stream.part", std::string("\0\0\0\1\xe7\x42\0\x1f", 8) + "picture"},
  };
  for (const auto& [path, bytes] : theirs) Put(path, bytes);
  fs::create_symlink(outside + "/linked.mp4", down + "/linked.mp4.part");
  fs::create_directory_symlink(outside + "/Downloads", down + "/sub");
  fs::create_directory_symlink(outside + "/Downloads", OnC("lnk"));
  Put(down + "/ours.mp4.part", kCutMp4);
  Put(down + "/clip.part", kPicture);
  Put(OnC("Cam/Rec/empty.mp4.part"), "");

  for (const char* downPath : {"C:\\lnk", "C:\\Cam\\Down"}) {
    SCOPED_TRACE(downPath);
    Put(Cfg(), std::string("[Path]\nRecPath=C:\\Cam\\Rec\nCapPath=C:\\Cam\\Cap\nDownPath=") + downPath + "\n");
    ASSERT_EQ(*page.Send(R"({"MainType":1,"Data":{"ClientName":"YUX"}})"), "{\"Code\":0,\"Data\":\"null\"}\n");
    for (const auto& [path, bytes] : theirs) EXPECT_EQ(Bytes(path), bytes) << path;
    EXPECT_TRUE(fs::is_symlink(down + "/linked.mp4.part"));
    EXPECT_FALSE(Exists(down + "/linked.mp4"));
    for (const char* made : {"/x", "/y.mp4", "/note.kf", "/sub/z.mp4", "/setup", "/stream"})
      EXPECT_FALSE(Exists(down + made)) << made;
  }
  EXPECT_EQ(Bytes(down + "/ours.mp4"), kOurMp4) << "cut back to its whole fragment";
  EXPECT_FALSE(Exists(down + "/ours.mp4.part"));
  EXPECT_EQ(Bytes(down + "/clip"), kPicture) << "raw pictures of ours under a name without extension";
  EXPECT_TRUE(Exists(OnC("Cam/Rec/empty.mp4.part"))) << "an empty part could be anyone's";
}

TEST(DownloadSpanName, TheEndMovesToWhatIsHeld) {
  struct Case {
    const char* name;
    double seconds;
    std::optional<std::string> renamed;
  } cases[] = {
      {"CH01_20240301120000_121000.mp4", 32, "CH01_20240301120000_120032.mp4"},
      {"CH01_20240301120000_121000.mp4", 31.6, "CH01_20240301120000_120032.mp4"},
      {"IP Cam_2_20240301120000_20240301121000.avi", 75, "IP Cam_2_20240301120000_20240301120115.avi"},
      // Over midnight, and over the end of a year in the long form.
      {"CH01_20240301235900_000500.kf", 90, "CH01_20240301235900_000030.kf"},
      {"CH01_20241231235959_20250101000100.kf", 2, "CH01_20241231235959_20250101000001.kf"},
      {"CH01_20240229235959_20240301000100.kf", 1, "CH01_20240229235959_20240301000000.kf"},
      // All of the span, or more: the name stays.
      {"CH01_20240301120000_121000.mp4", 600, std::nullopt},
      {"CH01_20240301120000_121000.mp4", 900, std::nullopt},
      // No span in the name, or none that is a time.
      {"rec.mp4", 1, std::nullopt},
      {"CH01_20240301120000.mp4", 1, std::nullopt},
      {"CH01_20241301120000_121000.mp4", 1, std::nullopt},
      {"CH01_20240301126000_121000.mp4", 1, std::nullopt},
      {"CH01_2024030112000x_121000.mp4", 1, std::nullopt},
      {"CH01_20240301120000_1210.mp4", 1, std::nullopt},
      {"CH01_20240301120000_121000.mp4", -1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NameForHeldSpan(c.name, c.seconds), c.renamed) << c.name << " " << c.seconds;
}

}  // namespace
