// The bytes of the PTZ record for each command layout.
#include "control/PtzInfo.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "control/CommandTable.h"

namespace {

// A parse failure is reported with its text but does not stop the test: ASSERT_TRUE cannot be used
// in a function that returns a value.
Json::Value Data(const std::string& text) {
  Json::Value v;
  EXPECT_TRUE(JsonParse(text, v)) << text;
  return v;
}

// The record of a PTZ command whose "Data" is `data`, read by its row.
PtzInfo Build(int subType, const Json::Value& data, bool speedAsSent, KxHandle login) {
  // The row is dereferenced unchecked, so FindCommand must give one for every SubType used here,
  // -1 and 8 included.
  CommandArgs args(FindCommand(30, subType)->args, subType, data);
  return BuildPtzInfo(args, speedAsSent, login);
}

// (offset, byte) pairs that must be set; every other byte of 4..43 is 0.
struct LayoutCase {
  const char* name;
  int subType;
  const char* data;
  bool speedAsSent;
  // Offsets count from the start of the record and must lie in 4 to 43, because the test subtracts
  // 4 to index a 40-byte array.
  std::vector<std::pair<size_t, uint8_t>> bytes;
};

// PtzTypes 100 and 105 sit just outside the unscaled range 101 to 104, so both edges are covered.
// Wide values show the byte order: speed 30 becomes 300, stored as 44 then 1 (44 + 256), and time
// 600 as 0x58 then 2. The cruise speed has a single byte, so 300 leaves 44 there.
TEST(PtzInfo, CommandValuesByLayout) {
  const LayoutCase cases[] = {
      {"direction scaled", 0, R"({"PtzType":100,"Flag":2,"Speed":5})", false, {{4, 2}, {8, 50}}},
      {"direction 101 as sent", 0, R"({"PtzType":101,"Flag":1,"Speed":5})", false, {{4, 1}, {8, 5}}},
      {"direction 104 as sent", 0, R"({"PtzType":104,"Speed":7})", false, {{8, 7}}},
      {"direction 105 scaled", 0, R"({"PtzType":105,"Speed":30})", false, {{8, 44}, {9, 1}}},
      {"direction, edition keeps speed", 0, R"({"PtzType":100,"Speed":5})", true, {{8, 5}}},
      {"direction, negative speed reads 0", 0, R"({"PtzType":100,"Speed":-1})", false, {}},
      {"line with time and speed",
       1,
       R"({"Flag":1,"No":3,"Time":600,"LineSpeed":4})",
       false,
       {{4, 1}, {8, 3}, {12, 0x58}, {13, 2}, {16, 4}}},
      {"line without time, null speed", 1, R"({"Flag":1,"No":3,"LineSpeed":null})", false, {{4, 1}, {8, 3}}},
      {"index and time", 2, R"({"Index":9,"Time":2})", false, {{4, 9}, {8, 2}}},
      {"preset, negative", 3, R"({"PresetNum":-2})", false, {{4, 0xFE}, {5, 0xFF}, {6, 0xFF}, {7, 0xFF}}},
      {"cruise",
       4,
       R"({"CruiseIndex":2,"PpCount":3,"PauseSecs":-1,"Speed":300,"Pps":[1,2,3,4]})",
       false,
       {{4, 2}, {8, 3}, {9, 0xFF}, {10, 44}, {12, 1}, {13, 2}, {14, 3}}},
      {"cruise, fewer presets than counted", 4, R"({"PpCount":2,"Pps":[7]})", false, {{8, 2}, {12, 7}}},
      {"cruise, negative count", 4, R"({"PpCount":-3,"Pps":[7]})", false, {}},
      {"cruise index", 5, R"({"CruiseIndex":6,"Flag":1})", false, {{4, 6}}},
      {"area", 7, R"({"x":1,"y":2,"w":3,"h":4})", false, {{4, 1}, {8, 2}, {12, 3}, {16, 4}}},
      {"6 carries nothing", 6, R"({"Flag":1,"Speed":5,"x":1})", false, {}},
      {"8 carries nothing", 8, R"({"Flag":1,"Speed":5})", false, {}},
      {"-1 carries nothing", -1, R"({"Flag":1,"Speed":5})", false, {}},
      {"not an object", 0, R"([1,2])", false, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The four login bytes all differ, so a swapped or missing one shows in the check below.
    PtzInfo info = Build(c.subType, Data(c.data), c.speedAsSent, 0x01020304);
    std::array<uint8_t, 40> expected{};
    for (auto [offset, value] : c.bytes) expected[offset - 4] = value;
    // Stops before offset 44, which leaves the PtzType out. A byte set where the case lists none
    // fails too.
    EXPECT_EQ(std::vector<uint8_t>(info.begin() + 4, info.begin() + 44),
              std::vector<uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(PtzInfoLogin(info), 0x01020304);
  }
}

// SubType 6 writes no command values, so just the surrounding fields are set. The PtzType is above
// the signed 32-bit range and must come back unchanged.
TEST(PtzInfo, ChannelTypeAndLoginFrameEveryLayout) {
  PtzInfo info = Build(6, Data(R"({"Channel":-1,"PtzType":4294967295})"), false, 7);
  EXPECT_EQ(std::vector<uint8_t>(info.begin(), info.begin() + 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(PtzInfoType(info), 4294967295u);
  EXPECT_EQ(std::vector<uint8_t>(info.begin() + 48, info.end()), (std::vector<uint8_t>{7, 0, 0, 0}));
  // Null data reads as 0 in every field, so with login 0 the whole record must equal a zeroed one.
  PtzInfo none = Build(0, Json::Value(), false, 0);
  EXPECT_EQ(none, PtzInfo{});
}

// The 32 entries fill offsets 12 to 43. A 33rd would overwrite the PtzType at 44, which is written
// before them.
TEST(PtzInfo, CruiseCountBeyondTheRecordIsCutToWhatFits) {
  Json::Value data = Data(R"({"PpCount":300,"PtzType":9})");
  for (int i = 0; i < 300; ++i) data["Pps"].append(i + 1);
  PtzInfo info = Build(4, data, false, 5);
  EXPECT_EQ(info[8], kPtzMaxCruisePresets);  // the count the device will read
  for (int i = 0; i < kPtzMaxCruisePresets; ++i) EXPECT_EQ(info[12 + i], i + 1);
  EXPECT_EQ(PtzInfoType(info), 9u);  // the fields after the presets are intact
  EXPECT_EQ(PtzInfoLogin(info), 5);
}

}  // namespace
