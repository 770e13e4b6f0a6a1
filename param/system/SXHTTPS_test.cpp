// The certificate pages: the block a write gives the device, the files read
// exactly as long as they were when their lengths were taken, the refusals
// that send nothing, and no copy of the private key kept after the send.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "param/system/SXHTTPS.h"
#include "param/system/SystemTestSupport.h"
#include "testing/TempDrive.h"

using namespace systest;

namespace {

constexpr size_t kHttpsSize = 10296;

Bytes FileBytes(size_t size, uint8_t seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

struct Https : Device {
  Https() : Device(827, Params({Block(827, Pattern(kHttpsSize, 827))})) {}
  void File(const std::string& name, const Bytes& bytes) {
    std::ofstream(drive.OnC(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  int Write(const char* cer, const char* key) {
    Json::Value w = J(R"({"HttpsEnable":1,"FileType":2})");
    // A bare name is on C:, a whole path names its drive.
    const auto path = [](const char* name) { return std::strchr(name, ':') ? name : std::string("C:\\") + name; };
    if (cer) w["CerFile"] = path(cer);
    if (key) w["KeyFile"] = path(key);
    return page->Set(sim.Call(), w);
  }
  const SXHTTPS& Page() const { return dynamic_cast<const SXHTTPS&>(*page); }
  // Maps `letter` onto a host folder beside C: (a link out of C: is not
  // followed, so the system's odd files are reached through a drive of their own).
  void MapDrive(char letter, const std::string& folder) {
    DriveTable t = Fs::Table();
    t.drives.push_back({letter, folder, DriveKind::Fixed});
    Fs::SetTable(t);
  }
  TempDrive drive;
};

TEST(SXHTTPS, TheTwoFilesGoBackToBackAndTheKeyIsNotKept) {
  Https h;
  const Bytes cer = FileBytes(3000, 1), key = FileBytes(1700, 100);
  h.File("cer.pem", cer);
  h.File("key.pem", key);
  ASSERT_TRUE(h.page->Query(h.Call(), 0).Ok());
  ASSERT_EQ(h.Write("cer.pem", "key.pem"), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  const Bytes& w = writes[0].whole;
  ASSERT_EQ(w.size(), kHttpsSize);
  EXPECT_EQ(le::U32(w.data(), kHttpsSize, 0), kHttpsSize);
  EXPECT_EQ(w[4], 1);
  EXPECT_EQ(w[5], 2);
  EXPECT_EQ(le::U32(w.data(), kHttpsSize, 16), 3000u);
  EXPECT_EQ(le::U32(w.data(), kHttpsSize, 20), 1700u);
  EXPECT_EQ(Bytes(w.begin() + 24, w.begin() + 56), Bytes(32, 0));
  EXPECT_EQ(Bytes(w.begin() + 56, w.begin() + 3056), cer);
  EXPECT_EQ(w[3056], key[0]);
  EXPECT_EQ(Bytes(w.begin() + 3056, w.begin() + 4756), key);
  EXPECT_EQ(Bytes(w.begin() + 4756, w.end()), Bytes(kHttpsSize - 4756, 0));
  const Bytes& kept = h.Page().Record();
  EXPECT_EQ(Bytes(kept.begin(), kept.begin() + 3056), Bytes(w.begin(), w.begin() + 3056));
  EXPECT_EQ(Bytes(kept.begin() + 3056, kept.end()), Bytes(kHttpsSize - 3056, 0));
}

TEST(SXHTTPS, RefusedWritesSendNothing) {
  struct Case {
    const char* name;
    const char* cer;
    const char* key;
    int result;
  };
  const Case cases[] = {
      {"too large together", "big.pem", "key.pem", 11},
      {"a missing file", "cer.pem", "none.pem", 10},
      {"a missing file beside one too large", "huge.pem", "none.pem", 10},
      {"a folder", "cer.pem", "dir", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Https h;
    h.File("big.pem", FileBytes(9000, 1));
    h.File("huge.pem", FileBytes(20000, 1));
    h.File("cer.pem", FileBytes(100, 1));
    h.File("key.pem", FileBytes(2000, 1));
    std::filesystem::create_directory(h.drive.OnC("dir"));
    ASSERT_TRUE(h.page->Query(h.Call(), 0).Ok());
    const Bytes before = h.Page().Record();
    EXPECT_EQ(h.Write(c.cer, c.key), c.result);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(h.Page().Record(), before);
  }
}

TEST(SXHTTPS, WithoutBothFilesTheSwitchesGoAlone) {
  Https h;
  h.File("cer.pem", FileBytes(100, 1));
  EXPECT_EQ(h.Write("cer.pem", nullptr), ParamResultFailed);  // not read yet
  ASSERT_TRUE(h.page->Query(h.Call(), 0).Ok());
  ASSERT_EQ(h.Write("cer.pem", nullptr), ParamResultDone);
  const Bytes w = Writes().at(0).whole;
  const Bytes read = Pattern(kHttpsSize, 827);
  EXPECT_EQ(Bytes(w.begin() + 7, w.begin() + 16), Bytes(read.begin() + 7, read.begin() + 16));  // reserved
  EXPECT_EQ(w[6], read[6]);                                                                     // no "FileExist"
  EXPECT_EQ(Bytes(w.begin() + 16, w.end()), Bytes(kHttpsSize - 16, 0));
}

TEST(SXHTTPS, AFileIsReadExactlyAsLongAsItWasWhenItsLengthWasTaken) {
  Https h;
  ASSERT_TRUE(h.page->Query(h.Call(), 0).Ok());
  h.File("key.pem", FileBytes(100, 9));
  // A file whose length says 0 but that reads on: nothing of it is sent.
  h.MapDrive('P', "/proc/self");
  ASSERT_EQ(h.Write("P:\\status", "key.pem"), ParamResultDone);
  const Bytes w = Writes().at(0).whole;
  EXPECT_EQ(le::U32(w.data(), kHttpsSize, 16), 0u);
  EXPECT_EQ(Bytes(w.begin() + 56, w.begin() + 156), FileBytes(100, 9));
  EXPECT_EQ(Bytes(w.begin() + 156, w.end()), Bytes(kHttpsSize - 156, 0));
  // A file that reads short of its length is not sent at all.
  const char* shortFolder = "/sys/kernel/mm/transparent_hugepage";
  if (!std::filesystem::exists(std::string(shortFolder) + "/enabled"))
    GTEST_SKIP() << "no file that reads short of its length here";
  h.MapDrive('S', shortFolder);
  EXPECT_EQ(h.Write("S:\\enabled", "key.pem"), 10);
  EXPECT_EQ(Writes().size(), 1u);
}

TEST(SendCertificate, TheFileOrNoneAndTheRecordKept) {
  Device d(823, Json::Value(Json::arrayValue), J(R"({"autoParams":true})"));
  TempDrive drive;
  auto file = [&](const std::string& name, const Bytes& bytes) {
    std::ofstream(drive.OnC(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  file("big.crt", FileBytes(3000, 1));
  file("small.crt", FileBytes(10, 50));
  file("over.crt", FileBytes(5121, 1));
  ASSERT_EQ(d.page->Set(d.Call(), J(R"({"CerType":3,"bInstall":true,"filePath":"C:\\big.crt"})")), ParamResultDone);
  ASSERT_EQ(d.page->Set(d.Call(), J(R"({"CerType":4,"bInstall":true,"filePath":"C:\\small.crt"})")), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 2u);
  const Bytes& w = writes[1].whole;
  ASSERT_EQ(w.size(), 5144u);
  EXPECT_EQ(le::U32(w.data(), w.size(), 0), 5144u);
  EXPECT_EQ(le::U32(w.data(), w.size(), 4), 4u);
  EXPECT_EQ(Bytes(w.begin() + 8, w.begin() + 18), FileBytes(10, 50));
  EXPECT_EQ(Bytes(w.begin() + 18, w.begin() + 5128), Bytes(5110, 0));  // nothing of the earlier file
  EXPECT_EQ(le::U32(w.data(), w.size(), 5128), 10u);

  for (const char* refused : {R"({"CerType":1,"bInstall":true,"filePath":"C:\\over.crt"})",
                              R"({"CerType":1,"bInstall":true,"filePath":"C:\\none.crt"})", "null"})
    EXPECT_EQ(d.page->Set(d.Call(), J(refused)), ParamResultFailed) << refused;
  EXPECT_EQ(Writes().size(), 2u);
  ASSERT_EQ(d.page->Set(d.Call(), J(R"({"CerType":7,"bInstall":false})")), ParamResultDone);
  const Bytes last = Writes().back().whole;
  EXPECT_EQ(le::U32(last.data(), last.size(), 4), 7u);
  EXPECT_EQ(le::U32(last.data(), last.size(), 5128), 0u);
  EXPECT_EQ(Bytes(last.begin() + 8, last.begin() + 5128), Bytes(5120, 0));
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "err");
}

// The certificate pages read files only from the drives: a host path, a
// relative path that climbs to it and a drive path whose ".." stays on the
// drive are refused as files that cannot be opened, and nothing is sent.
std::vector<std::string> PathsOffTheDrives(const TempDrive& drive) {
  const std::string host = drive.root + "/host.pem";
  std::ofstream(host, std::ios::binary) << std::string(100, 'h');
  std::string climbing;
  for (int i = 0; i < 40; ++i) climbing += "..\\";
  return {host, climbing + host.substr(1), "C:\\..\\..\\host.pem", "host.pem"};
}

TEST(CertificateFiles, OnlyDrivePathsAreRead) {
  {
    Https h;
    h.File("cer.pem", FileBytes(100, 1));
    h.File("key.pem", FileBytes(100, 2));
    ASSERT_TRUE(h.page->Query(h.Call(), 0).Ok());
    for (const std::string& path : PathsOffTheDrives(h.drive)) {
      Json::Value https = J(R"({"HttpsEnable":1,"FileType":2,"KeyFile":"C:\\key.pem"})");
      https["CerFile"] = path;
      EXPECT_EQ(h.page->Set(h.Call(), https), 10) << path;
    }
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(h.Write("cer.pem", "key.pem"), ParamResultDone);
  }
  Device d(823, Json::Value(Json::arrayValue), J(R"({"autoParams":true})"));
  TempDrive drive;
  std::ofstream(drive.OnC("cer.pem"), std::ios::binary) << "cert";
  for (const std::string& path : PathsOffTheDrives(drive)) {
    Json::Value cert = J(R"({"CerType":1,"bInstall":true})");
    cert["filePath"] = path;
    EXPECT_EQ(d.page->Set(d.Call(), cert), ParamResultFailed) << path;
  }
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"CerType":1,"bInstall":true,"filePath":"C:\\cer.pem"})")), ParamResultDone);
}

}  // namespace
