/*
 * Checks the written JSON byte for byte, and which texts the parser takes or refuses.
 */
#include "common/Json.h"

#include <gtest/gtest.h>

TEST(JsonWrite, CompactSortedUtf8WithLineFeed) {
  Json::Value v;
  v["b"] = 1;
  v["a"] = "\xC3\xA9";
  v["Data"] = "null";
  // Keys sort by byte value, so the capital D comes before a.
  EXPECT_EQ(JsonWrite(v), "{\"Data\":\"null\",\"a\":\"\xC3\xA9\",\"b\":1}\n");
}

TEST(JsonParse, LenientAndFailures) {
  Json::Value v;
  EXPECT_TRUE(JsonParse("// note\n{\"MainType\":5.7}", v));
  EXPECT_EQ(JsonInt(v, "MainType"), 5);
  EXPECT_TRUE(JsonParse("3", v));
  EXPECT_FALSE(JsonParse("", v));
  EXPECT_FALSE(JsonParse("plain words", v));
}
