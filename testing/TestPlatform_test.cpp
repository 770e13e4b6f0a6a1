// The test platform leaves every seam as it found it, whatever the test did
// to each in between.
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"

#include <gtest/gtest.h>

#include "control/Globals.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/Registry.h"

namespace {

// Asks through GetLocaleInfoW, as a caller of the platform would, so an override shows up here as
// well as the host's own value.
std::string FirstDayOfWeek() {
  char16_t buffer[8] = {};
  int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buffer, 8);
  return n > 0 ? Utf8FromUtf16(buffer) : "<none>";
}

// The Windows folder, then each drive in table order, as in "Q:\Win;Q=/tmp/kx-outer-q". The
// drive's kind is not part of the text.
std::string Drives() {
  DriveTable t = Fs::Table();
  std::string text = t.windowsDir;
  for (const auto& d : t.drives) text += std::string(";") + d.letter + "=" + d.hostFolder;
  return text;
}

// What every seam answers now, as one line per seam.
std::vector<std::string> Seams() {
  // Seams without a readable value are probed: the dialog provider by its address, the shell
  // handler by the outcome of a real request. The clock line can be compared later only because
  // the outer clock is a TestClock, which stands still.
  return {
      "registry " + RegistryFilePath(),
      "drives " + Drives(),
      "dialogs " + std::to_string(reinterpret_cast<std::uintptr_t>(&Dialogs())),
      "shell handler " +
          std::to_string(ShellExecuteSucceeded(ShellExecuteW(nullptr, u"open", u"C:\\y", {}, nullptr, 1))),
      "code page " + GetAnsiCodePage(),
      "first day " + FirstDayOfWeek(),
      "clock " + std::to_string(Now().time_since_epoch().count()),
      "settings " + Settings().strRecPath.Utf8() + "|" + Settings().strCapPath.Utf8() + "|" +
          Settings().strDownPath.Utf8() + "|" + std::to_string(Settings().nRecFileType) +
          std::to_string(Settings().nSwitchTime) + std::to_string(Settings().nPlayBackRatio) +
          std::to_string(Settings().nCapFileType),
      "edition " + g_strClientName.Utf8(),
      "settings folder " + UserConfigFolder().Utf8(),
  };
}

// Gives each seam an outer value, notes them all, lets a TestPlatform come and go around further
// changes, and compares. The setters hand back what they replace, which is kept to restore the
// process at the end.
TEST(TestPlatform, PutsEverySeamBackAsItWas) {
  // The once-per-process set-up first, as another test of the process would
  // have done: it points the registry and settings folder at the process's
  // own folder, which is not what this test checks.
  EnsureControlLibrary();
  // A process whose seams all hold something unusual.
  auto outerClock = std::make_shared<TestClock>();
  // An hour ahead, so that its reading differs from that of the fresh TestClock the platform
  // brings.
  outerClock->Advance(std::chrono::hours(1));
  auto outerDialogs = std::make_shared<ScriptedDialogs>();
  std::string registry = SetRegistryFileForTesting("/tmp/kx-outer-registry.json");
  DriveTable outerDrives;
  outerDrives.drives = {{'Q', "/tmp/kx-outer-q", DriveKind::Removable}};
  outerDrives.windowsDir = "Q:\\Win";
  auto drives = Fs::SetTable(outerDrives);
  auto dialogs = SetDialogProvider(outerDialogs);
  auto shell = SetShellHandler([](const ShellRequest&) { return false; });
  ASSERT_TRUE(SetAnsiCodePage("WINDOWS-1252"));
  auto firstDay = SetUserFirstDayOfWeek(u"3");
  auto clock = SetClock(outerClock);
  UserSettings settings = Settings();
  // Four different digits, since Seams() prints them joined: two swapped values would show.
  Settings() = UserSettings{u"R:\\rec", u"R:\\cap", u"R:\\down", 1, 2, 3, 4};
  CString edition = g_strClientName;
  g_strClientName = u"TORVA";
  CString folder = SetUserConfigFolder(u"/tmp/kx-outer-module/");

  // Taken after the last outer change and before the platform exists; this is the state its
  // destructor has to bring back.
  const std::vector<std::string> before = Seams();
  {
    TestPlatform platform;
    // Quiet and private while it lives.
    EXPECT_EQ(&Dialogs(), platform.dialogs.get());
    // The outer table knows only Q:, so a C: path can resolve to this folder only through the
    // platform's own table.
    EXPECT_EQ(Fs::HostPath("C:\\a"), platform.drive.OnC("a"));
    EXPECT_EQ(GetAnsiCodePage(), "UTF-8");
    // The platform clears the override, so the outer "3" gives way to the host's setting.
    EXPECT_EQ(FirstDayOfWeek(), Utf8FromUtf16(HostFirstDayOfWeek()));
    EXPECT_EQ(Now(), platform.clock->Now());
    EXPECT_EQ(Settings().strRecPath.Utf8(), "");
    EXPECT_EQ(Settings().nSwitchTime, 0);
    EXPECT_TRUE(g_strClientName.IsEmpty());
    EXPECT_EQ(UserConfigFile().Utf8(), platform.SettingsFile());
    EXPECT_TRUE(ShellRequests().empty());
    // The registry file is the seam left as found: Saved sets an empty name only to learn the
    // current one, then puts it back.
    EXPECT_EQ(RegistryFilePath(), "/tmp/kx-outer-registry.json");
    // The test changes everything again.
    SetRegistryFileForTesting("/tmp/kx-inner-registry.json");
    platform.SetDrives({{'D', DriveKind::Fixed}}, "D:\\W");
    SetDialogProvider(nullptr);
    SetShellHandler(nullptr);
    SetAnsiCodePage("GBK");
    SetUserFirstDayOfWeek(u"5");
    // Moves the platform's clock while it is still installed. The outer clock must not move with
    // it, or the clock line differs afterwards.
    platform.AdvanceTime(std::chrono::seconds(3));
    SetClock(nullptr);
    Settings().nSwitchTime = 30;
    g_strClientName = u"YUX";
    SetUserConfigFolder(u"/tmp/elsewhere/");
    // Leaves a request behind, so that the check for an emptied record has something to catch.
    ShellExecuteW(nullptr, u"open", u"C:\\z", {}, nullptr, SW_SHOWNORMAL);
  }
  // Checked before Seams() runs again, because its shell probe makes a request of its own.
  EXPECT_TRUE(ShellRequests().empty()) << "the shell record is emptied";
  EXPECT_EQ(Seams(), before);

  SetRegistryFileForTesting(registry);
  // No earlier table means there is none to set again, so the table is reset instead.
  if (drives) Fs::SetTable(*drives);
  else Fs::ResetTable();
  SetDialogProvider(dialogs);
  SetShellHandler(shell);
  ClearShellRequests();
  // SetAnsiCodePage answers whether it succeeded, not which page it replaced, so UTF-8 is set
  // outright.
  SetAnsiCodePage("UTF-8");
  SetUserFirstDayOfWeek(firstDay);
  SetClock(clock);
  Settings() = settings;
  g_strClientName = edition;
  SetUserConfigFolder(folder);
}

}  // namespace
