// What the record search and the download queue share with the playback
// commands: the settings of the playback layout and of the last commands.
// Held by the control until the playback manager owns it; touched on the
// user-interface thread only.
#pragma once
#include <cstdint>

#include "sdk/KxNet.h"

struct PlaybackState {
  // Panes the day search may fill: the playback layout's count once it
  // exists, until then 16.
  int nPaneCount = 16;
  bool bNewSearch = false;  // "newPlaybackSearch": the new search and download calls
  int nStreamType = 0;      // "pbStreamType"; low 8 bits sent
  int nCurDeviceId = 0;     // "ID" of the last download command
  // Search-by-time downloads ("MainType" 75, SubType 153).
  bool bSearchByTime = false;
  RecordTime tmSearchBegin{};
  RecordTime tmSearchEnd{};
  int nMaxSingleFileSize = 0;
};

// Download states of an item towards the page.
enum DownloadStatus : int {
  DOWNLOAD_IDLE = 101,
  DOWNLOAD_QUEUED = 102,
  DOWNLOAD_RUNNING = 103,
  DOWNLOAD_DONE = 104,
};
