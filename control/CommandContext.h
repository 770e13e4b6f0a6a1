// What a command handler works with: a view of the parts of the control that
// serve the page (control/ControlParts.h, CommandView), never the control
// itself. The control hands one to every command.
#pragma once

class CEventTarget;
class CCurrentDevice;
class CPtzQueue;
class CParamManager;
struct AsyncQuery;
class CTimeline;
class CParamRemoteTest;
class CParamRemoteUpgrade;
struct PlaybackState;
class CRecordSearch;
class CDownloadQueue;
class CParamVideoSlot;
class CPlayBackDlg;
class CPreViewDlg;

struct CommandContext {
  // Where the page's events go: the sessions a command opens subscribe it,
  // and later answers are posted to its window.
  CEventTarget* target = nullptr;
  // The device the parameter requests go to (session/CurrentDevice.h).
  CCurrentDevice* currentDevice = nullptr;
  CPtzQueue* ptz = nullptr;                      // null after the teardown
  CParamManager* params = nullptr;               // null after the teardown
  AsyncQuery* asyncQuery = nullptr;              // the asynchronous JSON query, if one runs
  PlaybackState* playback = nullptr;             // the playback layout's settings
  CRecordSearch* recordSearch = nullptr;         // null after the teardown
  CDownloadQueue* downloads = nullptr;           // null after the teardown
  CTimeline* timeline = nullptr;                 // null after the teardown
  CParamRemoteTest* remoteTest = nullptr;        // null after the teardown
  CParamRemoteUpgrade* remoteUpgrade = nullptr;  // null after the teardown
  CParamVideoSlot* regionEditor = nullptr;       // null after the teardown
  CPlayBackDlg* playbackDlg = nullptr;           // null after the teardown
  CPreViewDlg* preview = nullptr;                // the live-view grid; null after the teardown
};
