// The platform, RTSP, SNMP, HTTP push, report-server and cloud account
// pages: round trips, what a write converts, keeps and refuses, and the RTSP
// record shared with the basic network page.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "param/network/NetTestSupport.h"

using namespace nettest;

namespace {

struct ServiceDevice : NetDevice {
  ServiceDevice(int pageId, const Bytes& block)
      : NetDevice(pageId, Params({Block(static_cast<uint32_t>(pageId), block)})), type(static_cast<uint32_t>(pageId)) {}
  Json::Value Read() {
    PageAnswer answer = page->Query(sim->Call(), 0);
    EXPECT_TRUE(answer.Ok()) << Text(std::move(answer));
    return answer.Value();
  }
  uint32_t type;
};

// The member at a path such as "UserR.EncryptedType" or "data.2.AlarmType".
Json::Value& At(Json::Value& root, const std::string& path) {
  Json::Value* v = &root;
  std::stringstream parts(path);
  for (std::string part; std::getline(parts, part, '.');)
    v = std::isdigit(static_cast<unsigned char>(part[0])) ? &(*v)[static_cast<Json::ArrayIndex>(std::stoul(part))]
                                                          : &(*v)[part];
  return *v;
}

struct Page {
  int pageId;
  size_t size;
};
const Page kPages[] = {{529, 88},   {709, 2400}, {722, 4348}, {548, 88}, {825, 296},
                       {804, 1028}, {810, 160},  {563, 496},  {564, 240}};

TEST(ServicePages, AReadWrittenBackUnchangedGivesTheDeviceItsOwnBytes) {
  for (const Page& p : kPages) {
    SCOPED_TRACE(p.pageId);
    const Bytes served = HighPattern(p.size, static_cast<uint32_t>(p.pageId));
    ServiceDevice d(p.pageId, served);
    const Json::Value shown = d.Read();
    ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
    EXPECT_EQ(WrittenTypes(), std::vector<uint32_t>{d.type});
    EXPECT_EQ(WrittenBlock(d.type), served);
    EXPECT_EQ(d.Read(), shown);
  }
}

// An empty object zeroes every field a write converts; reserved bytes, the
// fields that are only shown and the size words kept as read go back.
struct Range {
  size_t from, to;
};

// HttpSet's reserved bytes: six after the switches, four in each alarm entry.
std::vector<Range> AlarmEntriesReserved() {
  std::vector<Range> kept = {{6, 12}};
  for (size_t e = 0; e < 9; ++e) kept.push_back({240 + 88 * e, 244 + 88 * e});
  return kept;
}

TEST(ServicePages, AnEmptyWriteZeroesTheConvertedFieldsAndKeepsTheRest) {
  struct Case {
    int pageId;
    size_t size;
    const char* set;
    std::vector<Range> kept;
  };
  const Case cases[] = {
      {529, 88, "{}", {{83, 88}}},
      {709, 2400, "{}", {{132, 164}, {2312, 2324}, {2397, 2398}}},
      {722, 4348, "{}", {{4330, 4332}, {4336, 4348}}},
      {548, 88, "{}", {{83, 88}}},
      {825, 296, "{}", {{12, 81}, {186, 192}, {242, 248}}},
      {825, 296, R"({"SnmpEnable":null})", {{12, 81}, {186, 192}, {242, 248}}},
      {804, 1028, "{}", AlarmEntriesReserved()},
      {810, 160, "{}", {{140, 144}, {150, 160}}},
      {563, 496, "{}", {{132, 196}, {324, 388}}},
      {564, 240, "{}", {{148, 220}, {226, 240}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pageId) + " " + c.set);
    const Bytes served = HighPattern(c.size, 7);
    ServiceDevice d(c.pageId, served);
    d.Read();
    ASSERT_EQ(d.page->Set(d.Call(), J(c.set)), ParamResultDone);
    Bytes expected = Sized(c.size);
    for (const Range& r : c.kept) std::copy(served.begin() + r.from, served.begin() + r.to, expected.begin() + r.from);
    EXPECT_EQ(Hex(WrittenBlock(d.type).data(), c.size), Hex(expected.data(), c.size));
  }
}

// Numbers stored into their width, and how they read back: signed fields
// show negative, unsigned 32-bit ones take any value from -2^31 to 2^32-1.
TEST(ServicePages, NumbersAreStoredInTheirWidthAndReadBack) {
  struct Case {
    int pageId;
    size_t size;
    const char* path;
    const char* value;
    size_t at;
    unsigned width;
    uint32_t stored;
    const char* shown;  // what the next read shows; null: refused, nothing sent
  };
  const Case cases[] = {
      {709, 2400, "remotePort", "40000", 2398, 2, 40000, "-25536"},
      {709, 2400, "platform_ip.1.item", "256", 2309, 1, 0, "0"},
      {825, 296, "UserR.EncryptedType", "255", 185, 1, 255, "-1"},
      {825, 296, "UserRW.EncryptedType", "-2", 241, 1, 254, "-2"},
      {810, 160, "EnableReport", "200", 149, 1, 200, "-56"},
      {810, 160, "EnableReport", "-56", 149, 1, 200, "-56"},
      {810, 160, "EnableReport", "4294967295", 149, 1, 255, "-1"},
      {810, 160, "Port1", "4294967295", 132, 4, 0xFFFFFFFF, "4294967295"},
      {810, 160, "Port2", "-1", 136, 4, 0, nullptr},
      {804, 1028, "Switch", "128", 4, 1, 0x80, "-128"},
      {804, 1028, "data.8.AlarmEnable", "255", 236 + 88 * 8 + 3, 1, 255, "-1"},
      {563, 496, "Channel", "4294967295", 424, 4, 0xFFFFFFFF, "4294967295"},
      {563, 496, "Channel", "3.9", 424, 4, 3, "3"},
      {563, 496, "Channel_EX.7", "4294967295", 492, 4, 0xFFFFFFFF, "4294967295"},
      {529, 88, "PlatPort", "4294967295", 76, 4, 0xFFFFFFFF, "4294967295"},
      {529, 88, "PlatPort", "-2147483648", 76, 4, 0x80000000, "2147483648"},
      {529, 88, "PlatPort", "4294967296", 76, 4, 0, nullptr},
      {722, 4348, "local_port", "3000000000", 4332, 4, 3000000000u, "3000000000"},
      {548, 88, "RtspEnable", "-1", 12, 4, 0xFFFFFFFF, "4294967295"},
      {825, 296, "Trapport", "2147483648", 8, 4, 0x80000000, "2147483648"},
      {825, 296, "SnmpEnable", "257", 12, 1, 1, "1"},
      {564, 240, "Port", "4294967295", 220, 4, 0xFFFFFFFF, "4294967295"},
      {564, 240, "SSLSwitch", "\"x\"", 224, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pageId) + " " + c.path + " " + c.value);
    ServiceDevice d(c.pageId, Sized(c.size));
    Json::Value set = d.Read();
    At(set, c.path) = J(c.value);
    ASSERT_EQ(d.page->Set(d.Call(), set), c.shown ? ParamResultDone : ParamResultFailed);
    if (!c.shown) {
      EXPECT_TRUE(KxNetTestWrites().empty());
      continue;
    }
    const Bytes w = WrittenBlock(d.type);
    uint32_t stored = c.width == 1   ? w[c.at]
                      : c.width == 2 ? le::U16(w.data(), w.size(), c.at)
                                     : le::U32(w.data(), w.size(), c.at);
    EXPECT_EQ(stored, c.stored);
    Json::Value again = d.Read();
    EXPECT_EQ(JsonWrite(At(again, c.path)), JsonWrite(J(c.shown)));
  }
}

// Texts fill their fields without an end and are cut to them; passwords
// longer than their field are refused.
TEST(ServicePages, TextsFillTheirFieldsAndLongPasswordsAreRefused) {
  struct Case {
    int pageId;
    size_t size;
    const char* path;
    size_t length;
    size_t at;
    size_t width;
    bool refused;
  };
  const Case cases[] = {
      {529, 88, "PlatAddr", 36, 40, 36, false},
      {709, 2400, "device_name", 130, 4, 128, false},
      {709, 2400, "channel_id", 2050, 260, 2048, false},
      {722, 4348, "channel_nvr_id.63", 70, 168 + 63 * 64, 64, false},
      {825, 296, "readcommunity", 16, 88, 16, false},
      {825, 296, "writecommunity", 17, 104, 16, false},
      {548, 88, "RtspUserName", 40, 16, 32, false},
      {563, 496, "key_1", 70, 68, 64, false},
      {563, 496, "secret_0", 65, 196, 64, false},
      {564, 240, "RecvEmail", 36, 112, 36, false},
      {804, 1028, "data.0.MessageInfo", 81, 244, 80, false},
      {709, 2400, "passwd", 65, 164, 64, true},
      {722, 4348, "pwd", 33, 4264, 32, true},
      {548, 88, "RtspPassword", 33, 48, 32, true},
      {825, 296, "UserR.AuthenticationPassword", 17, 208, 16, true},
      {825, 296, "UserRW.EncryptedPassword", 17, 280, 16, true},
      {804, 1028, "Password", 33, 204, 32, true},
      {564, 240, "SendEmailPW", 37, 76, 36, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pageId) + " " + c.path);
    ServiceDevice d(c.pageId, Sized(c.size));
    Json::Value set = d.Read();
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    At(set, c.path) = text;
    ASSERT_EQ(d.page->Set(d.Call(), set), c.refused ? ParamResultFailed : ParamResultDone);
    if (c.refused) {
      EXPECT_TRUE(KxNetTestWrites().empty());
      // One that fits is written whole.
      text.pop_back();
      At(set, c.path) = text;
      ASSERT_EQ(d.page->Set(d.Call(), set), ParamResultDone);
    }
    const Bytes w = WrittenBlock(d.type);
    EXPECT_EQ(TextAt(w, c.at, c.width), text.substr(0, c.width));
    if (text.size() >= c.width) { EXPECT_NE(w[c.at + c.width - 1], 0); }
    Json::Value again = d.Read();
    EXPECT_EQ(At(again, c.path).asString(), text.substr(0, c.width));
  }
}

// Short arrays write zeros or empty texts for the missing elements; longer
// ones are read only as far as the record has room.
TEST(ServicePages, ShortArraysEmptyTheRestAndLongOnesAreCut) {
  struct Case {
    int pageId;
    size_t size;
    const char* key;
    const char* value;
    size_t from, to;                                // the bytes the array covers
    std::vector<std::pair<size_t, uint8_t>> bytes;  // what those hold after
  };
  const Case cases[] = {
      {709, 2400, "platform_ip", R"([{"item":10},{"item":1}])", 2308, 2312, {{2308, 10}, {2309, 1}}},
      {709,
       2400,
       "platform_ip",
       R"([{"item":1},{"item":2},{"item":3},{"item":4},{"item":5}])",
       2308,
       2312,
       {{2308, 1}, {2309, 2}, {2310, 3}, {2311, 4}}},
      {722, 4348, "channel_nvr_id", R"(["ab","c"])", 168, 168 + 64 * 64, {{168, 'a'}, {169, 'b'}, {232, 'c'}}},
      {825, 296, "Mac", "[1,2,3]", 82, 88, {{82, 1}, {83, 2}, {84, 3}}},
      {804,
       1028,
       "data",
       R"([{"AlarmType":1,"MessageInfo":"m"},{"AlarmEnable":-1}])",
       236,
       1028,
       {{236, 1}, {244, 'm'}, {236 + 88 + 3, 255}}},
      {563, 496, "Channel_EX", "[5]", 464, 496, {{464, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    Bytes served = HighPattern(c.size, 3);
    ServiceDevice d(c.pageId, served);
    Json::Value set = d.Read();
    set[c.key] = J(c.value);
    ASSERT_EQ(d.page->Set(d.Call(), set), ParamResultDone);
    const Bytes w = WrittenBlock(d.type);
    Bytes expected(served.begin() + c.from, served.begin() + c.to);
    // Only reserved bytes within the entries stay (the four of each alarm entry).
    for (size_t i = c.from; i < c.to; ++i) {
      const bool reserved = c.pageId == 804 && (i - 236) % 88 >= 4 && (i - 236) % 88 < 8;
      if (!reserved) expected[i - c.from] = 0;
    }
    for (const auto& [at, b] : c.bytes) expected[at - c.from] = b;
    EXPECT_EQ(Hex(w.data() + c.from, c.to - c.from), Hex(expected.data(), expected.size()));
  }
}

TEST(ServicePages, DefaultsReadsAskTheDeviceOnlyWherePagesSaySo) {
  struct Case {
    int pageId;
    size_t size;
    const char* key;
    size_t at;
    bool asksDefaults;
  };
  const Case cases[] = {
      {529, 88, "PlatPuid", 4, false},       {709, 2400, "device_name", 4, true}, {722, 4348, "server_ip", 8, true},
      {548, 88, "RtspUserName", 16, true},   {825, 296, "TrapIPAddr", 120, true}, {804, 1028, "c2Name", 12, false},
      {810, 160, "ReportIpAddr1", 4, false}, {563, 496, "DriveName", 392, false}, {564, 240, "SMTP", 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageId);
    Bytes current = Sized(c.size), defaults = Sized(c.size);
    PutText(current, c.at, 8, "current");
    PutText(defaults, c.at, 8, "default");
    NetDevice d(c.pageId, Params({BlockWithDefaults(static_cast<uint32_t>(c.pageId), current, defaults)}));
    PageAnswer answer = d.page->Query(d.Call(), 1);
    ASSERT_TRUE(answer.Ok());
    EXPECT_EQ(answer.Value()[c.key].asString(), c.asksDefaults ? "default" : "current");
  }
}

TEST(ServicePages, FailedAndRefusedCallsAnswerAsEachPageSays) {
  for (const Page& p : kPages) {
    SCOPED_TRACE(p.pageId);
    ServiceDevice d(p.pageId, Sized(p.size));
    // No write goes out before a read, nor for what is no object.
    EXPECT_EQ(d.page->Set(d.Call(), J("{}")), ParamResultFailed);
    const Json::Value shown = d.Read();
    for (const char* bad : {"null", "[]", "5", "\"text\""})
      EXPECT_EQ(d.page->Set(d.Call(), J(bad)), ParamResultFailed) << bad;
    EXPECT_TRUE(KxNetTestWrites().empty());
    const bool record = p.pageId == 709 || p.pageId == 825;  // read through the block callback
    const char* query = record ? "KxNetQueryParam" : "KxNetQueryParamEx";
    KxNetTestInjectResult(query, 0);
    EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "err");
    // Only the record pages' current read tells a refusal apart.
    KxNetTestInjectResult(query, 2);
    EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), record ? "no_right" : JsonWrite(shown));
    d.Read();
    KxNetTestInjectResult("KxNetSetParam", 2);
    EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultNoRight);
    KxNetTestInjectResult("KxNetSetParam", 0);
    EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultFailed);
  }
}

// The basic network page and the RTSP page share record 548: each reads it
// again just before writing, so neither sends back the other's older values.
TEST(RTSP, NeitherPageSendsBackWhatTheOtherSavedSince) {
  Bytes rtsp = Sized(88);
  le::PutU32(rtsp.data(), rtsp.size(), 4, 554);
  le::PutU32(rtsp.data(), rtsp.size(), 84, 10554);
  PutText(rtsp, 16, 32, "viewer");
  NetDevice net(511, Params({Block(511, Sized(460)), Block(600, Sized(136)), Block(548, rtsp)}));
  auto page = CPageRegistry::Global().Create(548);
  Json::Value rtspShown = page->Query(net.Call(), 0).Value();
  Json::Value netShown = net.page->Query(net.Call(), 0).Value();
  // The network page saves a new external port ...
  netShown["RtspExtPort"] = 20554;
  ASSERT_EQ(net.page->Set(net.Call(), netShown), ParamResultDone);
  // ... which the RTSP page's later write keeps, beside its own change.
  rtspShown["RtspUserName"] = "operator";
  ASSERT_EQ(page->Set(net.Call(), rtspShown), ParamResultDone);
  Bytes w = WrittenBlock(548);
  EXPECT_EQ(le::U32(w.data(), w.size(), 84), 20554u);
  EXPECT_EQ(TextAt(w, 16, 32), "operator");
  // And the other way round: the user name stays through the network page.
  netShown["RtspExtPort"] = 30554;
  ASSERT_EQ(net.page->Set(net.Call(), netShown), ParamResultDone);
  w = WrittenBlock(548);
  EXPECT_EQ(TextAt(w, 16, 32), "operator");
  EXPECT_EQ(le::U32(w.data(), w.size(), 84), 30554u);
  // A write whose fresh read fails sends nothing.
  KxNetTestInjectResult("KxNetQueryParamEx", 0);
  const size_t writes = KxNetTestWrites().size();
  EXPECT_EQ(page->Set(net.Call(), rtspShown), ParamResultFailed);
  EXPECT_EQ(KxNetTestWrites().size(), writes);
}

TEST(ServicePages, TheBlockPagesReadEveryChannel) {
  for (const Page& p : {Page{709, 2400}, Page{825, 296}}) {
    ServiceDevice d(p.pageId, Sized(p.size));
    d.Read();
    const std::vector<KxNetTestCall> calls = KxNetTestCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().arg2, 0xFFFFFFFF);
  }
}

}  // namespace
