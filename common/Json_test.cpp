#include "common/Json.h"

#include <gtest/gtest.h>

TEST(JsonWrite, CompactSortedUtf8WithLineFeed) {
  Json::Value v;
  v["b"] = 1;
  v["a"] = "\xC3\xA9";
  v["Data"] = "null";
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

TEST(JsonReaders, WrongKindsGiveFallback) {
  Json::Value v;
  ASSERT_TRUE(JsonParse(R"({"s":"x","b":true,"n":null,"big":1e20,"neg":-1,"arr":[1]})", v));
  EXPECT_EQ(JsonInt(v, "s", 7), 7);
  EXPECT_EQ(JsonInt(v, "b"), 1);
  EXPECT_EQ(JsonInt(v, "n", 4), 4);
  EXPECT_EQ(JsonInt(v, "big", 9), 9);
  EXPECT_EQ(JsonUInt(v, "neg", 2), 2u);
  EXPECT_EQ(JsonInt(v, "arr", 3), 3);
  EXPECT_EQ(JsonString(v, "b", "d"), "d");
  EXPECT_EQ(JsonInt(Json::Value("not an object"), "x", 5), 5);
}
