// The settings file and the drives ask one table whether two names are one:
// a key stored in one case is read in the other exactly when a file made in
// one case is found in the other.
#include "platform/CaseFold.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/DriveResolve.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "testing/TempDrive.h"

namespace {

TEST(CaseFold, SettingsKeysAndDriveNamesFoldAlike) {
  TempDrive drive("casefold");
  ASSERT_TRUE(drive.Ok());
  const char16_t* kFile = u"C:\\KxUserCfg.ini";
  const struct {
    const char* stored;
    const char* asked;
    bool same;
  } cases[] = {
      // Latin Extended-A: pairs from an even code, from an odd one, the last
      // pairs, and Ÿ outside its block.
      {"Łódź", "ŁÓDŹ", true},
      {"Ĺĳ Ňŉ", "ĺĲ ňŉ", true},
      {"ŽŸ", "žÿ", true},
      // Greek: final sigma is sigma; the capitals with dialytika.
      {"ΟΔΟΣ", "οδος", true},
      {"ΪΫ", "ϊϋ", true},
      // Latin-1 and Cyrillic.
      {"Ärger", "äRGER", true},
      {"Ёлка", "ёЛКА", true},
      // Dotted and dotless i stand apart; no letter becomes two.
      {"İ", "i", false},
      {"ı", "I", false},
      {"straße", "STRASSE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.asked);
    const std::u16string stored = Utf16FromUtf8(c.stored), asked = Utf16FromUtf8(c.asked);
    ASSERT_TRUE(WritePrivateProfileStringW(stored.c_str(), stored.c_str(), u"v", kFile));
    char16_t value[8] = {};
    GetPrivateProfileStringW(asked.c_str(), asked.c_str(), u"", value, 8, kFile);
    EXPECT_EQ(std::u16string(value) == u"v", c.same) << "the settings key";
    ASSERT_TRUE(WritePrivateProfileStringW(stored.c_str(), nullptr, nullptr, kFile));

    std::ofstream(drive.OnC(c.stored)) << "x";
    const std::optional<std::string> host = Fs::DriveHostPath(std::string("C:\\") + c.asked);
    EXPECT_EQ(host == drive.OnC(c.stored), c.same) << "the file name: " << host.value_or("<refused>");
    EXPECT_EQ(SameNameAnyCase(c.stored, c.asked), c.same);
    std::filesystem::remove(drive.OnC(c.stored));
  }
}

}  // namespace
