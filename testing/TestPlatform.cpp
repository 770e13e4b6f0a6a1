#include "testing/TestPlatform.h"

#include <filesystem>

#include "control/Globals.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/MessageQueue.h"
#include "platform/Registry.h"
#include "testing/ClockSteps.h"
#include "testing/PageHarness.h"

TestPlatform::Saved::Saved() {
  // The control library registers itself, and points the registry and the
  // settings folder at the process's test folder, once per process: before
  // noting them, so that they are not put back to what they were before it.
  EnsureControlLibrary();
  registryFile = SetRegistryFileForTesting("");
  SetRegistryFileForTesting(registryFile);
  drives = Fs::SetTable(DriveTable{});  // the drive member sets its own next
  dialogs = SetDialogProvider(nullptr);
  shell = SetShellHandler(nullptr);
  codePage = GetAnsiCodePage();
  firstDayOfWeek = SetUserFirstDayOfWeek(std::nullopt);
  clock = SetClock(nullptr);
  settings = Settings();
  edition = g_strClientName;
  settingsFolder = SetUserConfigFolder(CString());
}

TestPlatform::Saved::~Saved() {
  SetRegistryFileForTesting(registryFile);
  if (drives) Fs::SetTable(*drives);
  else Fs::ResetTable();
  SetDialogProvider(dialogs);
  SetShellHandler(shell);
  ClearShellRequests();
  SetAnsiCodePage(codePage);
  SetUserFirstDayOfWeek(firstDayOfWeek);
  SetClock(clock);
  Settings() = settings;
  g_strClientName = edition;
  SetUserConfigFolder(settingsFolder);
}

TestPlatform::TestPlatform() {
  std::filesystem::create_directories(SettingsFolder() + "/cfg");
  SetUserConfigFolder(CString::FromUtf8(SettingsFolder() + "/"));
  Settings() = UserSettings{};
  g_strClientName = CString();
  SetDialogProvider(dialogs);
  ClearShellRequests();
  SetAnsiCodePage("UTF-8");
  SetClock(clock);
}

void TestPlatform::SetDrives(const std::vector<Drive>& drives, const std::string& windowsDir) {
  DriveTable table;
  for (const auto& [letter, kind] : drives) {
    std::string host = drive.root + "/drives/" + letter;
    std::filesystem::create_directories(host);
    table.drives.push_back({letter, host, kind});
  }
  table.windowsDir = windowsDir;
  Fs::SetTable(table);
}

int TestPlatform::AdvanceTime(std::chrono::milliseconds by) { return AdvanceClockAndPump(*clock, by); }

bool TestPlatform::AdvanceUntil(const std::function<bool()>& done, std::chrono::milliseconds step,
                                std::chrono::milliseconds guard) {
  return clocksteps::AdvanceUntil(*clock, done, step, guard);
}
