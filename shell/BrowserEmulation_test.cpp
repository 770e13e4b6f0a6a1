/*
 * Runs SetBrowserEmulation against a registry file under the fixture's root and checks what it
 * writes. The table test sets up the browser's version values for each case, then compares either
 * the written number or the whole file, byte for byte. The remaining tests cover a missing
 * emulation key, a missing registry and the path through DecideStartup, which picks the value name
 * itself.
 */
#include "shell/BrowserEmulation.h"

#include "platform/Registry.h"
#include "shell/ShellFixture.h"
#include "shell/ShellStartup.h"

namespace {

using EmulationTest = ShellFixture;

// Recognized by address, not by text: the comparisons with == below work because the table stores
// this very array's pointer.
constexpr char kNone[] = "<none>";

struct VersionCase {
  const char* name;
  const char* svcVersion;  // kNone: value absent
  const char* version;
  const char* written;  // the value written, or kNone
};

// Must stay above kVersions, which keeps its c_str() pointer: objects in one file are initialized
// in order of declaration.
const std::string kTooLong = "11." + std::string(61, '0');  // 64 characters: does not fit the buffer

// A svcVersion that yields a number ends the search, so "12.0.1" writes nothing although Version 9
// would map. ".5" has a point but reads as 0, so Version "8.0" decides and gives 8888.
const VersionCase kVersions[] = {
    {"svcVersion 11.x", "11.0.9600.19596", "9.11.9600.19596", "11001"},
    {"svcVersion 10.x", "10.0.9200.16384", kNone, "10001"},
    {"Version 8.x", kNone, "8.0.7601.17514", "8888"},
    {"Version 9.x", kNone, "9.0.8112.16421", "9999"},
    {"Version 7.x writes nothing", kNone, "7.0.6000.16386", kNone},
    {"svcVersion without a point is passed over for Version", "11", "9.11.9600", "9999"},
    {"svcVersion without a point, no Version", "11", kNone, kNone},
    {"Version without a point", kNone, "11", kNone},
    {"svcVersion 12.x is outside the table", "12.0.1", "9.0.1", kNone},
    {"svcVersion with no number is passed over", ".5", "8.0", "8888"},
    {"a value too long to read is passed over", kTooLong.c_str(), "10.0", "10001"},
    {"nothing installed", kNone, kNone, kNone},
};

void SetIfGiven(const char* name, const char* value) {
  if (value != kNone) { ASSERT_TRUE(RegSetValue(kBrowserKey, name, value)); }
}

TEST_F(EmulationTest, MapsTheInstalledVersion) {
  for (const auto& c : kVersions) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(root + "/registry.json");
    // Creates the emulation key, without which nothing would be written, and a neighbour value
    // that has to survive.
    ASSERT_TRUE(RegSetValue(kEmulationKey, "other.exe", "7000"));
    SetIfGiven("svcVersion", c.svcVersion);
    SetIfGiven("Version", c.version);
    auto before = Bytes(root + "/registry.json");

    SetBrowserEmulation("Corvane");

    if (c.written == kNone) {
      EXPECT_EQ(Bytes(root + "/registry.json"), before);  // not a byte changed
    } else {
      EXPECT_EQ(RegGetValue(kEmulationKey, "Corvane").value_or(kNone), c.written);
      EXPECT_EQ(RegGetValue(kEmulationKey, "other.exe").value_or(kNone), "7000");
    }
  }
}

TEST_F(EmulationTest, NeverCreatesTheEmulationKey) {
  // Version 11 does map to a number, so the absent emulation key is the sole reason for no write.
  ASSERT_TRUE(RegSetValue(kBrowserKey, "svcVersion", "11.0.1"));
  auto before = Bytes(root + "/registry.json");
  SetBrowserEmulation("Corvane");
  EXPECT_FALSE(RegKeyExists(kEmulationKey));
  EXPECT_EQ(Bytes(root + "/registry.json"), before);
}

TEST_F(EmulationTest, NoRegistryIsSilent) {
  SetBrowserEmulation("Corvane");
  EXPECT_FALSE(Bytes(root + "/registry.json"));
}

// Start-up names the value after the program's own file name.
TEST_F(EmulationTest, StartupWritesUnderTheProgramName) {
  ASSERT_TRUE(RegSetValue(kBrowserKey, "svcVersion", "11.0.1"));
  ASSERT_TRUE(RegSetValue(kEmulationKey, "", ""));
  DecideStartup(folder + "Corvane");
  EXPECT_EQ(RegGetValue(kEmulationKey, "Corvane").value_or(kNone), "11001");
}

}  // namespace
