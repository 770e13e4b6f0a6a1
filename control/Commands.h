// Every command handler, by family: one file each. The table
// (CommandTable.cpp) says which "MainType" each serves and what it reads.
#pragma once
#include "control/CommandTable.h"

// Lifetime (KxVideoCtrl.cpp)
CString OnCmdTearDown(CommandContext& ctx, const CommandArgs& args);  // 4

// Sessions (CmdSession.cpp)
CString OnCmdLogin(CommandContext& ctx, const CommandArgs& args);              // 3
CString OnCmdLogout(CommandContext& ctx, const CommandArgs& args);             // 46
CString OnCmdStartSavePassword(CommandContext& ctx, const CommandArgs& args);  // 112
CString OnCmdAlarmParamSub(CommandContext& ctx, const CommandArgs& args);      // 136
CString OnCmdP2pReconnect(CommandContext& ctx, const CommandArgs& args);       // 150
CString OnCmdSetAlarmReport(CommandContext& ctx, const CommandArgs& args);     // 151

// The edition and the user's settings (CmdSettings.cpp, UserStore.cpp)
CString OnCmdSetClientInfo(CommandContext& ctx, const CommandArgs& args);    // 1
CString OnCmdGetUserConfig(CommandContext& ctx, const CommandArgs& args);    // 18, 19
CString OnCmdBrowseFolder(CommandContext& ctx, const CommandArgs& args);     // 18, 20
CString OnCmdWriteUserConfig(CommandContext& ctx, const CommandArgs& args);  // 18, 21
CString OnCmdUserStore(CommandContext& ctx, const CommandArgs& args);        // 149

// Local information and the shell (CmdLocalInfo.cpp)
CString OnCmdShowPicture(CommandContext& ctx, const CommandArgs& args);        // 25, 26
CString OnCmdShowFolder(CommandContext& ctx, const CommandArgs& args);         // 25, 27
CString OnCmdGetVersion(CommandContext& ctx, const CommandArgs& args);         // 28
CString OnCmdGetFirstDayOfWeek(CommandContext& ctx, const CommandArgs& args);  // 31

// Two-way talk (CmdTalk.cpp)
CString OnCmdAudio(CommandContext& ctx, const CommandArgs& args);  // 101

// PTZ (CmdPtz.cpp)
CString OnCmdPtz(CommandContext& ctx, const CommandArgs& args);  // 30

// Parameters (CmdParam.cpp)
CString OnCmdParamRequest(CommandContext& ctx, const CommandArgs& args);  // 33
CString OnCmdParamSetSync(CommandContext& ctx, const CommandArgs& args);  // 106

// Small device commands (CmdDeviceUtility.cpp)
CString OnCmdSimpleCmdPreset(CommandContext& ctx, const CommandArgs& args);      // 105
CString OnCmdSimpleCmd(CommandContext& ctx, const CommandArgs& args);            // 125
CString OnCmdVerifyPassword(CommandContext& ctx, const CommandArgs& args);       // 127
CString OnCmdGetDdnsNames(CommandContext& ctx, const CommandArgs& args);         // 128, 129
CString OnCmdGetDdnsDomains(CommandContext& ctx, const CommandArgs& args);       // 128, 130
CString OnCmdAsyncQueryParamJson(CommandContext& ctx, const CommandArgs& args);  // 138

// Files (CmdParamFiles.cpp, CmdLocalFiles.cpp, CmdExcel.cpp)
CString OnCmdChooseParamFolder(CommandContext& ctx, const CommandArgs& args);  // 54, 55
CString OnCmdChooseParamFile(CommandContext& ctx, const CommandArgs& args);    // 54, 56
CString OnCmdWriteParamFiles(CommandContext& ctx, const CommandArgs& args);    // 139, 140
CString OnCmdReadParamFile(CommandContext& ctx, const CommandArgs& args);      // 139, 141
CString OnCmdWriteTextFile(CommandContext& ctx, const CommandArgs& args);      // 139, 764
CString OnCmdSaveImage(CommandContext& ctx, const CommandArgs& args);          // 145
CString OnCmdReadFile(CommandContext& ctx, const CommandArgs& args);           // 147, 148
CString OnCmdExportExcel(CommandContext& ctx, const CommandArgs& args);        // 109

// Upgrade, remote tests and cloud provisioning (CmdUpgrade.cpp, CmdCloud.cpp)
CString OnCmdSelectUpgradeFile(CommandContext& ctx, const CommandArgs& args);     // 36, 37 and 120
CString OnCmdStartUpgrade(CommandContext& ctx, const CommandArgs& args);          // 36, 38
CString OnCmdStopUpgrade(CommandContext& ctx, const CommandArgs& args);           // 36, 39
CString OnCmdReadCloudCredentials(CommandContext& ctx, const CommandArgs& args);  // 36, 121
CString OnCmdSendCloudProvision(CommandContext& ctx, const CommandArgs& args);    // 36, 122
CString OnCmdRemoteTest(CommandContext& ctx, const CommandArgs& args);            // 41
// The region editor (CmdRegionEditor.cpp)
// The editor's part of the view switch (32) and of the layout command (62/69).
void SwitchRegionView(CommandContext& ctx, const CommandArgs& args);
void KeepEditorLayout(CommandContext& ctx, const Json::Value& paramVideo);
CString OnCmdSetSupportFull(CommandContext& ctx, const CommandArgs& args);  // 132
// The playback view (CmdPlayback.cpp)
struct DownloadSettings;
CString OnCmdRecordByDay(CommandContext& ctx, const CommandArgs& args);    // 75, 13
CString OnCmdRecordByMonth(CommandContext& ctx, const CommandArgs& args);  // 75, 14
CString OnCmdStartDownload(CommandContext& ctx, const CommandArgs& args);  // 75, 87
CString OnCmdStopDownload(CommandContext& ctx, const CommandArgs& args);   // 75, 88
CString OnCmdSearchByTime(CommandContext& ctx, const CommandArgs& args);   // 75, 153
// The manager's part of the layout command and of the view switch.
void InitPlaybackLayout(CommandContext& ctx, const Json::Value& playback);
void ShowPlaybackView(CommandContext& ctx, bool show);
CString OnCmdInitLayout(CommandContext& ctx, const CommandArgs& args);  // 62
CString OnCmdSwitchView(CommandContext& ctx, const CommandArgs& args);  // 32
// The naming settings of downloads: the edition and the user's settings now.
DownloadSettings CurrentDownloadSettings();

// The live-view grid (CmdPreview.cpp; its rows are there)
void InitPreviewLayout(CommandContext& ctx, const Json::Value& preview);  // the grid's part of 62/69
void ShowPreviewView(CommandContext& ctx, bool show);                     // the grid's part of 32
