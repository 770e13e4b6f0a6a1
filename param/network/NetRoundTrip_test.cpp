// Every network page: what a read shows, written back unchanged, gives the
// device the bytes it delivered. The blocks have the top bit of every byte
// set, so that numbers shown unsigned come back through their signed
// conversions and texts fill their fields.
#include <gtest/gtest.h>

#include <functional>

#include "param/network/NetTestSupport.h"

using namespace nettest;

namespace {

struct Served {
  uint32_t type;
  size_t size;
  std::function<void(Bytes&)> fix = nullptr;  // what makes the pattern a sound record
  std::vector<Bytes> items = {};
};

struct Row {
  const char* name;
  int pageId;
  std::vector<Served> blocks;
  std::vector<uint32_t> written;  // the types the write sends, in order
};

void UseIpv6(Bytes& r, uint8_t on) { r[265] = on; }

const Row kRows[] = {
    {"NetBase without IPv6",
     511,
     {{511, 460, [](Bytes& r) { UseIpv6(r, 0); }}, {600, 136, nullptr}, {548, 88, nullptr}},
     {548, 511}},
    {"NetBase with IPv6",
     511,
     {{511, 460, [](Bytes& r) { UseIpv6(r, 1); }}, {600, 136, nullptr}, {548, 88, nullptr}},
     {548, 511, 600}},
    {"NetDNS", 512, {{512, 304, nullptr}}, {512}},
    {"NetFilter", 809, {{809, 304, [](Bytes& r) { le::PutU32(r.data(), r.size(), 4, 5); }}}, {809}},
    {"NetVPN", 872, {{872, 392, nullptr}}, {872}},
    {"NetEmail", 514, {{514, 264, nullptr}}, {514}},
    {"NewNetEmail", 813, {{813, 912, nullptr}}, {813}},
    // The upload folder is written over its first 96 bytes only.
    {"FTP",
     549,
     {{549, 8800, [](Bytes& r) { std::fill(r.begin() + 160 + 96, r.begin() + 160 + 128, 0); }, {HighPattern(12, 7)}}},
     {549}},
    {"SwitchSet", 713, {{713, 48, nullptr}}, {713}},
    {"TorvaWifi", 717, {{717, 56, nullptr}}, {717}},
    {"IEEEX", 819, {{819, 104, nullptr}}, {819}},
};

TEST(NetworkPages, AReadWrittenBackUnchangedGivesTheDeviceItsOwnBytes) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    std::map<uint32_t, Bytes> served;
    Json::Value params(Json::arrayValue);
    for (const Served& b : row.blocks) {
      Bytes block = HighPattern(b.size, b.type);
      if (b.fix) b.fix(block);
      served[b.type] = block;
      params.append(Block(b.type, block, b.items));
    }
    NetDevice d(row.pageId, params);
    ASSERT_TRUE(d.page);
    PageAnswer answer = d.page->Query(d.Call(), 0);
    ASSERT_TRUE(answer.Ok());
    ASSERT_EQ(d.page->Set(d.Call(), answer.Value()), ParamResultDone);
    EXPECT_EQ(WrittenTypes(), row.written);
    for (const KxNetTestWrite& w : KxNetTestWrites()) {
      EXPECT_EQ(w.whole, served[w.paramType]) << w.paramType;
      EXPECT_EQ(w.items, row.blocks[0].items);
    }
  }
}

}  // namespace
