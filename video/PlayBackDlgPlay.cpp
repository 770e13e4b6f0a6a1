// The playback manager's playback: starting and stopping panes, on their own
// or locked to one synchronous master player, speeds, the played time,
// seeking, proportion, zoom, fisheye, pane channels and title times.
//
// Indexes from the page are checked before anything changes: a command
// naming a pane that does not exist does nothing and gives no answer.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "session/DeviceSessionMap.h"
#include "platform/Paint.h"
#include "video/BasicVideoDlg.h"
#include "video/PlayBackDlg.h"
#include "video/RecordTypes.h"
#include "video/RecordWords.h"

namespace {

// Returns a reference, so the empty name has to be static to outlive the call.
const std::string& PaneNameAt(const PaneNames& list, size_t i) {
  static const std::string none;
  return i < list.names.size() ? list.names[i] : none;
}

}  // namespace

// An empty list passes, so a command that lists no panes succeeds with an empty result.
bool CPlayBackDlg::PanesExist(const std::vector<int>& panes) const {
  return std::all_of(panes.begin(), panes.end(), [&](int k) { return k >= 0 && k < PaneCount(); });
}

// Works in two passes. The first only checks the pane indexes and their channels, so a refusal
// leaves state, master and panes untouched; the second starts the panes one by one and collects a
// code for each. A pane that fails to start does not stop the others, and the overall code stays
// 0.
std::optional<Json::Value> CPlayBackDlg::StartPlayback(const PlaybackStart& start,
                                                       const std::vector<int>& paneChannels) {
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  answer["Data"] = "null";
  if (m_hSyncPlayer) return answer;  // a synchronous playback runs: it keeps its panes
  for (int u : start.panes) {
    // The channel list may be shorter than the set of panes, so the index is checked against both
    // before it is used.
    if (u < 0 || u >= PaneCount() || static_cast<size_t>(u) >= paneChannels.size()) return std::nullopt;
    if (paneChannels[static_cast<size_t>(u)] < 0) return std::nullopt;
  }
  m_state.nCurDeviceId = start.deviceId;
  CDeviceSessionMap* sessions = GetDeviceSessionMap();
  // An unknown device gives a null session, which counts as one that does not pass the index
  // unchanged.
  CDeviceSession* session = sessions ? sessions->Find(start.deviceId) : nullptr;
  const std::int32_t recordType =
      RecordTypeFor(start.mode, start.recType, session != nullptr && PassesIndexUnchanged(*session));
  if (start.synchronous) {
    // Without a master there is no group to start: nothing starts.
    const KxPlayer master = KxPlayCreatePlayInstance(KXPLAY_SYNC_MASTER);
    // Returning here leaves m_bSynchronous as it was, since the flag is set only once a master
    // exists.
    if (!master) {
      answer["Code"] = 3;
      return answer;
    }
    m_hSyncPlayer = master;
    KxPlaySetCallbackMessage(master, m_hWnd, WM_PLAYER_MESSAGE, this);
  }
  // A separate start clears the flag too, which sends later speed, time and seek commands to the
  // single panes.
  m_bSynchronous = start.synchronous ? 1 : 0;
  const std::uint32_t date = DateWord(start.begin), time = TimeWord(start.begin);
  Json::Value data(Json::arrayValue);
  for (int u : start.panes) {
    CBasicVideoDlg& pane = *Pane(u);
    const int channel = paneChannels[static_cast<size_t>(u)];
    Json::Value entry(Json::objectValue);
    entry["Channel"] = channel;
    // A channel beyond the list of flags counts as not wireless: with two flags, channel 5 reads
    // nothing. The cast is sound because negative channels were refused above.
    pane.SetWirelessChannel(static_cast<size_t>(channel) < m_arrWireless.size() &&
                            m_arrWireless[static_cast<size_t>(channel)]);
    entry["Code"] = pane.StartPlayback(m_bSynchronous, m_state.nCurDeviceId, static_cast<std::uint8_t>(channel),
                                       recordType, static_cast<std::uint8_t>(m_state.nStreamType), start.playType,
                                       start.mdAttribute, date, time);
    // Only a pane with a player can follow the master's clock.
    if (m_hSyncPlayer && pane.Player()) KxPlayAddSyncPlayInstance(m_hSyncPlayer, pane.Player());
    // The ratio from the layout was read before any pane existed, so it reaches the pane here.
    m_host.ApplyRatio(pane);
    data.append(std::move(entry));
  }
  // The master starts last, when each pane that got a player has joined it, so that the group
  // begins together.
  if (m_hSyncPlayer) KxPlayStartPlay(m_hSyncPlayer);
  answer["Data"] = std::move(data);
  return answer;
}

std::optional<Json::Value> CPlayBackDlg::StopPlayback(const std::optional<std::vector<int>>& panes) {
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  // Tested before the list is looked at, because a synchronous group stops whole even when the
  // list is missing or names a wrong pane.
  if (m_bSynchronous) {
    StopAllPlayback();
    // StopAllPlayback clears the master's handle but not this flag, so it is cleared here.
    m_bSynchronous = 0;
    answer["Data"] = "null";
    return answer;
  }
  if (!panes || !PanesExist(*panes)) return std::nullopt;
  Json::Value data(Json::arrayValue);
  for (int k : *panes) {
    Pane(k)->StopPlayback();
    Json::Value entry(Json::objectValue);
    entry["Channel"] = k;
    // The pane's stop gives no result that is used, so each listed pane reports 0, even one that
    // was not playing.
    entry["Code"] = 0;
    data.append(std::move(entry));
  }
  answer["Data"] = std::move(data);
  return answer;
}

void CPlayBackDlg::StopAllPlayback() {
  if ((PaneCount() == 0)) return;
  // The master goes before the panes, so it no longer drives players that are about to stop.
  if (m_hSyncPlayer) {
    // After these the master posts nothing more.
    KxPlayStopPlay(m_hSyncPlayer);
    KxPlayDestroyPlayInstance(m_hSyncPlayer);
    // StartPlayback takes a nonzero handle for a running group, so the handle has to be cleared
    // for the next start.
    m_hSyncPlayer = 0;
  }
  for (auto& pane : m_host.Panes()) pane->StopPlayback();
}

bool CPlayBackDlg::SetPlayMode(const std::vector<int>& modes, const std::vector<int>& panes) {
  if (!PanesExist(panes)) return false;
  if (!m_bSynchronous) {
    // Checked before the loop so that a short list changes no pane: three panes with two modes is
    // refused whole. Surplus modes are ignored.
    if (modes.size() < panes.size()) return false;
    for (size_t i = 0; i < panes.size(); ++i) Pane(panes[i])->SetPlayMode(static_cast<std::uint8_t>(modes[i]));
    return true;
  }
  // The flag can outlast the master after StopAllPlayback; there is then nothing to set, and the
  // command still counts as done.
  if (!m_hSyncPlayer) return true;
  if (modes.empty()) return false;
  const std::uint8_t mode = static_cast<std::uint8_t>(modes[0]);
  for (int k : panes) Pane(k)->SetPlayMode(mode);
  KxPlaySetPlayMode(m_hSyncPlayer, mode, 0);
  return true;
}

// The pane has to exist even in a synchronous playback, although the time then comes from the
// master. The three time values are written only when the code is 0.
bool CPlayBackDlg::GetPlayTime(int pane, int& code, int& hours, int& minutes, int& seconds) {
  CBasicVideoDlg* p = Pane(pane);
  if (!p) return false;
  const KxPlayer player = m_bSynchronous ? m_hSyncPlayer : p->Player();
  const std::int64_t played = player ? KxPlayGetCurPlayedTime(player) : 0;
  // A missing player and a player without a played time yet share code 3.
  if (played <= 0) {
    code = 3;
    return true;
  }
  // Rounds millionths to the nearest second: 1499999 gives 1 and 1500000 gives 2. A played time of
  // 3661500000 becomes 3662 seconds, answered as 01:01:02.
  const std::time_t t = static_cast<std::time_t>((played + 500000) / 1000000);
  std::tm utc{};
  gmtime_r(&t, &utc);
  code = 0;
  hours = utc.tm_hour;
  minutes = utc.tm_min;
  seconds = utc.tm_sec;
  return true;
}

bool CPlayBackDlg::SeekPlayback(const RecordTime& time, int pane) {
  const std::uint32_t date = DateWord(time), clock = TimeWord(time);
  // In a synchronous playback every pane seeks to the same moment and the pane index is not looked
  // at, so even a bad one succeeds.
  if (m_bSynchronous) {
    for (auto& p : m_host.Panes()) p->SeekPlayback(FALSE, date, clock);
    return true;
  }
  CBasicVideoDlg* p = Pane(pane);
  if (!p) return false;
  p->SeekPlayback(FALSE, date, clock);
  return true;
}

void CPlayBackDlg::SetRatioType(int ratio) { m_host.SetRatio(static_cast<std::uint8_t>(ratio), 0, PaneCount()); }

void CPlayBackDlg::ToggleDigitalZoomAll() { m_host.ToggleZoomAll(PaneCount()); }

// The mode is kept on the pane as well as set on its player, but only when there is a player;
// without one the pane is left unchanged.
std::optional<int> CPlayBackDlg::SetFishEyeMode(int pane, int mode) {
  CBasicVideoDlg* p = Pane(pane);
  if (!p) return std::nullopt;
  const KxPlayer player = p->Player();
  if (!player) return 3;
  p->SetFisheyeMode(mode);
  KxPlayFishSetMode(player, mode);
  return 0;
}

bool CPlayBackDlg::SetWindowChannels(const std::vector<int>& channels) {
  for (size_t i = 0; i < 4; ++i) {
    CBasicVideoDlg* p = Pane(static_cast<int>(i));
    if (!p) return false;
    // A short list is filled up with channel 0: {5, 6} gives the four panes 5, 6, 0 and 0.
    p->SetPlaybackChannel(i < channels.size() ? channels[i] : 0);
    if (p->HasWindow()) InvalidateRect(p->m_hWnd, nullptr, TRUE);
  }
  return true;
}

bool CPlayBackDlg::SetTimelineDate(const std::array<int, 6>& date, int pane) {
  CBasicVideoDlg* p = Pane(pane);
  if (!p) return false;
  // Large enough for any six ints: at most 11 characters each, five separators and the terminator
  // make 72.
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date[0], date[1], date[2], date[3], date[4],
                date[5]);
  // The text is plain ASCII, so copying it character by character is a correct conversion to
  // UTF-16.
  p->SetTitleText(std::u16string(text, text + std::char_traits<char>::length(text)));
  return true;
}

std::optional<Json::Value> CPlayBackDlg::CapturePictures(const PaneNames& list) {
  if (!PanesExist(list.panes)) return std::nullopt;
  Json::Value data(Json::arrayValue);
  for (size_t i = 0; i < list.panes.size(); ++i) {
    Json::Value entry(Json::objectValue);
    Pane(list.panes[i])->CapturePicture(PaneNameAt(list, i), entry);
    data.append(std::move(entry));
  }
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  // The folder is read from the entries before the next line moves them away.
  answer["Path"] = FolderOfFirstDone(data);
  answer["Data"] = std::move(data);
  return answer;
}

std::optional<Json::Value> CPlayBackDlg::SetLocalRecord(bool record, const PaneNames& list, bool devFlag) {
  if (!PanesExist(list.panes)) return std::nullopt;
  Json::Value data(Json::arrayValue);
  for (size_t i = 0; i < list.panes.size(); ++i) {
    CBasicVideoDlg& pane = *Pane(list.panes[i]);
    Json::Value entry(Json::objectValue);
    // The name and the flag matter only when a recording starts; stopping just fills in the entry.
    if (record) pane.StartLocalRecord(PaneNameAt(list, i), devFlag ? 1 : 0, entry);
    else pane.StopLocalRecord(entry);
    data.append(std::move(entry));
  }
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  // Only a stop answers with a folder, taken from the entries before they are moved.
  if (!record) answer["Path"] = FolderOfFirstDone(data);
  answer["Data"] = std::move(data);
  return answer;
}
