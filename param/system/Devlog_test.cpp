// The device log: the search the page hands the device, every kind of
// entry as JSON, and deliveries whose count and size describe no log.
#include "param/system/Devlog.h"

#include <gtest/gtest.h>

#include "param/system/SystemTestSupport.h"

using namespace systest;

namespace {

constexpr const char* kSearch =
    R"({"year1":2024,"month1":1,"day1":2,"hour1":3,"minute1":4,"second1":5,
        "year2":2024,"month2":1,"day2":3,"MainType":4,"SubType":65537})";

Json::Value At(int at, const char* kind, Json::Value value) {
  Json::Value f(Json::objectValue);
  f["at"] = at;
  f[kind] = value;
  return f;
}
// A log time as the profile writes it: second, minute, hour, day, month, year.
Json::Value Time(int at, int year, int month, int day, int h, int m, int s) {
  Json::Value f(Json::objectValue);
  f["at"] = at;
  for (int b : {0, s, m, h, day, month, year & 0xFF, year >> 8}) f["bytes"].append(b);
  return f;
}

// One 80-byte entry of `kind`: level 1, operation 0x1234, the user name
// "admin" at 16 and the kind's own details.
Json::Value Entry(int kind, std::vector<Json::Value> details) {
  Json::Value fields(Json::arrayValue);
  fields.append(Time(0, 2024, 1, 2, 3, 4, 5));
  fields.append(At(8, "u8", 1));
  fields.append(At(9, "u8", kind));
  fields.append(At(12, "u16", 0x1234));
  fields.append(At(79, "u8", 0xEE));  // past the 64 bytes shown
  for (Json::Value& d : details) fields.append(std::move(d));
  return fields;
}

Json::Value Chars(int at, const char* text) {
  Json::Value f = At(at, "text", text);
  f["width"] = static_cast<int>(std::string(text).size());  // no terminator
  return f;
}

TEST(Devlog, AnswersEveryKindOfEntry) {
  struct Case {
    int kind;
    std::vector<Json::Value> details;
    const char* info;
  };
  const Case cases[] = {
      {0,
       {Chars(16, "admin"), Time(28, 2023, 12, 31, 23, 59, 58), Time(36, 2024, 1, 1, 0, 0, 1), Chars(44, "10.0.0.1")},
       R"({"IPaddr":"10.0.0.1","MaxSize":"admin","TimeDst":"2024-01-01 00:00:01","TimeSrc":"2023-12-31 23:59:58",)"
       R"("UserName":"admin"})"},
      // A name that fills its 16 bytes ends where the address begins.
      {1,
       {Chars(16, "0123456789abcdef"), Chars(32, "10.0.0.2")},
       R"({"IPaddr":"10.0.0.2","MaxSize":"0123456789abcdef10.0.0.2","UserName":"0123456789abcdef"})"},
      {3,
       {Chars(16, "admin"), Chars(28, "guest"), Chars(40, "10.0.0.3")},
       R"({"DstUser":"guest","IPaddr":"10.0.0.3","MaxSize":"admin","UserName":"admin"})"},
      {4,
       {Chars(16, "admin"), Time(32, 2024, 2, 3, 4, 5, 6), Time(40, 2024, 2, 3, 5, 0, 0), Chars(48, "10.0.0.4")},
       R"({"EndTime":"2024-02-03 05:00:00","IPaddr":"10.0.0.4","MaxSize":"admin","StartTime":"2024-02-03 04:05:06",)"
       R"("UserName":"admin"})"},
      {5,
       {Chars(16, "admin"), At(28, "u32", 2), Chars(32, "SN-1"), At(47, "u8", 0xFF), Chars(48, "10.0.0.5")},
       R"({"HddID":2,"IPaddr":"10.0.0.5","MaxSize":"admin","Result":-1,"SeriorNo":"SN-1","UserName":"admin"})"},
      {6,
       {Chars(16, "admin"), At(32, "u8", 1), Chars(48, "10.0.0.6")},
       R"({"IPaddr":"10.0.0.6","MaxSize":"admin","Record":1,"UserName":"admin"})"},
      {9, {Chars(16, "admin"), Chars(48, "10.0.0.9")}, R"({"MaxSize":"admin"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Json::Value log(Json::objectValue);
    log["itemSize"] = 80;
    log["entries"].append(Entry(c.kind, c.details));
    Json::Value extra(Json::objectValue);
    extra["log"] = log;
    Device d(160608, Json::Value(Json::arrayValue), extra);
    PageAnswer answer = d.page->QueryJson(d.Call(), J(kSearch));
    ASSERT_TRUE(answer.Ok());
    const Json::Value& entry = answer.Value()["logArr"][0];
    EXPECT_EQ(entry["time"], "2024-01-02 03:04:05");
    EXPECT_EQ(entry["Level"], 1);
    EXPECT_EQ(entry["MainType"], c.kind);
    EXPECT_EQ(entry["Operation"], 0x1234);
    EXPECT_EQ(JsonWrite(entry["LogInfo"]), std::string(c.info) + "\n");
  }
}

TEST(Devlog, ANumberKindShowsItsNumbers) {
  Json::Value log(Json::objectValue);
  log["itemSize"] = 80;
  log["entries"].append(Entry(2, {At(16, "u32", 4000000000u), At(20, "u8", 1)}));
  Json::Value extra(Json::objectValue);
  extra["log"] = log;
  Device d(160608, Json::Value(Json::arrayValue), extra);
  const Json::Value info = d.page->QueryJson(d.Call(), J(kSearch)).Value()["logArr"][0]["LogInfo"];
  EXPECT_EQ(info["ChnID"], Json::UInt(4000000000u));
  EXPECT_EQ(info["Record"], 1);
  EXPECT_EQ(info.size(), 3u);
}

TEST(Devlog, HandsTheDeviceTheSearch) {
  Json::Value extra(Json::objectValue);
  extra["log"]["itemSize"] = 64;
  Device d(160608, Json::Value(Json::arrayValue), extra);
  // The device keeps a log but finds nothing.
  EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J(kSearch))), "suc");
  const std::string search = KxNetTestCalls().back().data;
  ASSERT_EQ(search.size(), 24u);
  const uint8_t* q = reinterpret_cast<const uint8_t*>(search.data());
  EXPECT_EQ(Bytes(q, q + 8), (Bytes{0, 5, 4, 3, 2, 1, 2024 & 0xFF, 2024 >> 8}));
  EXPECT_EQ(Bytes(q + 8, q + 16), (Bytes{0, 0, 0, 0, 3, 1, 2024 & 0xFF, 2024 >> 8}));
  EXPECT_EQ(le::I32(q, 24, 16), 4);
  EXPECT_EQ(le::U16(q, 24, 20), 1);  // 65537, low 16 bits
  EXPECT_EQ(le::U16(q, 24, 22), 0);

  KxNetTestInjectResult("KxNetQueryLog", 0);
  EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J(kSearch))), "err");
  for (const char* bad : {"[1]", R"({"year1":"x"})", R"({"MainType":[]})"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J(bad))), "err");
  }
}

// A search that finds nothing answers "suc" however the device says so;
// only a device without a log fails the search.
TEST(Devlog, ASearchThatFindsNothingSucceeds) {
  struct Case {
    const char* log;  // the device's log; null: it keeps none
    const char* answer;
  };
  for (const Case& c : {Case{R"({"itemSize":0})", "suc"}, Case{R"({"itemSize":0,"entries":[]})", "suc"},
                        Case{R"({"itemSize":64})", "suc"}, Case{nullptr, "err"}}) {
    SCOPED_TRACE(c.log ? c.log : "no log");
    Json::Value extra(Json::objectValue);
    if (c.log) extra["log"] = J(c.log);
    Device d(160608, Json::Value(Json::arrayValue), extra);
    EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J(kSearch))), c.answer);
  }
}

// Deliveries straight to the callback, as a device could send them.
TEST(Devlog, IgnoresDeliveriesThatDescribeNoLog) {
  Devlog page;
  struct Case {
    int32_t count, size;
  };
  for (const Case& c : {Case{-1, 64}, Case{1, 0}, Case{1, -64}, Case{0x7FFFFFFF, 0x7FFFFFFF}, Case{1 << 20, 1 << 12}}) {
    SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.size));
    // Only the two words: a delivery taken would read far past them.
    int32_t words[2] = {c.count, c.size};
    Devlog::LogItemCallback(words, 1, &page);
  }
  int32_t words[2] = {-1, 64};
  Devlog::LogItemCallback(words, 0, &page);
  Devlog::LogItemCallback(nullptr, 1, &page);
  Devlog::LogItemCallback(words, 1, nullptr);
  EXPECT_EQ(page.EntryCount(), 0);

  // A sound delivery is taken whole.
  std::vector<uint8_t> two(8 + 2 * 16, 0xAB);
  le::PutI32(two.data(), two.size(), 0, 2);
  le::PutI32(two.data(), two.size(), 4, 16);
  Devlog::LogItemCallback(two.data(), 1, &page);
  EXPECT_EQ(page.EntryCount(), 2);
}

}  // namespace
