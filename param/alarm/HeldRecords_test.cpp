// What a page holds between a read and a write, through the control: only
// records a read delivered, and only for the device and login they came
// from. Reads the device refused show nothing; writes after them, or to
// another device, answer 0 and send nothing.
#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

// The pages under test and their records on the device.
struct PageCase {
  int page;
  uint32_t type;
};
constexpr PageCase kPages[] = {
    {716, 716},  // records
    {578, 578},  // records with a common block
    {517, 517},  // fixed buffers
    {711, 711},  // one block
};

Json::Value DeviceWith(const std::string& address, uint32_t seed) {
  Json::Value params = Params({Param(716, {Pattern(392, seed), Pattern(392, seed + 1)}),
                               Param(578, {Pattern(392, seed + 2)}, Pattern(1924, seed + 3)),
                               Param(517,
                                     {Pattern(128, seed + 4), Pattern(128, seed + 5), Pattern(128, seed + 6),
                                      Pattern(128, seed + 7), Pattern(128, seed + 8), Pattern(128, seed + 9)},
                                     {}, false),
                               Param(711, {}, Pattern(80, seed + 10), false, 4)});
  Json::Value profile = paramtest::DeviceProfile(params);
  profile["address"] = address;
  Json::Value limited(Json::objectValue);
  limited["user"] = "limited";
  limited["password"] = "pw2";
  for (const PageCase& c : kPages) limited["deny"].append(c.type);
  profile["accounts"].append(limited);
  return profile;
}

class HeldRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    KxNetTestReset();
    ASSERT_EQ(KxNetTestAddProfile(JsonWrite(DeviceWith("10.9.9.9", 1)).c_str()), 1) << KxNetTestProfileError();
    ASSERT_EQ(KxNetTestAddProfile(JsonWrite(DeviceWith("10.9.9.8", 100)).c_str()), 1) << KxNetTestProfileError();
  }
  void TearDown() override { KxNetTestReset(); }

  void LogIn(const std::string& address, const std::string& user, const std::string& password) {
    page.Events().clear();
    page.Send(R"({"MainType":3,"Data":{"IP":")" + address + R"(","Port":9000,"UserName":")" + user +
              R"(","Password":")" + password + R"(","Lan":0}})");
    ASSERT_TRUE(page.WaitEventContaining("\"SubType\":101"));
  }
  // One request through the queue; its "ParamData".
  Json::Value Request(int pageId, int type, int subType, const Json::Value& param = Json::Value()) {
    Json::Value cmd;
    cmd["MainType"] = 33;
    cmd["Data"]["Page"] = pageId;
    cmd["Data"]["Type"] = type;
    cmd["Data"]["SubType"] = subType;
    if (!param.isNull()) cmd["Data"]["Param"] = param;
    page.Events().clear();
    EXPECT_EQ(page.Send(JsonWrite(cmd)), "0");
    const std::string sub = type == 0 ? "\"SubType\":34" : "\"SubType\":35";
    auto event = page.WaitEventContaining(sub);
    if (!event) return "<no answer>";
    return paramtest::ParseJson(event->text)["Data"]["ParamData"];
  }
  static std::vector<Bytes> Stored(const std::string& address, uint32_t type) {
    std::vector<Bytes> out;
    Bytes r;
    if (KxNetTestStoredRecord(address, 9000, type, 0, true, r)) out.push_back(r);
    for (int i = 0; KxNetTestStoredRecord(address, 9000, type, i, false, r); ++i) out.push_back(r);
    return out;
  }
  static size_t WritesOf(uint32_t type) {
    size_t n = 0;
    for (const KxNetTestWrite& w : KxNetTestWrites()) n += w.paramType == type;
    return n;
  }

  PageHarness page;
};

// A read the device refused, current or factory defaults, shows no zeroed
// records; a write after it answers 0 and sends nothing.
TEST_F(HeldRecords, RefusedReadsShowNothingAndLeaveNothingToWrite) {
  ASSERT_NO_FATAL_FAILURE(LogIn("10.9.9.9", "limited", "pw2"));
  for (const PageCase& c : kPages) {
    const std::vector<Bytes> before = Stored("10.9.9.9", c.type);
    for (int sub : {1000, 1200}) {
      SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(sub));
      Json::Value read = Request(c.page, 0, sub);
      ASSERT_TRUE(read.isString()) << JsonWrite(read);
      EXPECT_TRUE(read == "no_right" || read == "err") << read;
      Json::Value write = c.page == 711 ? Json::Value(Json::objectValue) : Json::Value(Json::arrayValue);
      EXPECT_EQ(Request(c.page, 1, 2000, write)["result"], 0);
    }
    EXPECT_EQ(WritesOf(c.type), 0u) << c.page;
    EXPECT_EQ(Stored("10.9.9.9", c.type), before) << c.page;
  }
}

// A default read that the library calls done without delivering the common
// block is no read either: the device's block survives.
TEST_F(HeldRecords, ADefaultReadWithoutItsBlockIsNoRead) {
  ASSERT_NO_FATAL_FAILURE(LogIn("10.9.9.9", "admin", "pw"));
  const std::vector<Bytes> before = Stored("10.9.9.9", 578);
  KxNetTestInjectResult("KxNetQueryDefaultParam", 2);
  EXPECT_EQ(Request(578, 0, 1200), "err");
  EXPECT_EQ(Request(578, 1, 2000, Json::Value(Json::arrayValue))["result"], 0);
  EXPECT_EQ(WritesOf(578), 0u);
  EXPECT_EQ(Stored("10.9.9.9", 578), before);
}

// Records read from camera A are not written to camera B, which became the
// current device by logging in on the same control.
TEST_F(HeldRecords, RecordsOfOneDeviceAreNeverWrittenToAnother) {
  ASSERT_NO_FATAL_FAILURE(LogIn("10.9.9.9", "admin", "pw"));
  std::vector<Json::Value> answers;
  for (const PageCase& c : kPages) {
    answers.push_back(Request(c.page, 0, 1000));
    ASSERT_FALSE(answers.back().isString()) << c.page << " " << answers.back();
  }
  ASSERT_NO_FATAL_FAILURE(LogIn("10.9.9.8", "admin", "pw"));
  for (size_t i = 0; i < std::size(kPages); ++i) {
    const PageCase& c = kPages[i];
    SCOPED_TRACE(c.page);
    const std::vector<Bytes> before = Stored("10.9.9.8", c.type);
    EXPECT_EQ(Request(c.page, 1, 2000, answers[i])["result"], 0);
    EXPECT_EQ(WritesOf(c.type), 0u);
    EXPECT_EQ(Stored("10.9.9.8", c.type), before);
  }
  // Read again from B, the same write goes to B.
  EXPECT_FALSE(Request(716, 0, 1000).isString());
  EXPECT_EQ(Request(716, 1, 2000, Json::Value(Json::arrayValue))["result"], 1);
  EXPECT_EQ(WritesOf(716), 1u);
}

}  // namespace
