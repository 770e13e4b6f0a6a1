#include <gtest/gtest.h>

#include "control/Globals.h"
#include "control/VersionResource.h"
#include "platform/Locale.h"
#include "platform/Shell.h"
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"

namespace {

TEST(Version, TextFromTheFixedFileInformation) {
  struct Case {
    const char* build;
    const char* text;
  } cases[] = {
      {"2.1.0.15", "2.1.0.15"},  // decimal, no leading zeros
      {"1.0.0", "1.0.0.0"},      // the build's three numbers, revision 0
      {"65535.65535.65535.65535", "65535.65535.65535.65535"},
      {"7", "7.0.0.0"},
      {"", "0.0.0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFileVersion(MakeVersionInfo(c.build)), c.text) << c.build;
  VS_FIXEDFILEINFO info;
  info.dwFileVersionMS = 0x000A0014;  // 10.20
  info.dwFileVersionLS = 0x01000002;  // 256.2
  EXPECT_EQ(FormatFileVersion(info), "10.20.256.2");
}

TEST(Version, PageReadsTheLibraryVersion) {
  PageHarness page;
  std::string expected = "{\"Code\":0,\"version\":\"";
  expected.append(KXVIDEO_VERSION).append(".0\"}\n");  // the build's three numbers and revision 0
  EXPECT_EQ(page.Send(R"({"MainType":28})"), expected);

  // A module name that matches no loaded library has no version to read.
  CString saved = g_strModuleName;
  g_strModuleName = CString(u"NoSuchLibrary.OCX");
  EXPECT_EQ(page.Send(R"({"MainType":28})"), "{\"Code\":3,\"Data\":\"null\"}\n");
  g_strModuleName = saved;
}

TEST(FirstDayOfWeek, MapsTheLocaleSettingToSundayBased) {
  TestPlatform platform;
  PageHarness page;
  struct Case {
    std::u16string setting;
    const char* answer;
  } cases[] = {
      {u"6", "0"},  // Sunday
      {u"0", "1"},  // Monday
      {u"5", "6"},  // Saturday
      {u"2", "3"},
      {u"", "1"},                        // failed query
      {u"/", "0"},                       // '/' is 47
      {u" ", "1"},                       // negative remainder answers 1
      {u"61", "0"},                      // only the first character counts
      {std::u16string(150, u'3'), "1"},  // does not fit the buffer: the query fails
  };
  for (const auto& c : cases) {
    SetUserFirstDayOfWeek(c.setting);
    EXPECT_EQ(page.Send(R"({"MainType":31})"), c.answer) << Utf8FromUtf16(c.setting);
  }
  SetUserFirstDayOfWeek(std::nullopt);
  auto host = page.Send(R"({"MainType":31})");
  ASSERT_TRUE(host);
  EXPECT_TRUE(*host >= "0" && *host <= "6" && host->size() == 1) << *host;
}

TEST(ShellOpen, PictureAndFolderRequests) {
  TestPlatform platform;  // an empty shell record
  PageHarness page;
  EXPECT_EQ(page.Send(R"({"MainType":25,"SubType":26})"), "{\"Code\":1,\"Data\":\"null\"}\n");
  EXPECT_EQ(page.Send(R"({"MainType":25,"SubType":26,"Data":{"PicPath":null}})"), "{\"Code\":1,\"Data\":\"null\"}\n");
  EXPECT_EQ(page.Send(R"({"MainType":25,"SubType":27,"Data":{}})"), "{\"Code\":1,\"Data\":\"null\"}\n");
  EXPECT_EQ(page.Send(R"({"MainType":25,"SubType":27,"Data":[1]})"), "{\"Code\":1,\"Data\":\"null\"}\n");
  EXPECT_TRUE(ShellRequests().empty());

  // A picture that does not exist still answers an empty text; a path with
  // spaces and quotes stays one argument.
  EXPECT_EQ(page.Send(R"({"MainType":25,"SubType":26,"Data":{"PicPath":"C:\\My Pics\\a \"b\" & c.jpg"}})"), "");
  EXPECT_EQ(page.Send(R"({"MainType":25,"SubType":27,"Data":{"DirPath":"C:\\Rec Files"}})"), "");
  EXPECT_EQ(page.Send(R"({"MainType":25,"SubType":99,"Data":{"DirPath":"C:\\x"}})"), "");

  auto requests = ShellRequests();
  ASSERT_EQ(requests.size(), 2u);
  const ShellRequest& picture = requests[0];
  EXPECT_EQ(picture.verb, u"Open");
  EXPECT_EQ(picture.file, u"C:\\Windows\\System32//rundll32.exe");
  EXPECT_EQ(picture.parameters,
            (std::vector<std::u16string>{u"C:\\Windows\\System32//shimgvw.dll", u"imageview_fullscreen",
                                         u"C:\\My Pics\\a \"b\" & c.jpg"}));
  EXPECT_EQ(picture.show, SW_SHOW);
  const ShellRequest& folder = requests[1];
  EXPECT_EQ(folder.verb, u"open");
  EXPECT_EQ(folder.file, u"C:\\Rec Files");
  EXPECT_TRUE(folder.parameters.empty());
  EXPECT_EQ(folder.show, SW_SHOWNORMAL);
}

}  // namespace
