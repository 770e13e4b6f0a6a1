// The detector, capture, display, meter, mask and region pages: patterned
// records with sound point counts, floats of four decimals at most and the
// 32-bit values at both ends, served by the simulated device, shown, and
// written back as shown, give the device its own bytes. Their web pages may
// send any value as true or false, which they store and show as 1 or 0;
// other pages still refuse a boolean where they read a number.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "param/analytics/AnalyticsTestSupport.h"

using namespace alarmtest;
using namespace analyticstest;

namespace {

void PutFloats(Bytes& r, std::initializer_list<size_t> offsets, uint32_t seed) {
  float v = -3.5f + static_cast<float>(seed % 7);
  for (size_t off : offsets) {
    PutFloat(r, off, v);
    v += 0.0625f;  // sixteenths have four decimals at most
  }
}

// Values a signed view and an unsigned view of 32 bits disagree on.
void PutEnds(Bytes& r, std::initializer_list<size_t> offsets) {
  bool high = true;
  for (size_t off : offsets) {
    le::PutU32(r.data(), r.size(), off, high ? 0xFFFFFFFFu : 0x80000000u);
    high = !high;
  }
}

Bytes Intrusion(uint32_t i) {
  Bytes r = Pattern(200, 72500 + i);
  le::PutU32(r.data(), 200, 8, 5 + i);
  PutEnds(r, {12, 16, 152});
  PutFloats(r, {140, 144, 168, 172, 176, 180, 184}, i);
  return r;
}

Bytes RedMantle(uint32_t i) {
  Bytes r = Pattern(80, 72600 + i);
  PutFloats(r, {8, 12, 16, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68}, i);
  PutEnds(r, {24});
  return r;
}

Bytes NewUser(uint32_t i) {
  Bytes r = Pattern(208, 82600 + i);
  PutEnds(r, {8, 44, 48, 52, 64, 68});
  return r;
}

Bytes Tessaro(uint32_t i) {
  Bytes r = Pattern(96, 81700 + i);
  PutEnds(r, {72, 76, 80, 8});
  return r;
}

Bytes Cover(uint32_t i) {
  Bytes r = Pattern(308, 50900 + i);
  r[8] = static_cast<uint8_t>((r[8] & 0xF3) | (i % 4) << 2);  // every mask mode
  return r;
}

Bytes Roi(uint32_t i) {
  Bytes r = Pattern(208, 59100 + i);
  for (uint32_t k = 0; k < 8; ++k) r[8 + 24 * k] = static_cast<uint8_t>(k);
  PutEnds(r, {4, 16, 20});
  return r;
}

struct Case {
  int pageId;
  Bytes (*record)(uint32_t);
  size_t size;
};

Bytes Plain(size_t size, uint32_t seed) { return Pattern(size, seed); }

TEST(AnalyticsPages, AReadWrittenBackGivesTheDeviceItsOwnBytes) {
  const Case cases[] = {
      {725, Intrusion, 200},
      {726, RedMantle, 80},
      {826, NewUser, 208},
      {817, Tessaro, 96},
      {724, [](uint32_t i) { return Plain(48, 72400 + i); }, 48},
      {509, Cover, 308},
      {591, Roi, 208},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageId);
    std::vector<Bytes> records;
    for (uint32_t i = 0; i < 4; ++i) records.push_back(c.record(i));
    RecordDevice d(c.pageId, static_cast<uint32_t>(c.pageId), records, 4);
    const Json::Value shown = d.Read();
    if (c.pageId == 591) records.resize(3);  // it reads the channels 0 to 2
    EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
    EXPECT_EQ(OnlyWrite(), records);
    EXPECT_EQ(JsonWrite(d.Read()), JsonWrite(shown));
  }
}

TEST(AnalyticsPages, TheDisplayPageShowsItsRecordsAndWritesNothing) {
  RecordDevice d(708, 708, {Pattern(288, 1), Pattern(288, 2)}, 2);
  const Json::Value shown = d.Read();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1]["ch"].asInt(), 1);
  EXPECT_EQ(shown[1]["FtpPictureIsUsed"].asInt(), Pattern(288, 2)[40]);
  EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
  EXPECT_TRUE(KxNetTestWrites().empty());
  EXPECT_EQ(KxNetTestCallCount("KxNetSetParam"), 0);
}

// A record of `size` bytes, every byte past the size word 0x33: a false
// that wrote nothing would leave a value other than 0.
Bytes ZeroFreeRecord(uint32_t size) {
  Bytes r(size, 0x33);
  le::PutU32(r.data(), size, 0, size);
  return r;
}

// The member at `path` ("Rect.x", "points.0.x") of an element.
Json::Value& MemberAt(Json::Value& element, const std::string& path) {
  Json::Value* v = &element;
  std::istringstream parts(path);
  for (std::string part; std::getline(parts, part, '.');) {
    if (std::isdigit(static_cast<unsigned char>(part[0]))) v = &(*v)[static_cast<Json::ArrayIndex>(std::stoul(part))];
    else v = &(*v)[part];
  }
  return *v;
}

double StoredNumber(const Bytes& r, uint32_t at, uint32_t width, bool real) {
  if (real) return FloatAt(r, at);
  return width == 1 ? r[at] : width == 2 ? le::U16(r.data(), r.size(), at) : le::U32(r.data(), r.size(), at);
}

struct BooleanCase {
  int pageId;
  uint32_t size;
  const char* path;
  uint32_t at, width;
  bool real = false;
};

TEST(AnalyticsPages, BooleansAreStoredAndShownAsOneAndZero) {
  const BooleanCase cases[] = {
      {725, 200, "Enable", 188, 1},
      {725, 200, "minPersonConf", 144, 4, true},
      {725, 200, "bgsUpdataFactor", 152, 4},
      {725, 200, "points.1.y", 12 + 8 + 4, 4},
      {725, 200, "totalPoints", 8, 4},
      {726, 80, "Enable", 72, 1},
      {726, 80, "reinitWaitSeconds", 68, 4, true},
      {726, 80, "nSkipFrames", 24, 4},
      {826, 208, "HGIntSwitch", 56, 1},
      {826, 208, "cropused", 40, 4},
      {826, 208, "Rect.w", 52, 2},
      {826, 208, "SnapShotFrame.1", 72, 4},
      {826, 208, "SavePic", 76, 4},
      {817, 96, "SiaIntSwitch", 84, 1},
      {817, 96, "isSendFullImage", 60, 4},
      {817, 96, "fullImageType", 72, 4},
      {817, 96, "faceImageType", 68, 4},
      {724, 48, "Enable", 40, 1},
      {724, 48, "left", 8, 4},
  };
  for (const BooleanCase& c : cases)
    for (bool b : {true, false}) {
      SCOPED_TRACE(std::to_string(c.pageId) + " " + c.path + (b ? " true" : " false"));
      RecordDevice d(c.pageId, static_cast<uint32_t>(c.pageId), {ZeroFreeRecord(c.size)}, 1);
      Json::Value shown = d.Read();
      MemberAt(shown[0], c.path) = b;
      const std::vector<Bytes> sent = d.ReadAndWrite(shown);
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(StoredNumber(sent[0], c.at, c.width, c.real), b ? 1.0 : 0.0);
      Json::Value again = d.Read();
      EXPECT_EQ(MemberAt(again[0], c.path).asDouble(), b ? 1.0 : 0.0);
    }
}

// Elsewhere a boolean where a number is read fails the whole write, though
// the same answer written back as shown is taken.
TEST(AnalyticsPages, OtherPagesStillRefuseABooleanForANumber) {
  const BooleanCase cases[] = {
      {566, 424, "RuleSwitch", 24, 1},
      {707, 440, "RuleLine.0.x1", 32, 2},
      {570, 228, "Fps", 17, 1},
  };
  for (const BooleanCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.pageId) + " " + c.path);
    RecordDevice d(c.pageId, static_cast<uint32_t>(c.pageId), {ZeroFreeRecord(c.size)}, 1);
    Json::Value shown = d.Read();
    ASSERT_EQ(d.ReadAndWrite(shown).size(), 1u);
    MemberAt(shown[0], c.path) = true;
    EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultFailed);
    EXPECT_EQ(KxNetTestWrites().size(), 1u);
  }
}

}  // namespace
