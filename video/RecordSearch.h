// The record search of the playback view: month searches (which days hold
// recordings) and day searches (the files of several channels at once,
// which also decide the channel each playback pane shows). The network
// library answers on its own thread; the answers become events for the page.
//
// The library's callbacks carry route numbers, never this object: the month
// route lives as long as the object, and each day search opens a route of
// its own and closes the one before, so answers of an older search, or any
// answer after Cancel, are dropped.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "sdk/KxNet.h"
#include "video/PlaybackState.h"

class CEventTarget;

struct MonthSearch {
  int deviceId = 0;
  int64_t recordType = 0;  // index form
  int streamType = 0;
  int mdAttribute = 0;
  RecordTime begin{};  // year and month used
  RecordTime end{};    // year, month and day used
};

struct DaySearch {
  int deviceId = 0;
  int mode = 0;  // "RecMode": 1 the mask form
  int64_t recordType = 0;
  int mdAttribute = 0;
  RecordTime begin{};
  RecordTime end{};
  std::vector<int> channels;  // "chnArr", at most one per pane
};

class CRecordSearch {
 public:
  CRecordSearch(PlaybackState& state, CEventTarget* control);
  ~CRecordSearch();
  CRecordSearch(const CRecordSearch&) = delete;
  CRecordSearch& operator=(const CRecordSearch&) = delete;

  // SubType 14: 3 when no session has the DeviceID, else 0.
  int QueryRecordByMonth(const MonthSearch& ask);
  // SubType 13. Channels beyond the panes must have been refused before.
  void QueryRecordByDay(const DaySearch& ask);
  // Answers that come after it returns are dropped.
  void Cancel();

  // Per pane, the device channel of the last day search; -1 for none.
  std::vector<int> PaneChannels() const;

  static void QueryMonthCallback(const RecordMonthAnswer* answer, void* user);
  static void QueryDayCallback(const RecordFileEntry* file, void* user);
  static void QueryDayFailCallback(int unused, void* user);

 private:
  void SendDayQuery(const DaySearch& ask, int channel, std::uintptr_t route);
  void OnDayAnswer(const RecordFileEntry* file);
  void OnDayFail();

  PlaybackState& m_state;
  CEventTarget* const m_pParent;
  std::uintptr_t m_monthRoute = 0;
  std::uintptr_t m_dayRoute = 0;  // the running day search's

  // The day search being collected; its callbacks fill it on the library's thread.
  mutable std::mutex m_mutex;
  Json::Value m_jsDayResult{Json::arrayValue};
  uint8_t m_nDayAsked = 0;
  uint8_t m_nDayAnswered = 0;
  std::vector<int> m_arrPaneChannel;
};
