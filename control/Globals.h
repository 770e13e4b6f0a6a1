// Process-wide state of the control library.
#pragma once
#include <map>

#include "platform/Text.h"

class CKxVideoCtrl;

// Live controls by key. Touched only on the user-interface thread.
extern std::map<unsigned, CKxVideoCtrl*> g_mapLiveCtrls;
extern unsigned g_nNextCtrlKey;

extern CString g_strModuleName;  // the library's base file name followed by ".OCX"
extern CString g_strModuleDir;   // the library's folder, ending in a separator
extern CString g_strClientName;  // the edition name
// The user's settings from KxUserCfg.ini are one value: Settings() in
// control/UserConfig.h.
