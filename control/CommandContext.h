// What a command handler works with: the parts of the control that serve the
// page, never the control itself. The control hands one to every command.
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

struct CommandContext {
  // Where the page's events go: the sessions a command opens subscribe it,
  // and later answers are posted to its window.
  CEventTarget* target = nullptr;
  // The device the parameter requests go to (session/CurrentDevice.h).
  CCurrentDevice* currentDevice = nullptr;
  CPtzQueue* ptz = nullptr;          // null after the teardown
  CParamManager* params = nullptr;   // null after the teardown
  AsyncQuery* asyncQuery = nullptr;  // the asynchronous JSON query, if one runs
  // The live-view grid and the playback manager join here as they land.
  // Until then the control owns the record search and the download queue.
  PlaybackState* playback = nullptr;
  CRecordSearch* recordSearch = nullptr;         // null after the teardown
  CDownloadQueue* downloads = nullptr;           // null after the teardown
  CTimeline* timeline = nullptr;                 // null after the teardown
  CParamRemoteTest* remoteTest = nullptr;        // null after the teardown
  CParamRemoteUpgrade* remoteUpgrade = nullptr;  // null after the teardown
  CParamVideoSlot* regionEditor = nullptr;       // null after the teardown
};
