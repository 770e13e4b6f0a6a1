/*
 * Pins the exact text of the readable lines: how texts are trimmed and cut, and how commands and
 * events are labelled. The tests call the functions directly with literal input, so they need no
 * control or window.
 */
#include "host/Readable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Readable, ShortTextsStandTrimmedAndLongOnesAreCutWithTheirSize) {
  EXPECT_EQ(Shortened("  \"-1\"\n", 10), "\"-1\"");
  EXPECT_EQ(Shortened("abcdef", 6), "abcdef");
  EXPECT_EQ(Shortened("abcdefgh", 4), "abcd... (8 bytes)");
  // Sizes from 10240 bytes up are told in KB, rounded: 20000 / 1024 is 19.5, shown as 20.
  EXPECT_EQ(Shortened(std::string(20000, 'x'), 3), "xxx... (20 KB)");
}

TEST(Readable, ACutNeverSplitsACharacter) {
  // "é" is two bytes: a cut at byte 2 would fall inside the second one.
  EXPECT_EQ(Shortened("aéé", 2), "a... (5 bytes)");
  // Byte 3 starts the second "é", so the cut needs no step back and keeps the first one whole.
  EXPECT_EQ(Shortened("aéé", 3), "aé... (5 bytes)");
}

TEST(Readable, ACommandShowsItsNumbersAndItsAnswer) {
  EXPECT_EQ(ReadableCommand(R"({"MainType":3,"Data":{"IP":"127.0.0.1"}})", "{\"Code\":1}\n", ""),
            "command 3 answered {\"Code\":1}");
  EXPECT_EQ(ReadableCommand(R"({"MainType":5,"SubType":6})", "-1", ""), "command 5/6 answered -1");
  EXPECT_EQ(ReadableCommand(R"({"MainType":5})", Json::Value(), ""),
            "command 5 answered nothing: the command is no JSON the control reads");
  EXPECT_EQ(ReadableCommand(R"({"MainType":5})", "", "0x80070057"), "command 5 failed (0x80070057)");
  const std::string big = ReadableCommand(R"({"MainType":33})", std::string(5000, 'a'), "");
  // The label takes 20 bytes, the cut answer 90 and the size note 16: 126 in all.
  EXPECT_LT(big.size(), 140u);
  EXPECT_NE(big.find("(5000 bytes)"), std::string::npos);
}

TEST(Readable, AnEventShowsItsNumbersAndTheRestOnce) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {R"({"MainType":0,"SubType":101,"Data":{"LoginRsp":1}})", R"(event 0/101 {"LoginRsp":1})"},
      {R"({"MainType":15,"SubType":50003})", "event 15/50003"},
      {R"({"MainType":1,"SubType":135,"Type":3,"Flag":0})", R"(event 1/135 {"Flag":0,"Type":3})"},
      {R"({"SubType":11,"Data":"x"})", R"(event SubType 11 "x")"},
      {"not json", "event not json"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadableEvent(c.text), c.line);
  const std::string page =
      R"({"MainType":5,"SubType":34,"Data":{"Page":516,"ParamData":")" + std::string(50000, 'p') + "\"}}";
  const std::string line = ReadableEvent(page);
  EXPECT_EQ(line.rfind("event 5/34 {\"Page\":516,", 0), 0u);
  EXPECT_NE(line.find("... (49 KB)"), std::string::npos) << line;
  EXPECT_LT(line.size(), 140u);
}

}  // namespace
