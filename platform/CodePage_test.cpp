/*
 * Exercises the Windows-style conversion calls and the process-wide ANSI page that CP_ACP reads.
 * Two helpers convert the way a caller would, with a size query first and then a buffer of exactly
 * that size, so the expectations built on them check the reported size along with the text. Tests
 * that select a legacy page depend on the fixture to put UTF-8 back, because the setting outlives
 * the test that made it.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every test leaves the process on the default page.
class CodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { ASSERT_TRUE(SetAnsiCodePage("UTF-8")); }

  // Passes -1 as the length, so the NUL is converted and counted too; it is checked and then
  // dropped from the result. The 0x7F fill makes the check of the last character meaningful, since
  // a NUL there must come from the call. The marker "<fail>" keeps a refused call apart from an
  // empty text.
  static std::string ToPage(UINT page, const std::u16string& text, BOOL* used = nullptr, const char* def = nullptr) {
    int n = WideCharToMultiByte(page, 0, text.c_str(), -1, nullptr, 0, def, used);
    if (n == 0) return "<fail>";
    std::string out(n, '\x7f');
    EXPECT_EQ(WideCharToMultiByte(page, 0, text.c_str(), -1, out.data(), n, def, used), n);
    EXPECT_EQ(out.back(), '\0');
    out.pop_back();
    return out;
  }
  // Gives the byte count explicitly, so no terminator is expected in the result and none is
  // removed.
  static std::u16string FromPage(UINT page, const std::string& bytes) {
    int n = MultiByteToWideChar(page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(n, u'\0');
    EXPECT_EQ(MultiByteToWideChar(page, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
    return out;
  }
};

TEST_F(CodePageTest, Utf8SizeQueryCountsTheNulAndConverts) {
  // One unit for A, one for the two-byte sequence and one for the NUL make 3; the other way the
  // same text takes 1 + 2 + 1 = 4 bytes.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "A\xC3\xA9", -1, nullptr, 0), 3);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"A\u00E9", -1, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(ToPage(CP_UTF8, u"A\u00E9\U0001F600"), "A\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(FromPage(CP_UTF8, "A\xC3\xA9"), u"A\u00E9");
  // Explicit lengths take embedded NULs and add no terminator.
  EXPECT_EQ(FromPage(CP_UTF8, std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
  // Broken input becomes the replacement character, never a failure.
  EXPECT_EQ(FromPage(CP_UTF8, "x\xC3"), u"x\uFFFD");
  EXPECT_EQ(ToPage(CP_UTF8, std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  // With the default page, CP_ACP is UTF-8.
  EXPECT_EQ(ToPage(CP_ACP, u"\u00E9"), "\xC3\xA9");
}

TEST_F(CodePageTest, RefusesWhatWindowsRefuses) {
  char small[2];
  WCHAR wsmall[1];
  BOOL used = FALSE;
  char def = '*';
  // With its NUL the text needs 4 characters, so neither the 2-byte nor the 1-unit buffer can hold
  // it.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", -1, small, 2, nullptr, nullptr), 0);  // too small
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wsmall, 1), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, nullptr, 0, &def, nullptr), 0);  // UTF-8 takes no default
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, nullptr, 0, nullptr, &used), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 1, u"a", -1, nullptr, 0, nullptr, nullptr), 0);  // flags
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", -1, nullptr, 0), 0);                        // not served
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, nullptr, 0), 0);                      // empty input
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, nullptr, 0), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", -2, nullptr, 0), 0);
}

TEST_F(CodePageTest, SingleBytePageUsesTheDefaultCharacter) {
  ASSERT_TRUE(SetAnsiCodePage("WINDOWS-1252"));
  EXPECT_EQ(GetAnsiCodePage(), "WINDOWS-1252");
  // Starts as TRUE so that the check below proves the call wrote FALSE when nothing was replaced.
  BOOL used = TRUE;
  EXPECT_EQ(ToPage(CP_ACP, u"A\u00E9\u20AC", &used), "A\xE9\x80");
  EXPECT_FALSE(used);
  // A CJK character and a surrogate pair are one default character each.
  EXPECT_EQ(ToPage(CP_ACP, u"\u4E2D|\U0001F600|", &used), "?|?|");
  EXPECT_TRUE(used);
  const char star = '*';
  EXPECT_EQ(ToPage(CP_ACP, u"\u4E2Dx", &used, &star), "*x");
  // CP_UTF8 does not follow the ANSI page.
  EXPECT_EQ(ToPage(CP_UTF8, u"\u00E9"), "\xC3\xA9");
  EXPECT_EQ(FromPage(CP_ACP, "A\xE9\x80"), u"A\u00E9\u20AC");
  EXPECT_EQ(FromPage(CP_ACP, "\x81z"), u"\uFFFDz");  // a byte the page leaves undefined
}

TEST_F(CodePageTest, UnknownPageKeepsTheCurrentOne) {
  ASSERT_TRUE(SetAnsiCodePage("WINDOWS-1252"));
  EXPECT_FALSE(SetAnsiCodePage("NO-SUCH-PAGE-42"));
  EXPECT_EQ(GetAnsiCodePage(), "WINDOWS-1252");
  // UTF-8 names are matched without regard to case and with or without the hyphen, before iconv is
  // asked.
  EXPECT_TRUE(SetAnsiCodePage("utf8"));
  EXPECT_EQ(ToPage(CP_ACP, u"\u4E2D"), "\xE4\xB8\xAD");
}

// A conversion copies the page name once, under the lock, and works from that copy, so a switch in
// mid-call cannot mix two pages.
TEST_F(CodePageTest, PageMayChangeWhileOtherThreadsConvert) {
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 2; ++t) {
    workers.emplace_back([&] {
      while (!stop.load()) {
        // Zero-filled, so a call that writes nothing leaves an empty string, which counts as bad.
        char out[8] = {};
        int n = WideCharToMultiByte(CP_ACP, 0, u"\u00E9", -1, out, sizeof out, nullptr, nullptr);
        // Either page is fine; a torn or failed conversion is not.
        std::string got(out);
        if (n == 0 || !(got == "\xC3\xA9" || got == "\xE9")) ++bad;
      }
    });
  }
  // Even steps select WINDOWS-1252 and odd ones UTF-8; the last, 99, ends on UTF-8.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(SetAnsiCodePage(i % 2 ? "UTF-8" : "WINDOWS-1252"));
  stop = true;
  for (auto& w : workers) w.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
