// The live-view commands on the panes: live video, streams, snapshots and
// local recording, ratio, sound, zoom and region drawing, and the per-pane
// settings the page sends. A list that names a pane that does not exist
// answers that entry's failure; any other command naming one is refused
// before it changes anything.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <mutex>

#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "video/BasicVideoDlg.h"
#include "video/PreViewDlg.h"

namespace {

// The name listed for element c of a pane list; "" past the names.
std::string NameAt(const std::vector<std::string>& names, size_t c) { return c < names.size() ? names[c] : ""; }

// Carries no channel. The snapshot and recording lists append one entry per listed pane, so the
// place in the list tells which pane failed.
Json::Value EntryFailure(int code) {
  Json::Value v(Json::objectValue);
  v["Code"] = code;
  return v;
}

// Minutes between recording files; the file's default when unset.
UINT RotationMs(int minutes) {
  // Computed in 64 bits and capped because StartTimer takes an int and turns a negative interval
  // into 100 ms. 5 minutes give 300000, 0 gives 600000, and 35792 minutes (2147520000) are cut to
  // INT_MAX.
  const long long ms = static_cast<long long>(minutes > 0 ? minutes : 10) * 60000;
  return static_cast<UINT>(std::min<long long>(ms, INT_MAX));
}

}  // namespace

// {"Code":0,"Data":[{"Channel":i,"Code":c},...]}: `act` on each pane the list
// names; an element that names none answers 3 with what the page sent.
template <class Act>
GridAnswer CPreViewDlg::PaneEntries(const std::vector<ListedPane>& list, Act act) {
  GridAnswer a = GridAnswer::Code(0);
  a.data = Json::Value(Json::arrayValue);
  for (const ListedPane& listed : list) {
    // Starts out as the failure answer; a real pane then replaces both fields. Entries keep the
    // page's order, and a pane listed twice is acted on twice.
    Json::Value entry(Json::objectValue);
    entry["Channel"] = listed.sent;
    entry["Code"] = 3;
    if (IsPane(listed.index)) {
      entry["Channel"] = listed.index;
      entry["Code"] = act(listed.index, *Pane(listed.index));
    }
    a.data.append(entry);
  }
  return a;
}

GridAnswer CPreViewDlg::OpenLive(const OpenLiveRequest& r) {
  // Code 1 means the request lacks its device or list, 2 that the grid has no panes yet. Past
  // these checks the answer is 0 and failures show in the entries.
  if (!r.deviceId || !r.panes) return GridAnswer::Code(1);
  if (PaneCount() == 0) return GridAnswer::Code(2);
  return PaneEntries(*r.panes, [&](int index, CBasicVideoDlg& pane) {
    const int code = pane.StartLive(static_cast<int>(*r.deviceId), static_cast<int>(r.playType));
    // Passes the grid's current ratio to this one pane after the start, whatever StartLive
    // answered.
    ApplyRatioType(index, m_host.Ratio());
    return code;
  });
}

GridAnswer CPreViewDlg::CloseLive(const std::vector<ListedPane>& panes) {
  return PaneEntries(panes, [&](int, CBasicVideoDlg& pane) {
    const int code = pane.StopLive();
    if (m_bShowLogo) pane.SetStillPicture(1, m_logoPic.c_str());
    return code;
  });
}

GridAnswer CPreViewDlg::SwitchStream(const SwitchStreamRequest& r) {
  if (!r.deviceGiven) return GridAnswer::Text("-1");
  if (!r.panes) return GridAnswer::Text("0");
  // Checks the whole list before the first change, so one bad index leaves the other panes'
  // streams alone.
  if (!AllPanes(*r.panes)) return GridAnswer::Refused();
  // A pane without a type of its own gets 0: panes [2, 5] with types [1] put pane 2 on 1 and pane
  // 5 on 0.
  for (size_t i = 0; i < r.panes->size(); ++i)
    Pane((*r.panes)[i])->ChangeStream(i < r.streamTypes.size() ? r.streamTypes[i] : 0);
  return GridAnswer::Text("0");
}

GridAnswer CPreViewDlg::CapturePictures(const CaptureRequest& r) {
  if (!r.panes) return GridAnswer::Code(1);
  GridAnswer a = GridAnswer::Code(0);
  a.data = Json::Value(Json::arrayValue);
  // One counter runs over panes and names, so a bad index uses up its name and the later names
  // still match their panes.
  for (size_t c = 0; c < r.panes->size(); ++c) {
    const int index = (*r.panes)[c];
    if (!IsPane(index)) a.data.append(EntryFailure(3));
    else a.data.append(CapturePane(*Pane(index), NameAt(r.names, c)));
  }
  a.path = FolderOfFirstDone(a.data);
  return a;
}

GridAnswer CPreViewDlg::SetLocalRecord(const LocalRecordRequest& r) {
  if (!r.record || !r.panes) return GridAnswer::Code(1);
  const bool record = *r.record;
  const int privateHeader = r.privateHeader ? 1 : 0;
  GridAnswer a = GridAnswer::Code(0);
  a.data = Json::Value(Json::arrayValue);
  for (size_t c = 0; c < r.panes->size(); ++c) {
    if (!record) StopTimer(TIMER_RECORD_ROTATE);
    const int index = (*r.panes)[c];
    if (!IsPane(index)) {
      a.data.append(EntryFailure(record ? 3 : 1));
      continue;
    }
    CBasicVideoDlg& pane = *Pane(index);
    if (record) {
      a.data.append(StartPaneRecording(pane, NameAt(r.names, c), privateHeader));
      // The grid has a single rotation timer, so each listed pane sets it anew and the interval
      // counts from the last one. Without m_switchMinutes the 0 selects the default of RotationMs.
      StartTimer(TIMER_RECORD_ROTATE, static_cast<int>(RotationMs(m_switchMinutes ? m_switchMinutes() : 0)));
    } else {
      a.data.append(StopPaneRecordingAnswer(pane));
    }
  }
  // Only a stop names a folder, and it is read from the collected entries, so this has to follow
  // the loop.
  if (!record) a.path = FolderOfFirstDone(a.data);
  return a;
}

GridAnswer CPreViewDlg::SetRatioType(std::optional<int> ratio) {
  if (!ratio) return GridAnswer::Code(1);
  ApplyRatioType(-1, *ratio);
  return GridAnswer::Code(0);
}

// A negative index means the configured panes. The end of the range is exclusive: index 3 gives 3
// to 4, and -1 with 8 configured panes in a grid of 9 gives 0 to 8, which leaves out the pane the
// split added.
void CPreViewDlg::ApplyRatioType(int index, int value) {
  if (index < 0) m_host.SetRatio(value, 0, std::min<int>(m_videoNums, PaneCount()));
  else m_host.SetRatio(value, index, index + 1);
}

GridAnswer CPreViewDlg::SetSound(bool on) {
  const BOOL open = on ? 1 : 0;
  // Goes to the host's whole list, including panes a split change added beyond m_videoNums, unlike
  // the ratio and zoom commands.
  for (auto& pane : m_host.Panes()) pane->SetSoundWanted(open != 0);
  return GridAnswer::Code(0);
}

GridAnswer CPreViewDlg::ToggleDigitalZoomAll() {
  m_host.ToggleZoomAll(std::min<int>(m_videoNums, PaneCount()));
  return GridAnswer::Code(0);
}

GridAnswer CPreViewDlg::SetVolumeAll(unsigned level) {
  const int volume = static_cast<int>(level);
  for (auto& pane : m_host.Panes()) pane->SetVolume(volume);
  // 3 is the normal answer here and not a failure; it is also the default code of GridAnswer.
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::PtzControl(std::optional<unsigned> index, unsigned type, unsigned speed, bool flag) {
  // IsPane is false for an absent index too, so the value may be read after this line.
  if (!IsPane(index)) return GridAnswer::Refused();
  Pane(static_cast<int>(*index))->FishEyeControl(static_cast<int>(type), static_cast<int>(speed), flag ? 1 : 0);
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::SetFishEyeMode(std::optional<unsigned> index, unsigned mode) {
  if (!IsPane(index)) return GridAnswer::Refused();
  CBasicVideoDlg& pane = *Pane(static_cast<int>(*index));
  // Without a player the mode is not stored either, so it does not take effect on a later start.
  if (!pane.Player()) return GridAnswer::Code(3);
  pane.SetFisheyeMode(static_cast<int>(mode));
  // Reads the mode back from the pane, so the player gets what SetFisheyeMode stored and not the
  // raw argument.
  KxPlayFishSetMode(pane.Player(), pane.Stream().fisheyeMode);
  return GridAnswer::Code(0);
}

GridAnswer CPreViewDlg::GetFishEyeState(std::optional<unsigned> index) {
  if (!IsPane(index)) return GridAnswer::Refused();
  std::string state;
  Pane(static_cast<int>(*index))->GetFishEyeState(state);
  return GridAnswer::Text(state);
}

GridAnswer CPreViewDlg::SetCushionRange(unsigned delayTime, unsigned devType) {
  const int depth = static_cast<int>(delayTime);
  const bool one = devType == 4;
  // Type 4 addresses pane 0 alone, which must exist. The other types need no such check: their end
  // is clamped, so 16 channels on 9 panes stop at 9 and an empty grid runs no turn.
  if (one && (PaneCount() == 0)) return GridAnswer::Refused();
  const int end = one ? 1 : std::clamp(m_channelNum, 0, PaneCount());
  for (int i = 0; i < end; ++i) Pane(i)->SetCushionDepth(depth);
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::ToggleRegionDrawAll() {
  m_bRegionDrawAll = !m_bRegionDrawAll;
  const int end = std::min<int>(m_videoNums, PaneCount());
  // Each pane is told to toggle and is not given m_bRegionDrawAll, so a pane's result depends on
  // its own state before.
  for (int i = 0; i < end; ++i) Pane(i)->ToggleRegionDraw();
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::SetAutoConnect(const std::optional<std::vector<std::uint32_t>>& values) {
  if (!values) return GridAnswer::Code(1);
  if (PaneCount() == 0) return GridAnswer::Code(2);
  // The shortest of the three bounds the loop, as i indexes them all: 16 values for 8 stored ones
  // and 9 panes change 8.
  const size_t end = std::min({values->size(), m_autoConn.size(), static_cast<size_t>(PaneCount())});
  for (size_t i = 0; i < end; ++i) {
    // Kept as well as passed on, because NewPane reads it when a split change makes this pane
    // again.
    m_autoConn[i] = (*values)[i];
    Pane(static_cast<int>(i))->SetAutoConnect(static_cast<int>((*values)[i]));
  }
  return GridAnswer::Code(0);
}

GridAnswer CPreViewDlg::SetLoadingPictureFlags(const LoadingFlagsRequest& r) {
  if (!r.panes) return GridAnswer::Code(1);
  if (PaneCount() == 0) return GridAnswer::Code(2);
  if (!AllPanes(*r.panes)) return GridAnswer::Refused();
  // A pane without a flag of its own counts as not shown.
  for (size_t i = 0; i < r.panes->size(); ++i) Pane((*r.panes)[i])->SetLoadingWanted(i < r.shown.size() && r.shown[i]);
  return GridAnswer::Code(0);
}

GridAnswer CPreViewDlg::SetPreviewMode(const PreviewModeRequest& request) {
  CDeviceSessionMap* map = GetDeviceSessionMap();
  CDeviceSession* session = map ? map->Find(static_cast<int>(request.deviceId)) : nullptr;
  if (!session) return GridAnswer::Code(3);
  std::array<std::uint8_t, 32> payload{};
  payload[0] = 32;
  // Each field goes out as one byte, so only its low 8 bits are sent: 257 becomes 1. Bytes not set
  // here stay 0.
  payload[4] = static_cast<std::uint8_t>(request.reqType);
  payload[5] = static_cast<std::uint8_t>(request.previewMode);
  payload[6] = static_cast<std::uint8_t>(request.encodeChannel);
  SimpleCmdParam cmd{336, 0, payload.data(), static_cast<int32_t>(payload.size())};
  KxNetSimpleCmd(session->Login(), &cmd);
  // The same code as for an unknown device, and the result of the call is not looked at, so the
  // page cannot tell the cases apart.
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::SetPreviewRights(const PreviewRightsRequest& r) {
  if (!r.covert || !r.granted) return GridAnswer::Code(1);
  if (PaneCount() == 0) return GridAnswer::Code(2);
  auto word = [](const std::vector<std::uint32_t>& list, int k) {
    return static_cast<size_t>(k) < list.size() ? list[static_cast<size_t>(k)] : 0u;
  };
  const int end = std::min({m_channelNum, 256, PaneCount()});
  for (int i = 0; i < end; ++i) {
    const std::uint32_t bit = 1u << (i % 32);
    // One bit per pane, 32 to a word: pane 37 is bit 5 of word 1. A pane is masked when its covert
    // bit is set or its granted bit is clear. Words past a list's end read as 0, so a short
    // granted list masks the panes it does not reach, while a short covert list masks none.
    const bool masked = (word(*r.covert, i / 32) & bit) != 0 || (word(*r.granted, i / 32) & bit) == 0;
    Pane(i)->SetMasked(masked);
  }
  return GridAnswer::Code(0);
}

GridAnswer CPreViewDlg::ShowContextMenu(const ContextMenuRequest& r) {
  if (!IsPane(r.pane)) return GridAnswer::Refused();
  // The pane reads the streams the device offers as the page sends them.
  Json::Value streams(Json::objectValue);
  // A stream that is not offered gets no key at all, rather than a key with 0.
  if (r.mainstream) streams["Mainstream"] = 1;
  if (r.substream) streams["Substream"] = 1;
  if (r.mobilestream) streams["Mobilestream"] = 1;
  Pane(static_cast<int>(*r.pane))->ShowContextMenu(streams);
  return GridAnswer::Code(3);
}
