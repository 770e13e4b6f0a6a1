// The on-screen display page: the two formats sharing a byte, texts cut to
// their fields, multi-row lines and colours, the keys written only when
// present, refusals of both reads and the one-channel read.
#include <gtest/gtest.h>

#include "param/record/RecordTestSupport.h"

using namespace recordtest;

namespace {

// Two channels with records of 1696 bytes. Most tests edit element 0 only, yet a write sends both
// records.
struct OsdDevice : PageOnDevice {
  OsdDevice() : PageOnDevice(573, Params({Param(573, Records(573, 1696, 2))}), 2) {}
  // Element 0 of the answer changed by `edit`, written; the record sent.
  Bytes Written(const std::function<void(Json::Value&)>& edit) {
    Json::Value list = page->Query(sim.Call(), 0).Value();
    edit(list[0]);
    EXPECT_EQ(page->Set(sim.Call(), list), ParamResultDone);
    std::vector<Bytes> sent = OnlyWrite();
    // The zero record has full length, so the checks that follow can index any offset even when
    // the write went wrong.
    return sent.size() == 2 ? sent[0] : Bytes(1696, 0);
  }
};

// The width bounds the text, because a full field has no closing zero.
std::string Field(const Bytes& r, size_t at, size_t width) { return le::Text(r.data(), r.size(), at, width); }

TEST(ChLive, TimeAndDateFormatsShareAByte) {
  // TimeMode takes the low four bits of byte 58 and DateMode the high four: 3 and 2 give 2 * 16 +
  // 3 = 35. 18 is 0x12, of which only the 2 is kept, so with 5 above it the byte is 0x52.
  struct {
    Json::Value time, date;
    uint8_t stored;
  } cases[] = {
      {3, 2, 35},
      {18, 5, 0x52},             // the low four bits of each
      {3, Json::Value(), 0x03},  // a missing "DateMode" writes 0
  };
  for (const auto& c : cases) {
    OsdDevice device;
    Json::Value list = device.page->Query(device.Call(), 0).Value();
    list[0]["TimeMode"] = c.time;
    list[0]["DateMode"] = c.date;
    ASSERT_EQ(device.page->Set(device.Call(), list), ParamResultDone);
    EXPECT_EQ(OnlyWrite().at(0)[58], c.stored) << c.time << c.date;
  }
  // And a read shows the two halves.
  std::vector<Bytes> records = Records(573, 1696, 1);
  // The low half is 3 and the high half 2, the reverse of the first case above.
  records[0][58] = 0x23;
  PageOnDevice device(573, Params({Param(573, records)}), 1);
  Json::Value list = device.page->Query(device.Call(), 0).Value();
  EXPECT_EQ(list[0]["TimeMode"], 3);
  EXPECT_EQ(list[0]["DateMode"], 2);
  // The 38 fields of the layout and "ch". Adding or removing a field in the layout changes this
  // count.
  EXPECT_EQ(list[0].size(), 39u);
}

TEST(ChLive, TextsAreCutToTheirFieldAtAWholeCharacter) {
  const std::string e = "\xC3\xA9";        // two bytes
  const std::string han = "\xE4\xB8\xAD";  // three bytes
  // ChnName holds 40 bytes. 39 letters and a two-byte one would need 41, so the last is dropped
  // whole and 39 bytes stay. With 38 letters it ends exactly at 40 and is kept. Of the three-byte
  // letters 13 fit, in 39 bytes, as a fourteenth would end at 42.
  struct {
    const char* name;
    std::string text;
    std::string stored;
  } cases[] = {
      {"45 letters: the first 40, no zero", std::string(45, 'x'), std::string(40, 'x')},
      {"exactly 40", std::string(40, 'y'), std::string(40, 'y')},
      {"a two-byte letter across the end", std::string(39, 'z') + e, std::string(39, 'z')},
      {"a two-byte letter that ends at 40", std::string(38, 'z') + e + "q", std::string(38, 'z') + e},
      {"three-byte letters", han + han + han + han + han + han + han + han + han + han + han + han + han + han,
       han + han + han + han + han + han + han + han + han + han + han + han + han},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OsdDevice device;
    Bytes sent = device.Written([&](Json::Value& el) { el["ChnName"] = c.text; });
    EXPECT_EQ(Field(sent, 16, 40), c.stored);
    // The rest of the field must be zeros. Comparing the text alone could miss bytes of the old
    // name left behind its end.
    EXPECT_EQ(std::count(sent.begin() + 16, sent.begin() + 56, 0), static_cast<long>(40 - c.stored.size()));
  }
}

TEST(ChLive, MissingKeysAndLines) {
  // Each check gets the record sent and the record as the device held it, so a case can ask for a
  // fixed value or for an untouched byte. A missing plain key clears its field; a key marked
  // WhenPresent keeps it, whether it is missing or null.
  struct {
    const char* name;
    std::function<void(Json::Value&)> edit;
    std::function<void(const Bytes& sent, const Bytes& read)> check;
  } cases[] = {
      {"3 lines clear lines 3 to 10", [](Json::Value& e) { e["MulitRowOsdContent"] = J(R"(["one","two","three"])"); },
       [](const Bytes& s, const Bytes&) {
         // Line k starts at 264 + 64 * k, so the third line, k = 2, is at 392. The eleven lines
         // end at 968.
         EXPECT_EQ(Field(s, 264 + 128, 64), "three");
         for (size_t k = 3; k < 11; ++k) EXPECT_EQ(Field(s, 264 + 64 * k, 64), "") << k;
       }},
      {"no second block: its 9 lines clear", [](Json::Value& e) { e.removeMember("MulitRowOsdContent2"); },
       [](const Bytes& s, const Bytes&) { EXPECT_EQ(Bytes(s.begin() + 976, s.begin() + 1552), Bytes(576, 0)); }},
      {"no ChnName clears it", [](Json::Value& e) { e.removeMember("ChnName"); },
       [](const Bytes& s, const Bytes&) { EXPECT_EQ(Bytes(s.begin() + 16, s.begin() + 56), Bytes(40, 0)); }},
      {"no signalStrength or ShowLiveFpsFlag keeps them",
       [](Json::Value& e) {
         // One key is removed and the other set to null, to show that both count as not present.
         e.removeMember("signalStrength");
         e["ShowLiveFpsFlag"] = Json::Value();
       },
       [](const Bytes& s, const Bytes& r) {
         EXPECT_EQ(s[70], r[70]);
         EXPECT_EQ(s[71], r[71]);
       }},
      {"signalStrength given", [](Json::Value& e) { e["signalStrength"] = 300; },
       [](const Bytes& s, const Bytes&) { EXPECT_EQ(s[71], 44); }},
      {"read-only keys are not written",
       [](Json::Value& e) { e["NewChNameStrlen"] = 1, e["ShowMulitRowOsdEnable"] = 1; },
       [](const Bytes& s, const Bytes& r) {
         // Both keys were given a value of 1, yet the bytes stay as the device delivered them.
         EXPECT_EQ(s[68], r[68]);
         EXPECT_EQ(s[968], r[968]);
       }},
      {"positions of 32 bits", [](Json::Value& e) { e["MulitRowOsdPosX"] = 4294967295u, e["MulitRowOsdPosY"] = -2; },
       [](const Bytes& s, const Bytes&) {
         // The positions are kept as 32 bits: the largest unsigned value and a negative one are
         // both accepted, and -2 is stored as 0xFFFFFFFE.
         EXPECT_EQ(le::U32(s.data(), 1696, 256), 0xFFFFFFFFu);
         EXPECT_EQ(le::U32(s.data(), 1696, 260), 0xFFFFFFFEu);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OsdDevice device;
    // Taken before the write, so the comparison is with the bytes from before the edit.
    const Bytes read = Stored(573, 0);
    c.check(device.Written(c.edit), read);
  }
}

TEST(ChLive, ColoursBothWays) {
  // Byte b of colour j lies at 1552 + 4 * j + b. In the last case the first colour lacks two
  // bytes, which become 0, the fifth number of the second colour is dropped, and the two absent
  // colours are all zeros.
  struct {
    const char* name;
    Json::Value colours;  // null: the key is missing
    Bytes stored;
  } cases[] = {
      {"sixteen bytes",
       J("[[1,2,3,4],[5,6,7,8],[9,10,11,12],[13,14,15,16]]"),
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"missing", Json::Value(), Bytes(16, 0)},
      {"short and long", J("[[1,2],[5,6,7,8,9]]"), {1, 2, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OsdDevice device;
    Bytes sent = device.Written([&](Json::Value& e) {
      if (c.colours.isNull()) e.removeMember("ColorArr");
      else e["ColorArr"] = c.colours;
    });
    EXPECT_EQ(Bytes(sent.begin() + 1552, sent.begin() + 1568), c.stored);
  }
  std::vector<Bytes> records = Records(573, 1696, 1);
  // The bytes count from 1 to 16, so a swapped colour or byte would show in the answer.
  for (uint8_t b = 0; b < 16; ++b) records[0][1552 + b] = static_cast<uint8_t>(b + 1);
  PageOnDevice device(573, Params({Param(573, records)}), 1);
  EXPECT_EQ(device.page->Query(device.Call(), 0).Value()[0]["ColorArr"],
            J("[[1,2,3,4],[5,6,7,8],[9,10,11,12],[13,14,15,16]]"));
  // Colours of the wrong shape write nothing.
  Json::Value list = device.page->Query(device.Call(), 0).Value();
  // A flat list has numbers where the colours should be arrays. The codec refuses it, and with it
  // the whole write fails.
  list[0]["ColorArr"] = J("[1,2,3,4]");
  EXPECT_EQ(device.page->Set(device.Call(), list), ParamResultFailed);
  EXPECT_TRUE(Writes().empty());
}

TEST(ChLive, BothReadsAnswerNoRightOnTwo) {
  // The flag picks the device call that is made to answer 2; a refused defaults read must say
  // "no_right" just as a refused plain read does.
  for (int bDefault : {0, 1}) {
    OsdDevice device;
    KxNetTestInjectResult(bDefault ? "KxNetQueryDefaultParam" : "KxNetQueryParam", 2);
    EXPECT_EQ(Text(device.page->Query(device.Call(), bDefault)), "no_right") << bDefault;
  }
  OsdDevice device;
  // The full read succeeds first, so the refusal below comes from the one-channel read itself.
  ASSERT_TRUE(device.page->Query(device.Call(), 0).Ok());
  KxNetTestInjectResult("KxNetQueryParam", 2);
  EXPECT_EQ(Text(device.page->QueryChannel(device.Call(), 1)), "no_right");
}

TEST(ChLive, AOneChannelReadAnswersThatChannel) {
  OsdDevice device;
  ASSERT_TRUE(device.page->Query(device.Call(), 0).Ok());
  // The answer is the channel's object, not a list of one. Its name is compared with record 1, so
  // an answer taken from channel 0 would fail.
  Json::Value one = device.page->QueryChannel(device.Call(), 1).Value();
  EXPECT_EQ(one["ch"], 1);
  EXPECT_EQ(one["ChnName"], Field(Stored(573, 1), 16, 40));
}

}  // namespace
