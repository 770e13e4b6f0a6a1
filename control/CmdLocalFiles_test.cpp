/*
 * Checks saving a base64 picture and reading a file back in pieces, by sending the page's commands
 * and comparing answers and drive contents. Saving answers the same text whether or not a file was
 * written, so those tests judge the result by the files on the drive. Reading is judged by its
 * answer, against a text the tests build with the same byte writer the command uses. That writer
 * is therefore first compared with the general JSON writer on its own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Base64.h"
#include "common/Json.h"
#include "testing/FileTree.h"
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"

namespace {

TEST(JsonWriteSignedBytes, SameTextAsTheWriter) {
  std::vector<std::uint8_t> all(256);
  Json::Value values(Json::arrayValue);
  for (int i = 0; i < 256; ++i) {
    all[i] = static_cast<std::uint8_t>(i);
    // Bytes from 128 up turn negative: 128 becomes -128 and 255 becomes -1.
    values.append(static_cast<int>(static_cast<std::int8_t>(i)));
  }
  EXPECT_EQ(JsonWriteSignedBytes(all.data(), all.size()), JsonWrite(values));
  // A null pointer is acceptable with length zero and gives an empty array.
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
  // The path sits one level deeper than the save command's fields, under data within Data. A
  // subtype other than the default lets a test check that it is refused.
  std::string ReadFile(const std::string& path, int subType = 148) {
    Json::Value cmd;
    cmd["MainType"] = 147;
    cmd["SubType"] = subType;
    cmd["Data"]["data"]["filePath"] = path;
    return page.Send(JsonWrite(cmd)).value_or("<null>");
  }

  TestPlatform platform;
  FileDrive& drive = platform.drive;
  PageHarness page;
};

TEST_F(LocalFiles, SaveImageWritesTheDecodedBytes) {
  drive.MakeFolder("pics");
  std::vector<std::uint8_t> picture = {0xFF, 0xD8, 0xFF, 0x00, 0x10, 0x4A};
  // The product wraps at 256, and as 7 is odd the run passes through all byte values, including
  // zero, which text handling would cut at.
  for (int i = 0; i < 3000; ++i) picture.push_back(static_cast<std::uint8_t>(i * 7));
  std::string text = Base64Encode(picture.data(), picture.size());
  EXPECT_EQ(SaveImage("C:\\pics", "snap", "jpg", text), "-1");
  EXPECT_EQ(drive.Read("pics/snap.jpg"), picture);

  // An existing picture is replaced, even by an empty one.
  EXPECT_EQ(SaveImage("C:\\pics", "snap", "jpg", ""), "-1");
  EXPECT_EQ(drive.Read("pics/snap.jpg"), std::vector<std::uint8_t>{});

  // The long folder has 253 characters, and the separator, name and extension bring the path to
  // 263.
  struct Case {
    const char* what;
    std::string folder, name;
  } refused[] = {
      {"empty name", "C:\\pics", ""},
      {"empty folder", "", "snap2"},
      {"missing folder", "C:\\nowhere", "snap2"},
      {"path too long", "C:\\pics\\" + std::string(245, 'd'), "snap2"},
      // Existing folders off the drives: beside them, and relative to the
      // working directory.
      {"host folder", drive.root + "/out", "snap2"},
      {"relative folder", "..\\out", "snap2"},
  };
  // The folder must exist, and the working directory must sit beside it for the relative path to
  // reach it. Otherwise those two saves would fail merely for want of a folder.
  std::filesystem::create_directories(drive.root + "/out");
  WorkingDirectory cwd(drive.root + "/cwd");
  for (const auto& c : refused) EXPECT_EQ(SaveImage(c.folder, c.name, "png", text), "-1") << c.what;
  EXPECT_EQ(drive.FilesAround(), std::vector<std::string>{"C/pics/snap.jpg"});
}

// The answer for a file: its pieces of 98304 bytes as arrays of signed
// values, and an empty last array when the size is a whole number of pieces.
std::string PiecesAnswer(const std::vector<std::uint8_t>& bytes) {
  std::string text = "[";
  for (std::size_t at = 0;; at += 98304) {
    std::size_t size = std::min<std::size_t>(98304, bytes.size() - at);
    std::string piece = JsonWriteSignedBytes(bytes.data() + at, size);
    // Drops the newline that ends each written array; a single one closes the whole answer.
    text += piece.substr(0, piece.size() - 1);
    // A full piece never ends the loop, so 98304 bytes give a second, empty piece, and 98309 bytes
    // give a second piece of 5.
    if (size < 98304) break;
    text += ",";
  }
  return text + "]\n";
}

TEST_F(LocalFiles, ReadFileInPieces) {
  std::vector<std::uint8_t> exact(98304);
  for (std::size_t i = 0; i < exact.size(); ++i) exact[i] = static_cast<std::uint8_t>(i);
  drive.Write("exact.bin", exact);
  std::string answer = ReadFile("C:\\exact.bin");
  // Literal texts pin both ends of the answer independently of the shared byte writer. The size is
  // 384 runs of 0 to 255, so the full piece ends in -1.
  EXPECT_EQ(answer.substr(0, 15), "[[0,1,2,3,4,5,6");
  EXPECT_TRUE(answer.ends_with(",-3,-2,-1],[]]\n"));
  EXPECT_EQ(answer, PiecesAnswer(exact));

  std::vector<std::uint8_t> longer(98304 + 5, 0x41);
  longer.back() = 0xFE;
  drive.Write("longer.bin", longer);
  answer = ReadFile("C:\\longer.bin");
  EXPECT_TRUE(answer.ends_with(",65],[65,65,65,65,-2]]\n"));
  EXPECT_EQ(answer, PiecesAnswer(longer));

  // Sizes sit on both sides of the lower limit and one byte above the upper one. The large file is
  // made by growing an empty one, which needs no buffer of that size.
  drive.Write("min.bin", std::vector<std::uint8_t>(5120, 1));
  drive.Write("short.bin", std::vector<std::uint8_t>(5119, 1));
  drive.Write("huge.bin", {});
  std::filesystem::resize_file(drive.Host("huge.bin"), 10485761);
  drive.MakeFolder("folder");
  // An empty path answers an empty list rather than an error. The smallest accepted file appears
  // twice, so its error under subtype 149 can come only from the subtype.
  struct Case {
    std::string path;
    int subType;
    std::string answer;
  } cases[] = {
      {"C:\\short.bin", 148, "size err"},
      {"C:\\huge.bin", 148, "size err"},
      {"C:\\none.bin", 148, "err"},
      {"C:\\folder", 148, "err"},
      {"", 148, "[]\n"},
      {"C:\\min.bin", 149, "err"},
      {"C:\\min.bin", 148, PiecesAnswer(std::vector<std::uint8_t>(5120, 1))},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFile(c.path, c.subType), c.answer) << c.path;
}

}  // namespace
