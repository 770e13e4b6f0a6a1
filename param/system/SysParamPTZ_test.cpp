// The PTZ page: the signal and focus bits, the duplicate-address check, and
// the one-channel tours that go back only to the channel read.
#include <gtest/gtest.h>

#include "param/system/SystemTestSupport.h"

using namespace systest;

namespace {

// Builds 1300-byte channel records, loads them into a simulated device and checks the PTZ page by
// its result codes and by the bytes that reach the device. The cruise switch is byte 13 and the
// address bytes 16 to 19; the rest of a record is a seeded pattern, so a byte that should have
// been kept shows up when it changes. A write that is meant to succeed follows a read, because the
// page patches the records it read last.
Bytes Line(uint32_t address, uint8_t cruise, uint8_t seed) {
  Bytes r = Pattern(1300, seed);
  r[13] = cruise;
  le::PutU32(r.data(), r.size(), 16, address);
  return r;
}

struct Ptz : Device {
  explicit Ptz(std::vector<Bytes> lines)
      : Device(510, Params({Param(510, lines)}), {}, static_cast<int>(lines.size())) {}
};

TEST(SysParamPTZ, SignalTypeAndFocusModeShareByte15WithReservedBits) {
  Bytes line = Line(1, 0, 1);
  // 0x1F sets the five bits below the two fields, which the write has to carry over: 2 << 6 is
  // 0x80, 1 << 5 is 0x20, and with 0x1F they make 0xBF.
  line[15] = 0x1F;
  Ptz p({line});
  Json::Value shown = p.page->Query(p.Call(), 0).Value();
  EXPECT_EQ(shown[0]["SignalType"], 0);
  EXPECT_EQ(shown[0]["FocusMode"], 0);
  shown[0]["SignalType"] = 2;
  shown[0]["FocusMode"] = 1;
  ASSERT_EQ(p.page->Set(p.Call(), shown), ParamResultDone);
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].items[0][15], 0xBF);  // 0b101 11111
}

TEST(SysParamPTZ, SharedAddressesOfCruisingAnalogChannelsAreRefused) {
  struct Case {
    const char* name;
    uint8_t uiType;
    // Channels compared are limited by this count and by the records held: 4 covers all three
    // lines below, 1 only the first.
    uint8_t analog;
    const char* write;
    int result;
  };
  const Case cases[] = {
      {"two cruising on 3", 0, 4, R"([{"EnablePtzCruise":1,"Number":3},{"EnablePtzCruise":1,"Number":3}])", 5},
      {"allowed on type 50", 50, 4, R"([{"EnablePtzCruise":1,"Number":3},{"EnablePtzCruise":1,"Number":3}])", 1},
      {"allowed on type 52", 52, 4, R"([{"EnablePtzCruise":1,"Number":3},{"EnablePtzCruise":1,"Number":3}])", 1},
      {"cruise off", 0, 4, R"([{"EnablePtzCruise":0,"Number":3},{"EnablePtzCruise":0,"Number":3}])", 1},
      {"address 0", 0, 4, R"([{"EnablePtzCruise":1,"Number":0},{"EnablePtzCruise":1,"Number":0}])", 1},
      {"past the analog channels", 0, 1, R"([{"EnablePtzCruise":1,"Number":3},{"EnablePtzCruise":1,"Number":3}])", 1},
      {"distinct", 0, 4, R"([{"EnablePtzCruise":1,"Number":5},{"EnablePtzCruise":1,"Number":6}])", 1},
      // The third channel keeps its line as read: cruising on address 3.
      {"with a channel not written", 0, 4, R"([{"EnablePtzCruise":1,"Number":3}])", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As read, only the third line cruises, on address 3. Writing address 3 to the first channel
    // alone therefore makes two that share it.
    Ptz p({Line(9, 0, 1), Line(8, 0, 2), Line(3, 1, 3)});
    p.InfoByte(234, c.uiType);
    p.InfoByte(245, c.analog);
    ASSERT_TRUE(p.page->Query(p.Call(), 0).Ok());
    EXPECT_EQ(p.page->Set(p.Call(), J(c.write)), c.result);
    EXPECT_EQ(Writes().size(), c.result == 5 ? 0u : 1u);
  }
}

TEST(SysParamPTZ, AWholeWriteIgnoresElementsPastTheRecordsAndNeedsARead) {
  Ptz p({Line(1, 0, 1)});
  // The page keeps no more elements than it holds records, none before a read, so the table write
  // gets an empty list and fails.
  EXPECT_EQ(p.page->Set(p.Call(), J(R"([{"Number":2}])")), ParamResultFailed);
  EXPECT_TRUE(Writes().empty());
  ASSERT_TRUE(p.page->Query(p.Call(), 0).Ok());
  ASSERT_EQ(p.page->Set(p.Call(), J(R"([{"Number":2},{"Number":5}])")), ParamResultDone);
  ASSERT_EQ(Writes().size(), 1u);
  ASSERT_EQ(Writes()[0].items.size(), 1u);
  EXPECT_EQ(le::U32(Writes()[0].items[0].data(), 1300, 16), 2u);
}

TEST(SysParamPTZ, OneChannelToursGoBackToTheChannelReadUnderItsSelector) {
  struct Case {
    int channel;
    // Channel 5 goes out as a bit, 1 << 5 = 32; channel 40 has no bit in a 32-bit word and goes
    // out as 0xFFFF0000 + 40.
    uint32_t selector;
  };
  for (const Case& c : {Case{5, 32}, Case{40, 0xFFFF0028u}}) {
    SCOPED_TRACE(c.channel);
    std::vector<Bytes> lines;
    for (int i = 0; i <= c.channel; ++i) lines.push_back(Line(i, 0, static_cast<uint8_t>(i)));
    Ptz p(lines);
    Json::Value shown = p.page->QueryChannel(p.Call(), c.channel).Value();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown["ChnCruiseTime"].size(), 256u);
    ASSERT_EQ(shown["Tour"].size(), 8u);
    for (const Json::Value& tour : shown["Tour"]) ASSERT_EQ(tour.size(), 32u);
    EXPECT_EQ(shown["ChnCruiseTime"][255], lines[c.channel][275]);
    // The last byte of the last point lies at 276 + 4 * (32 * 7 + 31) + 3 = 1299, the end of the
    // record.
    EXPECT_EQ(shown["Tour"][7][31]["reservel"], lines[c.channel][1299]);

    // Another channel has other line settings and cruise times: refused.
    EXPECT_EQ(p.page->SetChannel(p.Call(), c.channel - 1, shown), ParamResultFailed);
    EXPECT_TRUE(Writes().empty());

    // The refused call leaves the earlier read in place, so this write needs no new one.
    Json::Value write = J(R"({"Tour":[[{"preset":300,"speed":2}]]})");
    ASSERT_EQ(p.page->SetChannel(p.Call(), c.channel, write), ParamResultDone);
    ASSERT_EQ(Writes().size(), 1u);
    Bytes expected = lines[c.channel];
    le::PutU32(expected.data(), expected.size(), 4, c.selector);
    // All 1024 tour bytes are replaced, with 0 for points and keys left out; the cruise times
    // before byte 276 stay as read.
    std::fill(expected.begin() + 276, expected.end(), 0);
    expected[276] = 44;  // 300, low byte
    expected[277] = 2;
    EXPECT_EQ(Writes()[0].items, std::vector<Bytes>{expected});
  }
}

TEST(SysParamPTZ, ToursOfTheWrongKindAreRefused) {
  Ptz p({Line(1, 0, 1)});
  ASSERT_TRUE(p.page->QueryChannel(p.Call(), 0).Ok());
  // Each text is wrong one level deeper: the list of tours, a tour, a point, a byte of a point.
  for (const char* write :
       {R"({"Tour":{}})", R"({"Tour":[1]})", R"({"Tour":[[1]]})", R"({"Tour":[[{"preset":"x"}]]})"}) {
    SCOPED_TRACE(write);
    EXPECT_EQ(p.page->SetChannel(p.Call(), 0, J(write)), ParamResultFailed);
  }
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
