#include "sdk/LeBytes.h"

#include <gtest/gtest.h>

namespace {

TEST(LeBytesTest, ReadsAndWritesLittleEndianWithinTheRecord) {
  uint8_t rec[8] = {};
  EXPECT_TRUE(le::PutU32(rec, sizeof rec, 4, 0x11223344));
  EXPECT_EQ(0x44, rec[4]);
  EXPECT_EQ(0x11, rec[7]);
  EXPECT_EQ(0x11223344u, le::U32(rec, sizeof rec, 4));
  EXPECT_TRUE(le::PutU16(rec, sizeof rec, 0, 0xBEEF));
  EXPECT_EQ(0xBEEF, le::U16(rec, sizeof rec, 0));
  EXPECT_TRUE(le::PutI32(rec, sizeof rec, 0, -5));
  EXPECT_EQ(-5, le::I32(rec, sizeof rec, 0));
  EXPECT_EQ(-1, le::I8(rec, sizeof rec, 1));
  EXPECT_EQ(0x11223344FFFFFFFBull, le::U64(rec, sizeof rec, 0));
  rec[2] = 0xB4;  // 1011 0100
  EXPECT_EQ(0xBu, le::Bits(rec, sizeof rec, 2, 4, 4));
  EXPECT_EQ(1u, le::Bits(rec, sizeof rec, 2, 2, 1));
}

TEST(LeBytesTest, OutsideTheRecordReadsZeroAndWritesNothing) {
  uint8_t rec[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(0u, le::U32(rec, sizeof rec, 3));
  EXPECT_EQ(0u, le::U8(rec, sizeof rec, 6));
  EXPECT_EQ(0u, le::U32(rec, sizeof rec, SIZE_MAX - 1));
  EXPECT_FALSE(le::PutU32(rec, sizeof rec, 3, 0));
  EXPECT_FALSE(le::PutU8(rec, sizeof rec, 6, 0));
  EXPECT_FALSE(le::PutText(rec, sizeof rec, 4, 4, "x"));
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6}), std::vector<uint8_t>(rec, rec + 6));
}

TEST(LeBytesTest, TextStopsAtZeroFieldOrRecord) {
  const char rec[10] = {'a', 'b', 0, 'c', 'd', 'e', 'f', 'g', 'h', 'i'};
  EXPECT_EQ("ab", le::Text(rec, sizeof rec, 0, 5));
  EXPECT_EQ("def", le::Text(rec, sizeof rec, 4, 3));   // a full field has no zero
  EXPECT_EQ("ghi", le::Text(rec, sizeof rec, 7, 36));  // nor past the record
  EXPECT_EQ("", le::Text(rec, sizeof rec, 10, 4));
  uint8_t out[6];
  std::memset(out, 0xEE, sizeof out);
  EXPECT_TRUE(le::PutText(out, sizeof out, 1, 4, "abcdef"));
  EXPECT_EQ((std::vector<uint8_t>{0xEE, 'a', 'b', 'c', 'd', 0xEE}), std::vector<uint8_t>(out, out + 6));
  EXPECT_TRUE(le::PutText(out, sizeof out, 1, 4, "z"));
  EXPECT_EQ((std::vector<uint8_t>{0xEE, 'z', 0, 0, 0, 0xEE}), std::vector<uint8_t>(out, out + 6));
}

}  // namespace
