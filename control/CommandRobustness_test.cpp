// Malformed commands of every kind against every row of the command table,
// logged in to the demo recorder with the views laid out: the host must
// always get an answer, never lose the process.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <set>
#include <string>

#include "common/Json.h"
#include "control/CommandTable.h"
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"

namespace {

// Values of every kind; texts name a drive that does not exist, so no
// handler can write anything anywhere.
std::vector<Json::Value> OddValues() {
  Json::Value arr(Json::arrayValue);
  arr.append(1);
  arr.append("Z:\\kx\\odd");
  arr.append(Json::Value());
  arr.append(Json::Value(Json::objectValue));
  return {Json::Value(),
          Json::Value(-1),
          Json::Value(4294967295.0),
          Json::Value(1e300),
          Json::Value(-2.5),
          Json::Value(true),
          Json::Value("Z:\\kx\\odd"),
          Json::Value(""),
          arr,
          Json::Value(Json::objectValue)};
}

// "Data" objects whose every key of `row` holds `v`: once with the keys the
// row reads from inside a member of "Data" in that member, once with that
// member itself holding `v`.
std::vector<Json::Value> DatasOfOneKind(const CommandEntry& row, const Json::Value& v) {
  Json::Value flat(Json::objectValue), nested(Json::objectValue);
  for (const ArgSpec& arg : row.args) {
    flat[arg.in ? arg.in : arg.key] = v;
    if (!arg.in) {
      if (!nested[arg.key].isObject()) nested[arg.key] = v;
      continue;
    }
    // A member the row also reads itself stays the holder of its keys here.
    Json::Value& parent = nested[arg.in];
    if (!parent.isObject()) parent = Json::Value(Json::objectValue);
    parent[arg.key] = v;
  }
  return {flat, nested};
}

// The "SubType"s a row serves: its own, or for a row of every other one a
// few that no row names.
std::vector<int> SubTypesOf(const CommandEntry& row) {
  if (row.subType != kAnySubType) return {row.subType};
  return {0, 1, 3, 20, 1000, 2000};
}

class CommandRobustness : public ::testing::Test {
 protected:
  void SetUp() override {
    page.Send(R"({"MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin","Password":"admin123",)"
              R"("Lan":0}})");
    ASSERT_TRUE(page.WaitEventContaining(R"("MainType":0,"SubType":101})"));
    page.Send(R"({"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":4,"showMode":1},)"
              R"("Playback":{"videoNums":4,"showMode":1}}})");
    page.Send(R"({"MainType":90,"SubType":92,"Data":{"rowNum":4}})");
  }
  // Sends one command; false when the host got no answer.
  bool Answered(int mainType, int subType, const Json::Value& data) {
    Json::Value command;
    command["MainType"] = mainType;
    command["SubType"] = subType;
    command["Data"] = data;
    HRESULT hr = S_OK;
    ++sent;
    return page.Send(JsonWrite(command), &hr).has_value() && SUCCEEDED(hr);
  }

  TestPlatform platform;  // the sweep may choose an edition and folders
  PageHarness page{RECT{0, 0, 800, 600}};
  int sent = 0;
};

TEST_F(CommandRobustness, EveryRowAnswersValuesOfEveryKind) {
  const auto odd = OddValues();
  std::set<int> rowed;
  int rows = 0;
  for (const CommandEntry& row : AllCommands()) {
    rowed.insert(row.mainType);
    if (row.mainType == 4) continue;  // teardown: run last
    ++rows;
    for (int subType : SubTypesOf(row)) {
      // "Data" itself of each kind, then objects whose every key has one kind.
      std::vector<Json::Value> datas = odd;
      for (const auto& v : odd)
        for (Json::Value& data : DatasOfOneKind(row, v)) datas.push_back(std::move(data));
      for (const auto& data : datas)
        EXPECT_TRUE(Answered(row.mainType, subType, data)) << row.mainType << "/" << subType << " " << JsonWrite(data);
      page.Pump();
    }
  }
  // "MainType"s without a row answer too.
  for (int mainType = 0; mainType <= 1000; ++mainType) {
    if (rowed.count(mainType)) continue;
    for (const auto& data : odd) EXPECT_TRUE(Answered(mainType, 0, data)) << mainType;
  }
  page.Pump(std::chrono::milliseconds(50));
  std::cout << rows << " rows, " << sent << " commands sent\n";
  EXPECT_EQ(page.Send(R"({"MainType":91})"), "0") << "the control still answers after " << sent << " commands";
  EXPECT_EQ(page.Send(R"({"MainType":4,"Data":{"ID":"x"}})"), "0");
}

// A long text is looked at before it is parsed, so that an overlong list is
// refused at once; the look never answers otherwise than the parse would.
// Each text is sent as it is and padded past a megabyte.
TEST_F(CommandRobustness, TheSameAnswerUnderAndOverAMegabyte) {
  auto list = [](int n, const std::string& item) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) text += (i ? "," : "") + item;
    return text + "]";
  };
  // Items no session takes: the download queue answers and fetches nothing.
  const std::string item = R"({"Index":-1,"Chn":1})";
  const struct {
    std::string text;
    std::optional<std::string> answer;
  } cases[] = {
      // Lists in a member named "" are not the lists of "Data" itself.
      {R"({"MainType":75,"SubType":87,"Data":{"ID":999,"":{"startArr":)" + list(5000, item) + R"(},"startArr":)" +
           list(1, item) + "}}",
       "0"},
      {R"({"MainType":5,"SubType":6,"Data":{"ID":1,"":{"chnArr":)" + list(257, "0") + "}}}",
       "{\"Code\":1,\"Data\":\"null\"}\n"},
      // Texts the parser refuses are no command, however long their lists.
      {R"({"MainType":75,"SubType":87,"Data":{"ID":999,"s":"\ud800","startArr":)" + list(5000, item) + "}}",
       std::nullopt},
      {R"({"MainType":75,"SubType":87,"Data":{"ID":999,"n":1e999,"startArr":)" + list(5000, item) + "}}", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const std::string padded = c.text.substr(0, c.text.size() - 1) + std::string(std::size_t{1} << 20, ' ') + "}";
    EXPECT_EQ(page.Send(c.text), c.answer);
    EXPECT_EQ(page.Send(padded), c.answer);
  }
}

}  // namespace
