// The recording settings and status pages: the device-wide block written
// from the element "curCh" names, the keys written only when present, and
// the status texts.
#include <gtest/gtest.h>

#include "param/record/RecordTestSupport.h"

using namespace recordtest;

namespace {

// The first four bytes are the size word, 8 in little-endian order. The four settings follow at
// bytes 4 to 7, with values that no element of Answer() uses, so a block kept as read can be told
// from a written one.
constexpr uint8_t kBlock[] = {8, 0, 0, 0, 11, 12, 13, 14};

struct RecConfigDevice : PageOnDevice {
  RecConfigDevice() : PageOnDevice(519, Params({Param(519, Records(519, 116, 3), Bytes(kBlock, kBlock + 8))}), 3) {}
  // The answer, with element e's block values set to 20 + 10 e, 21 + 10 e ...
  Json::Value Answer() {
    Json::Value list = page->Query(sim.Call(), 0).Value();
    // Every element gets its own four values, so the bytes sent tell which element they came from:
    // 40 to 43 can only be element 2.
    for (Json::ArrayIndex e = 0; e < list.size(); ++e) {
      list[e]["RecordMode"] = 20 + 10 * e;
      list[e]["PackTime"] = 21 + 10 * e;
      list[e]["PreRecordTime"] = 22 + 10 * e;
      list[e]["RedundanceRec"] = 23 + 10 * e;
    }
    return list;
  }
};

TEST(RecConfig, TheBlockComesFromTheElementCurChNames) {
  // A "curCh" beyond the list is no error here: the block's keys are taken out of element 0, and
  // as they are written only when present, 11 to 14 stay. A key missing in a named element is
  // written as 0. An empty list still sends one write. Text or a negative number is refused with
  // result 0.
  struct {
    const char* name;
    std::function<void(Json::Value&)> edit;
    int result;
    Bytes block;  // bytes 4 to 7 sent
  } cases[] = {
      {"no curCh: element 0", [](Json::Value&) {}, 1, {20, 21, 22, 23}},
      {"curCh 2", [](Json::Value& l) { l[0]["curCh"] = 2; }, 1, {40, 41, 42, 43}},
      {"curCh 2, PackTime missing there",
       [](Json::Value& l) { l[0]["curCh"] = 2, l[2].removeMember("PackTime"); },
       1,
       {40, 0, 42, 43}},
      {"curCh 5 names no element: as read", [](Json::Value& l) { l[0]["curCh"] = 5; }, 1, {11, 12, 13, 14}},
      {"an empty list: as read", [](Json::Value& l) { l = Json::Value(Json::arrayValue); }, 1, {11, 12, 13, 14}},
      {"curCh not a number", [](Json::Value& l) { l[0]["curCh"] = "two"; }, 0, {}},
      {"curCh negative", [](Json::Value& l) { l[0]["curCh"] = -1; }, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecConfigDevice device;
    Json::Value list = device.Answer();
    c.edit(list);
    ASSERT_EQ(device.page->Set(device.Call(), list), c.result);
    if (!c.result) {
      EXPECT_TRUE(Writes().empty());
      continue;
    }
    std::vector<KxNetTestWrite> writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    const Bytes& whole = writes[0].whole;
    ASSERT_EQ(whole.size(), 8u);
    // The size word is skipped; only the four settings are compared.
    EXPECT_EQ(Bytes(whole.begin() + 4, whole.end()), c.block);
  }
}

TEST(RecConfig, RecordKeys) {
  // The edits go to element 1, so the offsets are those of record 1. A missing EncTypeVal keeps
  // its byte while a missing OffLineRecSwitch writes 0, because only the first is marked
  // WhenPresent. 257 keeps its low byte, 1.
  struct {
    const char* name;
    std::function<void(Json::Value&)> edit;
    size_t offset;
    int expected;  // -1: as read
  } cases[] = {
      {"EncTypeVal given", [](Json::Value& e) { e["EncTypeVal"] = 9; }, 114, 9},
      {"EncTypeVal null", [](Json::Value& e) { e["EncTypeVal"] = Json::Value(); }, 114, -1},
      {"EncTypeVal missing", [](Json::Value& e) { e.removeMember("EncTypeVal"); }, 114, -1},
      {"ChnCloseOrOpen 257", [](Json::Value& e) { e["ChnCloseOrOpen"] = 257; }, 8, 1},
      {"OffLineRecSwitch missing", [](Json::Value& e) { e.removeMember("OffLineRecSwitch"); }, 111, 0},
      {"Num is read only", [](Json::Value& e) { e["Num"] = 3; }, 108, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecConfigDevice device;
    Json::Value list = device.page->Query(device.Call(), 0).Value();
    const Bytes read = Stored(519, 1);
    c.edit(list[1]);
    ASSERT_EQ(device.page->Set(device.Call(), list), ParamResultDone);
    const std::vector<Bytes> sent = OnlyWrite();
    ASSERT_EQ(sent.size(), 3u);
    // -1 cannot be a byte value, so it is free to mean that the byte must equal the one read.
    EXPECT_EQ(sent[1][c.offset], c.expected < 0 ? read[c.offset] : c.expected);
  }
}

TEST(RecConfig, AnswerShowsTheBlockInEveryElementAndEveryOffer) {
  RecConfigDevice device;
  Json::Value list = device.page->Query(device.Call(), 0).Value();
  ASSERT_EQ(list.size(), 3u);
  const Bytes r = Stored(519, 2);
  // 12 is byte 5 of kBlock, the same for all three channels.
  for (const Json::Value& e : list) EXPECT_EQ(e["PackTime"].asInt(), 12);
  // The answer carries no "curCh", so one written back unchanged takes its block from element 0.
  EXPECT_FALSE(list[0].isMember("curCh"));
  ASSERT_EQ(list[2]["BitrateRange"].size(), 8u);
  // Offers are 12 bytes each from offset 12, so the last one starts at 12 + 7 * 12 = 96. Its bit
  // rate, 8 bytes in, is at 104, and its height, 6 bytes in, at 102.
  EXPECT_EQ(list[2]["BitrateRange"][7]["item"],
            Json::Value(static_cast<Json::UInt>(le::U32(r.data(), 116, 12 + 84 + 8))));
  EXPECT_EQ(list[2]["ResolutionHight"][7]["item"].asInt(), le::U16(r.data(), 116, 12 + 84 + 6));
  EXPECT_EQ(list[2]["FrameRateMax"][0]["item"].asInt(), r[13]);
}

// A device that keeps no block of its own delivers one of zeros.
TEST(RecConfig, WithoutABlockTheFourValuesAreZero) {
  // The fixture always hands over a block, so the device is set up by hand here, with records
  // only.
  Json::Value profile = paramtest::DeviceProfile(Params({Param(519, Records(519, 116, 2))}), 2);
  profile["autoParams"] = true;
  paramtest::SimLogin sim(profile);
  std::unique_ptr<CParamBase> page = CPageRegistry::Global().Create(519);
  Json::Value list = page->Query(sim.Call(), 0).Value();
  ASSERT_EQ(list.size(), 2u);
  for (const Json::Value& e : list)
    for (const char* key : {"RecordMode", "PackTime", "PreRecordTime", "RedundanceRec"}) EXPECT_EQ(e[key], 0) << key;
}

TEST(RecInfo, StatusTextsAndEmptyChannels) {
  // Width is at offset 16 and height at 18 of each 32-byte record. Record 1 gets a size of zero,
  // which is still shown as "0 x 0". Record 2 has the word at offset 4 cleared, and its element
  // then holds nothing but "ch".
  std::vector<Bytes> records = Records(702, 32, 3);
  le::PutU16(records[0].data(), 32, 16, 1920);
  le::PutU16(records[0].data(), 32, 18, 1080);
  le::PutU16(records[1].data(), 32, 16, 0);
  le::PutU16(records[1].data(), 32, 18, 0);
  le::PutU32(records[2].data(), 32, 4, 0);
  PageOnDevice device(702, Params({Param(702, records)}), 3);
  // This asks for defaults, yet the counts at the end expect one plain query and no defaults
  // query.
  Json::Value list = device.page->Query(device.Call(), 1).Value();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["Resolution"], "1920 x 1080");
  EXPECT_EQ(list[0]["ChnNo"], 0);
  EXPECT_EQ(list[0]["Bitrate"], Json::Value(static_cast<Json::UInt>(le::U32(records[0].data(), 32, 12))));
  EXPECT_EQ(list[1]["Resolution"], "0 x 0");
  EXPECT_EQ(list[1]["ChnNo"], 1);
  EXPECT_EQ(JsonWrite(list[2]), "{\"ch\":2}\n");
  // Always the current values: a defaults request reads them too.
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 0);
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryParam"), 1);
}

}  // namespace
