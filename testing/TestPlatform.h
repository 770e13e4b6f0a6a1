// Every test seam in one object. Made at the start of a test, it notes each
// seam as it finds it and gives the test a private, quiet platform; when it
// goes, every seam is put back, whatever the test changed in between:
//
//   seam                  while it lives                         put back
//   drive table           drive C: on a temporary folder         yes
//   settings folder       <temporary>/module/ (KxUserCfg.ini)    yes
//   user settings         Settings() all empty, no edition       yes
//   dialogs               `dialogs`: scripted, cancels unless    yes
//                         told otherwise, records what is asked
//   shell                 record emptied, no handler             yes, record emptied
//   code page             UTF-8                                  yes
//   first day of week     the host's locale                      yes
//   clock                 `clock`: stands still until moved      yes
//   registry file         as found, with the control library     yes
//                         registered in it (EnsureControlLibrary)
//
// Tests change a seam through the platform's own calls (Fs::SetTable,
// SetAnsiCodePage, SetUserFirstDayOfWeek, SetShellHandler, ...) or the
// helpers below.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/UserConfig.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Fs.h"
#include "platform/Shell.h"
#include "testing/FileDrive.h"

class TestPlatform {
  // First member: made before the drive, put back after it is gone.
  struct Saved {
    Saved();
    ~Saved();
    std::string registryFile;
    std::optional<DriveTable> drives;
    std::shared_ptr<DialogProvider> dialogs;
    ShellHandler shell;
    std::string codePage;
    std::optional<std::u16string> firstDayOfWeek;
    std::shared_ptr<Clock> clock;
    UserSettings settings;
    CString edition;
    CString settingsFolder;
  } m_saved;

 public:
  TestPlatform();
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  FileDrive drive;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();

  // The settings folder and its two files, as host paths.
  std::string SettingsFolder() const { return drive.root + "/module"; }
  std::string SettingsFile() const { return SettingsFolder() + "/KxUserCfg.ini"; }
  std::string ExeSettingsFile() const { return SettingsFolder() + "/cfg/execfg.ini"; }

  // Maps these drive letters onto folders under <temporary>/drives/ (made
  // here), with the given Windows folder.
  struct Drive {
    char letter;
    DriveKind kind;
  };
  void SetDrives(const std::vector<Drive>& drives, const std::string& windowsDir = "C:\\Windows");
  // Moves the clock, firing this thread's timers at their times on the way.
  int AdvanceTime(std::chrono::milliseconds by);
  // Lets time pass on the clock while this thread pumps, until `done` holds
  // (testing/ClockSteps.h): for what the clock paces, such as live and
  // recorded video. False when `done` did not come within `guard` of real
  // time.
  bool AdvanceUntil(const std::function<bool()>& done, std::chrono::milliseconds step = std::chrono::milliseconds(20),
                    std::chrono::milliseconds guard = std::chrono::seconds(60));
};
