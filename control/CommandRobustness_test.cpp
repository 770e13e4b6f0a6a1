// Malformed commands of every kind against every handled "MainType": the
// host must always get an answer or a failed call, never lose the process.
#include <gtest/gtest.h>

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

// "Data" objects whose every key of every row holds `v`: once with the keys
// a row reads from inside a member of "Data" in that member, once with that
// member itself holding `v`.
std::vector<Json::Value> DatasOfOneKind(const Json::Value& v) {
  Json::Value flat(Json::objectValue), nested(Json::objectValue);
  for (const CommandEntry& row : AllCommands())
    for (const ArgSpec& arg : row.args) {
      flat[arg.in ? arg.in : arg.key] = v;
      if (arg.in) nested[arg.in][arg.key] = v;
      else nested[arg.key] = v;
    }
  return {flat, nested};
}

// The "SubType"s the rows of `mainType` name, and some no row names.
std::set<int> SubTypes(int mainType) {
  std::set<int> all = {0, 1, 3, 20, 1000, 2000};
  for (const CommandEntry& row : AllCommands())
    if (row.mainType == mainType && row.subType != kAnySubType) all.insert(row.subType);
  return all;
}

TEST(CommandRobustness, EveryHandledCommandSurvivesValuesOfEveryKind) {
  TestPlatform platform;  // the sweep may choose an edition and folders
  PageHarness page;
  const auto odd = OddValues();
  int calls = 0;
  for (int mainType = 1; mainType <= 151; ++mainType) {
    if (mainType == 4) continue;  // teardown: run last
    for (int subType : SubTypes(mainType)) {
      // "Data" itself of each kind, then objects whose every member has one kind.
      std::vector<Json::Value> datas = odd;
      for (const auto& v : odd)
        for (Json::Value& data : DatasOfOneKind(v)) datas.push_back(std::move(data));
      for (const auto& data : datas) {
        Json::Value command;
        command["MainType"] = mainType;
        command["SubType"] = subType;
        command["Data"] = data;
        HRESULT hr = S_OK;
        page.Send(JsonWrite(command), &hr);
        ++calls;
      }
      page.Pump();
    }
  }
  page.Pump(std::chrono::milliseconds(50));
  EXPECT_EQ(page.Send(R"({"MainType":91})"), "0") << "the control still answers after " << calls << " calls";
  EXPECT_EQ(page.Send(R"({"MainType":4,"Data":{"ID":"x"}})"), "0");
}

}  // namespace
