/*
 * Tests reading the command line from outside, through ParseHostOptions and the two text
 * functions. Each case starts from a fresh HostOptions, so defaults show wherever an argument did
 * not set a field. Refusals are checked by a piece of their message, which leaves the rest of the
 * wording free to change.
 */
#include "host/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Parse(std::vector<const char*> args, HostOptions& out, std::string& error) {
  // The parser skips argv[0], so a program name has to stand there or the first argument of the
  // case would be lost.
  args.insert(args.begin(), "kxhost");
  return ParseHostOptions(static_cast<int>(args.size()), args.data(), out, error);
}

// Mixes flags, options with values and the script name in one line. The origin "-5,7" also shows
// that a value may start with a dash without being taken for an option.
TEST(HostOptions, ReadsEveryOptionInOrder) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--register", "a.so", "--size", "640x480", "--screen", "800x600", "--origin", "-5,7", "--show",
                     "--xdg-open", "--json", "--unregister", "b.so", "demo.kxs"},
                    o, error))
      << error;
  EXPECT_EQ(o.action, HostOptions::Action::Run);
  // An ASSERT, because the lines below index into the list.
  ASSERT_EQ(o.libraries.size(), 2u);
  EXPECT_FALSE(o.libraries[0].unregister);
  EXPECT_EQ(o.libraries[0].path, "a.so");
  EXPECT_TRUE(o.libraries[1].unregister);
  // Packs both numbers into one, here 6400480, so that a single check covers width and height.
  EXPECT_EQ(o.width * 10000 + o.height, 640 * 10000 + 480);
  EXPECT_EQ(o.screenWidth * 10000 + o.screenHeight, 800 * 10000 + 600);
  EXPECT_EQ(o.originX, -5);
  EXPECT_EQ(o.originY, 7);
  EXPECT_TRUE(o.show && o.xdgOpen && o.json);
  EXPECT_EQ(o.script, "demo.kxs");
}

TEST(HostOptions, WithoutAScriptReadsStandardInput) {
  // No argument at all and an explicit "-" must come to the same result.
  for (auto args : {std::vector<const char*>{}, std::vector<const char*>{"-"}}) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(Parse(args, o, error));
    EXPECT_EQ(o.script, "-");
    EXPECT_FALSE(o.json);  // readable lines unless asked
  }
}

// The script name before "-h" does not get in its way, and "--bogus" after "--version" is never
// reached, so the parse still succeeds.
TEST(HostOptions, HelpAndVersionWinOverWhatSurroundsThem) {
  const struct {
    std::vector<const char*> args;
    HostOptions::Action action;
  } cases[] = {
      {{"--help"}, HostOptions::Action::Help},
      {{"-h"}, HostOptions::Action::Help},
      {{"demo.kxs", "-h"}, HostOptions::Action::Help},
      {{"--version"}, HostOptions::Action::Version},
      {{"--size", "1x1", "--version", "--bogus"}, HostOptions::Action::Version},
  };
  for (const auto& c : cases) {
    HostOptions o;
    std::string error;
    EXPECT_TRUE(Parse(c.args, o, error)) << c.args[0];
    EXPECT_EQ(o.action, c.action) << c.args[0];
  }
}

// Covers the separate ways to fail: unknown names, a missing value, half a pair, a zero or
// negative size, trailing characters, a number too large for int, the wrong separator, an empty
// path and a second script. An error that names the wrong option or value fails the test as well.
TEST(HostOptions, BadOptionsAreRefusedWithWhatIsWrong) {
  const struct {
    std::vector<const char*> args;
    const char* says;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"--size"}, "--size needs a value"},
      {{"--register"}, "--register needs a value"},
      {{"--size", "640"}, "--size takes WxH"},
      {{"--size", "640x"}, "not \"640x\""},
      {{"--size", "0x480"}, "--size takes WxH"},
      {{"--size", "640x480junk"}, "--size takes WxH"},
      {{"--size", "99999999999x1"}, "--size takes WxH"},
      {{"--screen", "-1x100"}, "--screen takes WxH"},
      {{"--origin", "3x4"}, "--origin takes X,Y"},
      {{"--register", ""}, "--register takes a library path"},
      {{"a.kxs", "b.kxs"}, "one script at a time"},
  };
  for (const auto& c : cases) {
    HostOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// The list is written by hand, so a new option is only checked here once it is added to it.
TEST(HostOptions, HelpExplainsEveryOptionAndPointsToTheSteps) {
  const std::string help = HostHelpText();
  for (const char* option : {"--register", "--unregister", "--size", "--screen", "--origin", "--show", "--xdg-open",
                             "--json", "--help", "--version", "docs/kxhost.md"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  // Searching backwards from position 0 can only match at the very start, so this tests the prefix
  // and leaves the version itself open.
  EXPECT_EQ(HostVersionText().rfind("kxhost ", 0), 0u);
}

}  // namespace
