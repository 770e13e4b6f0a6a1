// The capture settings, display and meter pages: the snapshot frames written
// as far as given, the rectangle's low bits, the pages that never read
// factory defaults and the display page that writes nothing.
#include <gtest/gtest.h>

#include "param/analytics/AnalyticsTestSupport.h"

using namespace alarmtest;
using namespace analyticstest;

namespace {

// The places the snapshot test checks start with values other than 0, so a kept value, a newly
// stored one and a written 0 can be told apart.
Bytes NewUserRecord() {
  Bytes r = Sized(208);
  le::PutU32(r.data(), 208, 64, 3);   // SnapShotMode
  le::PutU32(r.data(), 208, 68, 11);  // SnapShotFrame
  le::PutU32(r.data(), 208, 72, 12);
  le::PutU32(r.data(), 208, 76, 4);  // SavePic
  return r;
}

TEST(IntelligentNewUser, SnapshotFramesAreWrittenAsFarAsGiven) {
  // A missing or empty list keeps both stored frames, and [7] replaces only the first. In the last
  // row the 9 has no place and is dropped; it must not reach "SavePic", which lies right behind
  // the two frames. The mode becomes 0 in the rows that leave it out.
  const struct {
    const char* element;
    uint32_t frame0, frame1, mode;
  } cases[] = {
      {R"({"SnapShotMode":3})", 11, 12, 3},
      {R"({"SnapShotFrame":[],"SnapShotMode":3})", 11, 12, 3},
      {R"({"SnapShotFrame":[7]})", 7, 12, 0},
      {R"({"SnapShotFrame":[7,8,9]})", 7, 8, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    RecordDevice d(826, 826, {NewUserRecord()}, 1);
    const std::vector<Bytes> sent = d.ReadAndWrite(One(J(c.element)));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(le::U32(sent[0].data(), 208, 68), c.frame0);
    EXPECT_EQ(le::U32(sent[0].data(), 208, 72), c.frame1);
    EXPECT_EQ(le::U32(sent[0].data(), 208, 64), c.mode);
    EXPECT_EQ(le::U32(sent[0].data(), 208, 76), 0u);  // a missing "SavePic" writes 0
  }
}

TEST(IntelligentNewUser, RectangleAndSwitchKeepTheirLowBits) {
  RecordDevice d(826, 826, {NewUserRecord()}, 1);
  // 70000 is 65536 + 4464, so x stores 4464. Both -1 and 65535 store 0xFFFF, the missing h stores
  // 0, and 257 (0x101) leaves 1 in the switch byte.
  const std::vector<Bytes> sent =
      d.ReadAndWrite(One(J(R"({"Rect":{"x":70000,"y":-1,"w":65535},"HGIntSwitch":257,"delaycount":4294967295})")));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(le::U16(sent[0].data(), 208, 48), 4464);
  EXPECT_EQ(le::U16(sent[0].data(), 208, 50), 0xFFFF);
  EXPECT_EQ(le::U16(sent[0].data(), 208, 52), 0xFFFF);
  EXPECT_EQ(le::U16(sent[0].data(), 208, 54), 0);
  EXPECT_EQ(sent[0][56], 1);
  // The rectangle is shown signed, so the 65535 sent as w comes back as -1, while delaycount is
  // shown unsigned and comes back as sent.
  const Json::Value shown = d.Read()[0];
  EXPECT_EQ(JsonWrite(shown["Rect"]), "{\"h\":0,\"w\":-1,\"x\":4464,\"y\":-1}\n");
  EXPECT_EQ(shown["delaycount"].asUInt(), 4294967295u);
}

TEST(TessaroFD, NoChannelKeyAndTheLowBitsOfItsValues) {
  Bytes r = Sized(96);
  le::PutU32(r.data(), 96, 72, 0xFFFFFFFF);  // fullImageType -1
  RecordDevice d(817, 817, {r, Sized(96)}, 2);
  const Json::Value shown = d.Read();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[0].isMember("ch"));
  EXPECT_EQ(shown[0]["fullImageType"].asInt(), -1);
  Json::Value element = shown[0];
  // 256 is 0x100, whose low byte is 0; -1 sets all 32 bits of its field.
  element["SiaIntSwitch"] = 256;
  element["faceImageType"] = -1;
  const std::vector<Bytes> sent = d.ReadAndWrite(One(element));
  // The write gives one element, yet both of the device's records are sent.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0][84], 0);
  EXPECT_EQ(le::U32(sent[0].data(), 96, 68), 0xFFFFFFFFu);
  EXPECT_EQ(le::U32(sent[0].data(), 96, 72), 0xFFFFFFFFu);
  EXPECT_EQ(d.Read()[0]["faceImageType"].asInt(), -1);
}

// Pages without factory defaults answer the defaults sub-command with the
// current values, read by the current query.
TEST(AnalyticsPages, PagesWithoutDefaultsReadTheCurrentValues) {
  const struct {
    int pageId;
    size_t size;
    bool defaults;
  } pages[] = {{817, 96, false}, {708, 288, false}, {826, 208, true}, {724, 48, true}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.pageId);
    // Each row gets its own device, and the exact counts below rely on the calls being tallied
    // anew for it.
    RecordDevice d(p.pageId, static_cast<uint32_t>(p.pageId), {Pattern(p.size, 3)}, 1);
    const PageAnswer answer = d.page->Query(d.Call(), 1);
    EXPECT_TRUE(answer.Ok());
    EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), p.defaults ? 1 : 0);
    EXPECT_EQ(KxNetTestCallCount("KxNetQueryParam"), p.defaults ? 0 : 1);
  }
}

TEST(TypeMeterRecognition, ShowsAndWritesTheMeterSigned) {
  Bytes r = Sized(48);
  le::PutU32(r.data(), 48, 8, static_cast<uint32_t>(-20));  // left
  r[41] = 0x5A;                                             // not the page's
  RecordDevice d(724, 724, {r}, 1);
  Json::Value element = d.Read()[0];
  EXPECT_EQ(element["left"].asInt(), -20);
  element["valuescale"] = -3;
  // The whole element goes back, so left is written again from its shown -20, while byte 41 has to
  // come through from the stored record.
  const std::vector<Bytes> sent = d.ReadAndWrite(One(element));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(static_cast<int32_t>(le::U32(sent[0].data(), 48, 36)), -3);
  EXPECT_EQ(static_cast<int32_t>(le::U32(sent[0].data(), 48, 8)), -20);
  EXPECT_EQ(sent[0][41], 0x5A);
}

}  // namespace
