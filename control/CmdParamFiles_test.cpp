/*
 * Sends the parameter-file commands as JSON through PageHarness::Send and compares the answer text
 * exactly. The fixture's TestPlatform supplies a drive that the tests fill and inspect under names
 * such as "params/a.bin", while the commands address the same file as "C:\params\a.bin". Small
 * builders assemble the command JSON, including deliberately odd shapes, and the tests then check
 * both the answer and what reached the drive. Dialog commands take their choices from a scripted
 * provider, which has to be installed before the command is sent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/Json.h"
#include "platform/Dialogs.h"
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"

namespace {

std::string Command(int mainType, int subType, const Json::Value& data) {
  Json::Value cmd;
  cmd["MainType"] = mainType;
  cmd["SubType"] = subType;
  cmd["Data"] = data;
  return JsonWrite(cmd);
}

// Starting from arrayValue makes an empty list come out as "[]" and not as null; the empty "Info"
// case depends on that.
Json::Value Bytes(std::initializer_list<int> values) {
  Json::Value a(Json::arrayValue);
  for (int v : values) a.append(v);
  return a;
}

// "Info" and "Channel" are taken as raw JSON so that a case can pass the wrong type, such as the
// text "abc" where a list of bytes belongs.
Json::Value Entry(const std::string& name, const Json::Value& info, const Json::Value& channel) {
  Json::Value e;
  e["fileName"] = name;
  e["Info"] = info;
  e["Channel"] = channel;
  return e;
}

// The arguments sit in a second "data" object inside "Data". A missing answer becomes "<null>",
// which equals no expected JSON, so the comparison fails with readable text.
std::string WriteParams(PageHarness& page, const std::string& folder, const Json::Value& entries) {
  Json::Value data;
  data["data"]["filePath"] = folder;
  data["data"]["Param"] = entries;
  return page.Send(Command(139, 140, data)).value_or("<null>");
}

class ParamFiles : public ::testing::Test {
 protected:
  TestPlatform platform;
  // Refers into platform, so platform has to be declared first: members are built in declaration
  // order and destroyed in reverse.
  FileDrive& drive = platform.drive;
  PageHarness page;
};

TEST_F(ParamFiles, ChooseFolderOrFile) {
  auto dialogs = std::make_shared<ScriptedDialogs>();
  SetDialogProvider(dialogs);
  dialogs->Answer(u"C:\\Param Sets\\\u00e9t\u00e9");
  dialogs->Answer(std::nullopt);
  dialogs->Answer(u"C:\\params\\cam1.bin");
  // 3 + 257 = 260 characters, one more than ShowDialog accepts, so the choice is answered like a
  // cancelled dialog.
  dialogs->Answer(u"C:\\" + std::u16string(257, u'p'));  // longer than the path buffer
  struct Case {
    int subType;
    std::string answer;
  } cases[] = {
      {55, "{\"Code\":0,\"Data\":\"C:\\\\Param Sets\\\\\u00e9t\u00e9\"}\n"},
      {55, "{\"Code\":0}\n"},
      {56, "{\"Code\":0,\"Data\":\"C:\\\\params\\\\cam1.bin\"}\n"},
      {56, "{\"Code\":0}\n"},
      {57, "{\"Code\":0}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(page.Send(Command(54, c.subType, Json::Value())), c.answer) << c.subType;
  auto requests = dialogs->Requests();
  // Five commands but four dialogs: SubType 57 answers without showing one.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].kind, DialogRequest::Kind::BrowseFolder);
  EXPECT_EQ(requests[0].title, u"Please select the param file");
  EXPECT_EQ(requests[0].owner, nullptr);
  EXPECT_EQ(requests[2].kind, DialogRequest::Kind::OpenFile);
  EXPECT_EQ(requests[2].title, u"Please select the param file");
  EXPECT_EQ(requests[2].filter, u"Kx Param File (*)||");
  // Removes the script so that the next command no longer meets it, and so that it does not
  // outlive this test.
  SetDialogProvider(nullptr);
  // Headless, the dialog is cancelled.
  EXPECT_EQ(page.Send(Command(54, 55, Json::Value())), "{\"Code\":0}\n");
}

TEST_F(ParamFiles, WriteCountsOnlyWrittenFiles) {
  drive.MakeFolder("params");
  Json::Value entries(Json::arrayValue);
  entries.append(Entry("a.bin", Bytes({1, 2, 255}), 1));
  // An entry without bytes counts as failed and creates no empty file.
  entries.append(Entry("b.bin", Bytes({}), 2));
  EXPECT_EQ(WriteParams(page, "C:\\params", entries), "{\"Failed\":[2],\"Success\":[1]}\n");
  EXPECT_EQ(drive.Read("params/a.bin"), (std::vector<std::uint8_t>{0x01, 0x02, 0xFF}));
  EXPECT_FALSE(drive.Exists("params/b.bin"));

  // An existing file is replaced; values keep their low 8 bits; "Channel"
  // comes back as it was sent.
  Json::Value again(Json::arrayValue);
  // 256 + 7 = 0x107 keeps 0x07, -1 keeps 0xFF and 128 is 0x80.
  again.append(Entry("a.bin", Bytes({256 + 7, -1, 128}), "ch \u00e9"));
  EXPECT_EQ(WriteParams(page, "C:\\params", again), "{\"Failed\":[],\"Success\":[\"ch \u00e9\"]}\n");
  EXPECT_EQ(drive.Read("params/a.bin"), (std::vector<std::uint8_t>{7, 0xFF, 0x80}));
}

TEST_F(ParamFiles, WriteRefusesWhatCannotBeWrittenWhole) {
  drive.MakeFolder("params");
  // Each case spoils one part of an otherwise plain entry with channel 1, so all of them share one
  // expected answer.
  struct Case {
    const char* what;
    std::string folder;
    Json::Value entry;
  } cases[] = {
      {"no folder", "", Entry("a.bin", Bytes({1}), 1)},
      {"missing folder", "C:\\nowhere", Entry("a.bin", Bytes({1}), 1)},
      {"name climbs out", "C:\\params", Entry("..\\evil.bin", Bytes({1}), 1)},
      {"name with a folder", "C:\\params", Entry("sub/evil.bin", Bytes({1}), 1)},
      {"name is the parent", "C:\\params", Entry("..", Bytes({1}), 1)},
      {"no name", "C:\\params", Entry("", Bytes({1}), 1)},
      {"path too long", "C:\\params\\" + std::string(240, 'd'), Entry(std::string(20, 'n'), Bytes({1}), 1)},
      {"info is no array", "C:\\params", Entry("a.bin", "abc", 1)},
  };
  for (const auto& c : cases) {
    Json::Value entries(Json::arrayValue);
    entries.append(c.entry);
    EXPECT_EQ(WriteParams(page, c.folder, entries), "{\"Failed\":[1],\"Success\":[]}\n") << c.what;
  }

  // One byte more than a parameter file holds is refused.
  std::string info = "[1";
  // The text already holds the first value, so the loop adds 0x60000 more and the list ends with
  // 0x60001.
  for (std::size_t i = 1; i < 0x60000 + 1; ++i) info += ",1";
  EXPECT_EQ(page.Send(R"({"MainType":139,"SubType":140,"Data":{"data":{"filePath":"C:\\params","Param":[)"
                      R"({"Channel":9,"fileName":"big.bin","Info":)" +
                      info + "]}]}}}"),
            "{\"Failed\":[9],\"Success\":[]}\n");
  // Checked once after all the refusals above: none of them may leave a file behind.
  EXPECT_EQ(drive.FilesAround(), std::vector<std::string>{});

  // Shapes that carry no entries answer two empty lists.
  EXPECT_EQ(WriteParams(page, "C:\\params", Json::Value("x")), "{\"Failed\":[],\"Success\":[]}\n");
  EXPECT_EQ(page.Send(Command(139, 140, Json::Value(5))), "{\"Failed\":[],\"Success\":[]}\n");
  // A bare number has neither "Info" nor "Channel", so it is listed as failed with a null channel.
  Json::Value oddEntries(Json::arrayValue);
  oddEntries.append(7);
  EXPECT_EQ(WriteParams(page, "C:\\params", oddEntries), "{\"Failed\":[null],\"Success\":[]}\n");
}

TEST_F(ParamFiles, ReadBack) {
  drive.Write("params/two.bin", {0x01, 0xFF});
  drive.Write("params/max.bin", std::vector<std::uint8_t>(0x60000, 0x80));
  drive.Write("params/over.bin", std::vector<std::uint8_t>(0x60001, 0));
  drive.Write("params/empty.bin", {});
  // "filePath" names the whole file here; "fileName" only has to be non-empty, which is why "x"
  // still reads two.bin.
  auto read = [&](const std::string& path, const std::string& name) {
    Json::Value data;
    data["data"]["filePath"] = path;
    data["data"]["fileName"] = name;
    return page.Send(Command(139, 141, data)).value_or("<null>");
  };
  EXPECT_EQ(read("C:\\params\\two.bin", "x"), "[1,-1]\n");
  EXPECT_EQ(read("C:\\params\\two.bin", ""), "[]\n");
  EXPECT_EQ(read("", "two.bin"), "[]\n");
  EXPECT_EQ(read("C:\\params\\none.bin", "none.bin"), "err");
  EXPECT_EQ(read("C:\\params", "params"), "err");  // a folder is no file
  // One byte over the limit answers an empty text, distinct from the "err" of a file that cannot
  // be read.
  EXPECT_EQ(read("C:\\params\\over.bin", "over.bin"), "");
  EXPECT_EQ(read("C:\\params\\empty.bin", "empty.bin"), "[]\n");
  std::vector<std::uint8_t> max(0x60000, 0x80);
  EXPECT_EQ(read("C:\\params\\max.bin", "max.bin"), JsonWriteSignedBytes(max.data(), max.size()));
}

TEST_F(ParamFiles, TextFileLinesEndInCrLf) {
  drive.MakeFolder("logs");
  auto write = [&](const std::string& folder, const std::string& name, const Json::Value& info) {
    Json::Value data;
    data["data"]["filePath"] = folder;
    data["data"]["fileName"] = name;
    data["data"]["info"] = info;
    return page.Send(Command(139, 764, data)).value_or("<null>");
  };
  Json::Value lines(Json::arrayValue);
  lines.append("first");
  lines.append("");
  lines.append("caf\u00e9 \"x\"");
  EXPECT_EQ(write("C:\\logs", "a.txt", lines), "{\"Code\":1}\n");
  // CR LF stands between lines only: three lines give two separators, the empty middle line puts
  // them side by side, and nothing follows the last line.
  std::string expected = "first\r\n\r\ncaf\u00e9 \"x\"";
  EXPECT_EQ(drive.Read("logs/a.txt"), std::vector<std::uint8_t>(expected.begin(), expected.end()));

  Json::Value one(Json::arrayValue);
  one.append(std::string(259, 'x'));
  EXPECT_EQ(write("C:\\logs", "b.txt", one), "{\"Code\":1}\n");
  EXPECT_EQ(drive.Read("logs/b.txt")->size(), 259u);

  // The three good lines come first on purpose: since every line is checked before the file is
  // opened, the 260-byte line at the end must still leave no c.txt.
  Json::Value tooLong = lines;
  tooLong.append(std::string(260, 'x'));
  EXPECT_EQ(write("C:\\logs", "c.txt", tooLong), "{\"Code\":0}\n");
  EXPECT_FALSE(drive.Exists("logs/c.txt"));
  // An empty or absent list answers a bare "err", while a line, path or write failure answers
  // "Code" 0.
  EXPECT_EQ(write("C:\\logs", "c.txt", Json::Value(Json::arrayValue)), "err");
  EXPECT_EQ(write("C:\\logs", "c.txt", Json::Value()), "err");
  EXPECT_EQ(write("C:\\missing", "c.txt", lines), "{\"Code\":0}\n");
  EXPECT_EQ(write("C:\\logs\\" + std::string(250, 'd'), "c.txt", lines), "{\"Code\":0}\n");
  EXPECT_EQ(page.Send(Command(139, 142, Json::Value())), "err");
}

}  // namespace
