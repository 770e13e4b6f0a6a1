// The download queue of the playback view: the page queues record files by
// an index of its own (SubType 87) and stops them all (SubType 88); a timer
// starts the next queued file whenever none runs, one at a time, and the
// library's progress and end codes come back as window messages that become
// events {"MainType":2,"SubType":89,...}.
//
// Each item keeps what the command that queued it said (device, flag,
// channel name, password, time-file settings) and lives at a fixed address,
// since the library reads its file record while it downloads. The library's
// callback carries the item's route: a stopped item's route is closed, so
// its late messages are dropped rather than credited to the next item.
#pragma once
#include <json/json.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Wnd.h"
#include "sdk/KxNet.h"
#include "video/DownloadStart.h"
#include "video/PlaybackState.h"

class CEventTarget;

// What the user's settings and the edition say about names.
struct DownloadSettings {
  std::u16string edition;
  int recFileType = 0;
  std::string downFolder;  // 8-bit
};

// One queue element.
struct RecordFileInfo {
  bool inUse = false;
  int index = 0;
  int channel = 0;
  int status = DOWNLOAD_IDLE;
  int mdAttribute = 0;
  RecordFileEntry file{};
  KxHandle handle = 0;
  DownloadCall call = DownloadCall::ByFile;  // the kind that started it
  std::uintptr_t route = 0;
  // From the command that queued it.
  int deviceId = 0;
  bool devFlag = false;
  std::string chnName;
  std::array<char, 65> password{};  // up to 64 bytes and a terminator
  size_t passwordLength = 0;
  int64_t timeFileTotalSize = 0;
  int timeFileType = 0;
};

// The keys of SubType 87 besides the array.
struct DownloadCommand {
  int deviceId = 0;
  std::string password;  // "downPsw"
  std::string chnName;
  bool devFlag = false;                   // "devFlag" present and not null
  const Json::Value* startArr = nullptr;  // null: absent
};

class CDownloadQueue : public CWnd {
 public:
  static constexpr UINT_PTR TIMER_DOWNLOAD = 600;
  static constexpr int kMaxIndex = 4096;

  CDownloadQueue(PlaybackState& state, CEventTarget* control, std::function<DownloadSettings()> settings);
  ~CDownloadQueue() override;

  void StartDownload(const DownloadCommand& cmd);  // SubType 87
  void StopDownload();                             // SubType 88
  // Teardown: every download stops, nothing more reaches the page.
  void Shutdown();

  // The timer's work, also for tests: starts the first queued item when none runs.
  void OnTimer();
  const RecordFileInfo* Item(int index) const;
  bool Downloading() const { return m_bDownloading; }

  static void DownloadCallback(int code, int value, int unused, void* user);

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void StartNextDownload(int index);
  void StopDownloadItem(int index);
  void SendDownloadStatus(Json::Value data);
  void SendStatus(int index, int status);
  bool EnsureWindow();
  void FreeItem(RecordFileInfo& item);

  PlaybackState& m_state;
  CEventTarget* const m_pParent;
  const std::function<DownloadSettings()> m_settings;
  std::vector<std::unique_ptr<RecordFileInfo>> m_arrDownload;
  UINT_PTR m_nDownloadTimer = 0;
  bool m_bDownloading = false;
  int m_nCurDownload = 0;
};
