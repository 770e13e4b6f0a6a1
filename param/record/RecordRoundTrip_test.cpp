// The seven record, schedule and on-screen display pages through the
// registry: patterned records delivered by the simulated device, the answer
// written back (the camera schedule in its flat form), the same bytes.
#include <gtest/gtest.h>

#include "param/record/RecordTestSupport.h"

using namespace recordtest;

namespace {

struct Case {
  int pageId;
  uint32_t type;
  size_t itemSize;
  size_t wholeSize;
  // What survives a write: texts end at their first zero, slot bits the
  // page rebuilds.
  std::function<void(Bytes&)> readable;
  // The write that gives back the answer.
  std::function<Json::Value(const Json::Value&)> toSet;
};

Json::Value Same(const Json::Value& answer) { return answer; }

// The camera schedule's write takes each kind as two flat arrays.
Json::Value Flat(const Json::Value& answer) {
  Json::Value list(Json::arrayValue);
  for (const Json::Value& element : answer) {
    Json::Value flat(Json::objectValue);
    for (const char* kind : {"Normal", "Motion", "Alarm", "Pir", "Sound"})
      for (const char* half : {"Lo", "Hi"})
        for (const Json::Value& day : element[kind])
          flat[std::string(kind) + half].append(day[std::string(kind) + half]);
    list.append(flat);
  }
  return list;
}

void OsdTexts(Bytes& r) {
  PutLetters(r, 16, 40, 40);  // fills the field: no zero
  PutLetters(r, 72, 128, 100, 'a');
  PutLetters(r, 216, 40, 7);
  for (size_t k = 0; k < 11; ++k) PutLetters(r, 264 + 64 * k, 64, 5 * k);
  for (size_t k = 0; k < 9; ++k) PutLetters(r, 976 + 64 * k, 64, 64 - k, 'a');
}

const Case kCases[] = {
    {519, 519, 116, 8, nullptr, Same},
    {520, 520, 2268, 0, nullptr, Same},
    {160825, 520, 2268, 0, nullptr, Flat},
    {585, 585, 392, 0, [](Bytes& r) { EachSlot(r, 8, 1, [](uint8_t* b) { *b = (*b & 1) ? 0x3F : 0; }); }, Same},
    {599, 599, 396, 0, [](Bytes& r) { EachSlot(r, kCaptureBytes, 1, [](uint8_t* b) { *b &= 0x8F; }); }, Same},
    {573, 573, 1696, 0, OsdTexts, Same},
};

TEST(RecordPages, AnAnswerWrittenBackGivesTheDeviceItsOwnBytes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pageId);
    std::vector<Bytes> records = Records(static_cast<uint32_t>(c.pageId), c.itemSize);
    if (c.readable)
      for (Bytes& r : records) c.readable(r);
    Bytes whole = c.wholeSize ? Pattern(c.wholeSize, 77) : Bytes();
    PageOnDevice device(c.pageId, Params({Param(c.type, records, whole)}));
    ASSERT_TRUE(device.page);
    PageAnswer answer = device.page->Query(device.Call(), 0);
    ASSERT_TRUE(answer.Ok());
    ASSERT_EQ(answer.Value().size(), records.size());
    ASSERT_EQ(device.page->Set(device.Call(), c.toSet(answer.Value())), ParamResultDone);
    std::vector<KxNetTestWrite> writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].paramType, c.type);
    EXPECT_EQ(writes[0].items, records);
    EXPECT_EQ(writes[0].whole, whole);
  }
}

// The status page is read only: a write answers done and sends nothing.
TEST(RecordPages, TheStatusPageIsReadOnly) {
  PageOnDevice device(702, Params({Param(702, Records(702, 32))}));
  PageAnswer answer = device.page->Query(device.Call(), 0);
  ASSERT_TRUE(answer.Ok());
  ASSERT_EQ(answer.Value().size(), 4u);
  EXPECT_EQ(device.page->Set(device.Call(), answer.Value()), ParamResultDone);
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
