// Malformed commands of every kind against every handled "MainType": the
// host must always get an answer or a failed call, never lose the process.
#include <gtest/gtest.h>

#include "common/Json.h"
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
  return {Json::Value(), Json::Value(-1), Json::Value(4294967295.0), Json::Value(1e300), Json::Value(-2.5),
          Json::Value(true), Json::Value("Z:\\kx\\odd"), Json::Value(""), arr, Json::Value(Json::objectValue)};
}

const char* const kKeys[] = {"ID", "Channel", "Page", "Type", "SubType", "Param", "IP", "Port", "UserName",
                             "Password", "Lan", "bEncryPsw", "Path", "Floder", "FileName", "filePath",
                             "fileName", "PicPath", "PicName", "Info", "ClientIndex", "ClientName", "field",
                             "type", "arrWrite", "num", "PtzType", "Speed", "PresetNum", "PpCount", "Pps",
                             "strMsg", "param", "Switch", "Handle", "nPage", "saveType", "pswVal", "FileCol",
                             "FileRow", "data", "p2pid", "p2pidType", "MainCmd", "SubCmd", "index"};

TEST(CommandRobustness, EveryHandledCommandSurvivesValuesOfEveryKind) {
  TestPlatform platform;  // the sweep may choose an edition and folders
  PageHarness page;
  const auto odd = OddValues();
  int calls = 0;
  for (int mainType = 1; mainType <= 151; ++mainType) {
    if (mainType == 4) continue;  // teardown: run last
    for (int subType : {0, 1, 3, 20, 140, 141, 764, 1000, 2000}) {
      // "Data" itself of each kind, then objects whose every member has one kind.
      std::vector<Json::Value> datas = odd;
      for (const auto& v : odd) {
        Json::Value data(Json::objectValue);
        for (const char* key : kKeys) data[key] = v;
        datas.push_back(data);
      }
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
