// Keeps the edition and the settings globals as a test found them: tests
// that send "MainType" 1 or 18 change them for the whole process.
#pragma once
#include "control/Globals.h"

struct SettingsGuard {
  CString strings[4] = {g_strClientName, g_strRecPath, g_strCapPath, g_strDownPath};
  int numbers[4] = {g_nRecFileType, g_nSwitchTime, g_nPlayBackRatio, g_nCapFileType};
  ~SettingsGuard() {
    g_strClientName = strings[0];
    g_strRecPath = strings[1];
    g_strCapPath = strings[2];
    g_strDownPath = strings[3];
    g_nRecFileType = numbers[0];
    g_nSwitchTime = numbers[1];
    g_nPlayBackRatio = numbers[2];
    g_nCapFileType = numbers[3];
  }
};
