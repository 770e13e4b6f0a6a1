#include <gtest/gtest.h>

#include <filesystem>

#include "common/Base64.h"
#include "common/Json.h"
#include "testing/PageHarness.h"
#include "testing/FileDrive.h"

namespace {

TEST(JsonWriteSignedBytes, SameTextAsTheWriter) {
  std::vector<std::uint8_t> all(256);
  Json::Value values(Json::arrayValue);
  for (int i = 0; i < 256; ++i) {
    all[i] = static_cast<std::uint8_t>(i);
    values.append(static_cast<int>(static_cast<std::int8_t>(i)));
  }
  EXPECT_EQ(JsonWriteSignedBytes(all.data(), all.size()), JsonWrite(values));
  EXPECT_EQ(JsonWriteSignedBytes(nullptr, 0), JsonWrite(Json::Value(Json::arrayValue)));
}

class LocalFiles : public ::testing::Test {
 protected:
  std::string SaveImage(const std::string& folder, const std::string& name, const std::string& type,
                        const std::string& base64) {
    Json::Value cmd;
    cmd["MainType"] = 145;
    cmd["Data"]["imgPath"] = folder;
    cmd["Data"]["imgName"] = name;
    cmd["Data"]["type"] = type;
    cmd["Data"]["imgData"] = base64;
    return page.Send(JsonWrite(cmd)).value_or("<null>");
  }
  std::string ReadFile(const std::string& path, int subType = 148) {
    Json::Value cmd;
    cmd["MainType"] = 147;
    cmd["SubType"] = subType;
    cmd["Data"]["data"]["filePath"] = path;
    return page.Send(JsonWrite(cmd)).value_or("<null>");
  }

  FileDrive drive;
  PageHarness page;
};

TEST_F(LocalFiles, SaveImageWritesTheDecodedBytes) {
  drive.MakeFolder("pics");
  std::vector<std::uint8_t> picture = {0xFF, 0xD8, 0xFF, 0x00, 0x10, 0x4A};
  for (int i = 0; i < 3000; ++i) picture.push_back(static_cast<std::uint8_t>(i * 7));
  std::string text = Base64Encode(picture.data(), picture.size());
  EXPECT_EQ(SaveImage("C:\\pics", "snap", "jpg", text), "-1");
  EXPECT_EQ(drive.Read("pics/snap.jpg"), picture);

  // An existing picture is replaced, even by an empty one.
  EXPECT_EQ(SaveImage("C:\\pics", "snap", "jpg", ""), "-1");
  EXPECT_EQ(drive.Read("pics/snap.jpg"), std::vector<std::uint8_t>{});

  struct Case {
    const char* what;
    std::string folder, name;
  } refused[] = {
      {"empty name", "C:\\pics", ""},
      {"empty folder", "", "snap2"},
      {"missing folder", "C:\\nowhere", "snap2"},
      {"path too long", "C:\\pics\\" + std::string(245, 'd'), "snap2"},
  };
  for (const auto& c : refused) EXPECT_EQ(SaveImage(c.folder, c.name, "png", text), "-1") << c.what;
  EXPECT_EQ(drive.FilesAround(), std::vector<std::string>{"C/pics/snap.jpg"});
}

TEST_F(LocalFiles, ReadFileInPieces) {
  std::vector<std::uint8_t> exact(98304);
  for (std::size_t i = 0; i < exact.size(); ++i) exact[i] = static_cast<std::uint8_t>(i);
  drive.Write("exact.bin", exact);
  Json::Value pieces;
  ASSERT_TRUE(JsonParse(ReadFile("C:\\exact.bin"), pieces));
  ASSERT_EQ(pieces.size(), 2u);
  ASSERT_EQ(pieces[0].size(), 98304u);
  EXPECT_EQ(pieces[1], Json::Value(Json::arrayValue));
  EXPECT_EQ(pieces[0][0].asInt(), 0);
  EXPECT_EQ(pieces[0][127].asInt(), 127);
  EXPECT_EQ(pieces[0][128].asInt(), -128);
  EXPECT_EQ(pieces[0][98303].asInt(), -1);

  std::vector<std::uint8_t> longer(98304 * 2 + 5, 0x41);
  longer.back() = 0xFE;
  drive.Write("longer.bin", longer);
  ASSERT_TRUE(JsonParse(ReadFile("C:\\longer.bin"), pieces));
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[1].size(), 98304u);
  Json::Value tail;
  ASSERT_TRUE(JsonParse("[65,65,65,65,-2]", tail));
  EXPECT_EQ(pieces[2], tail);

  drive.Write("min.bin", std::vector<std::uint8_t>(5120, 1));
  drive.Write("short.bin", std::vector<std::uint8_t>(5119, 1));
  drive.Write("max.bin", {});
  std::filesystem::resize_file(drive.Host("max.bin"), 10485760);
  drive.Write("huge.bin", {});
  std::filesystem::resize_file(drive.Host("huge.bin"), 10485761);
  drive.MakeFolder("folder");
  struct Case {
    std::string path;
    int subType;
    std::string answer;  // a prefix for long answers
  } cases[] = {
      {"C:\\short.bin", 148, "size err"},
      {"C:\\huge.bin", 148, "size err"},
      {"C:\\none.bin", 148, "err"},
      {"C:\\folder", 148, "err"},
      {"", 148, "[]\n"},
      {"C:\\min.bin", 149, "err"},
      {"C:\\min.bin", 148, "[[1,1,1,"},
      {"C:\\max.bin", 148, "[[0,0,0,"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFile(c.path, c.subType).substr(0, c.answer.size()), c.answer) << c.path;
  std::string min = ReadFile("C:\\min.bin");
  EXPECT_EQ(min.substr(min.size() - 4), "1]]\n");
}

}  // namespace
