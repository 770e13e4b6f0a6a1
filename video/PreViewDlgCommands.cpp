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

#include "common/JsonRead.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "video/BasicVideoDlg.h"
#include "video/PreViewDlg.h"

namespace {

// Element c of "chnNameArr", as received; empty when it is no text.
std::string NameAt(const Json::Value& data, Json::ArrayIndex c) {
  return ListedName(JsonMember(data, "chnNameArr"), c);
}

Json::Value EntryFailure(int code) {
  Json::Value v(Json::objectValue);
  v["Code"] = code;
  return v;
}

// Minutes between recording files; the file's default when unset.
UINT RotationMs(int minutes) {
  const long long ms = static_cast<long long>(minutes > 0 ? minutes : 10) * 60000;
  return static_cast<UINT>(std::min<long long>(ms, INT_MAX));
}

}  // namespace

// {"Code":0,"Data":[{"Channel":i,"Code":c},...]}: `act` on each pane the list
// names; an element that names none answers 3.
template <class Act>
GridAnswer CPreViewDlg::PaneEntries(const Json::Value& list, Act act) {
  GridAnswer a = GridAnswer::Code(0);
  a.data = Json::Value(Json::arrayValue);
  if (!list.isArray()) return a;
  for (const Json::Value& v : list) {
    Json::Value entry(Json::objectValue);
    entry["Channel"] = v;
    entry["Code"] = 3;
    if (IsPane(v)) {
      const int index = static_cast<int>(*JsonAsUInt32(v));
      entry["Channel"] = index;
      entry["Code"] = act(index, *Pane(index));
    }
    a.data.append(entry);
  }
  return a;
}

GridAnswer CPreViewDlg::OpenLive(const Json::Value& data) {
  const auto id = JsonAsUInt32(JsonMember(data, "ID"));
  const Json::Value& list = JsonMember(data, "chnArr");
  if (!id || !list.isArray()) return GridAnswer::Code(1);
  if (PaneCount() == 0) return GridAnswer::Code(2);
  const int playType = static_cast<int>(JsonUInt(data, "PlayType"));
  return PaneEntries(list, [&](int index, CBasicVideoDlg& pane) {
    const int code = pane.StartLive(static_cast<int>(*id), playType);
    ApplyRatioType(index, m_host.Ratio());
    return code;
  });
}

GridAnswer CPreViewDlg::CloseLive(const Json::Value& data) {
  return PaneEntries(JsonMember(data, "chnArr"), [&](int, CBasicVideoDlg& pane) {
    const int code = pane.StopLive();
    if (m_bShowLogo) pane.SetStillPicture(1, m_logoPic.c_str());
    return code;
  });
}

GridAnswer CPreViewDlg::SwitchStream(const Json::Value& data) {
  if (!JsonHas(data, "ID")) return GridAnswer::Text("-1");
  const Json::Value& list = JsonMember(data, "chnArr");
  const Json::Value& types = JsonMember(data, "StreamTypeArr");
  if (!list.isArray()) return GridAnswer::Text("0");
  if (!AllPanes(list)) return GridAnswer::Refused();
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const int type = types.isArray() && i < types.size() ? static_cast<int>(JsonAsUInt32(types[i]).value_or(0)) : 0;
    Pane(static_cast<int>(*JsonAsUInt32(list[i])))->ChangeStream(type);
  }
  return GridAnswer::Text("0");
}

GridAnswer CPreViewDlg::CapturePictures(const Json::Value& data) {
  const Json::Value& list = JsonMember(data, "chArr");
  if (!list.isArray()) return GridAnswer::Code(1);
  GridAnswer a = GridAnswer::Code(0);
  a.data = Json::Value(Json::arrayValue);
  for (Json::ArrayIndex c = 0; c < list.size(); ++c) {
    if (!IsPane(list[c])) a.data.append(EntryFailure(3));
    else a.data.append(CapturePane(*Pane(static_cast<int>(*JsonAsUInt32(list[c]))), NameAt(data, c)));
  }
  a.path = FolderOfFirstDone(a.data);
  return a;
}

GridAnswer CPreViewDlg::SetLocalRecord(const Json::Value& data) {
  const auto record = JsonAsBool(JsonMember(data, "Record"));
  const Json::Value& list = JsonMember(data, "chArr");
  if (!record || !list.isArray()) return GridAnswer::Code(1);
  const int privateHeader = JsonHas(data, "devFlag") ? 1 : 0;
  GridAnswer a = GridAnswer::Code(0);
  a.data = Json::Value(Json::arrayValue);
  for (Json::ArrayIndex c = 0; c < list.size(); ++c) {
    if (!*record) StopTimer(TIMER_RECORD_ROTATE);
    if (!IsPane(list[c])) {
      a.data.append(EntryFailure(*record ? 3 : 1));
      continue;
    }
    CBasicVideoDlg& pane = *Pane(static_cast<int>(*JsonAsUInt32(list[c])));
    if (*record) {
      a.data.append(StartPaneRecording(pane, NameAt(data, c), privateHeader));
      StartTimer(TIMER_RECORD_ROTATE, static_cast<int>(RotationMs(m_switchMinutes ? m_switchMinutes() : 0)));
    } else {
      a.data.append(StopPaneRecordingAnswer(pane));
    }
  }
  if (!*record) a.path = FolderOfFirstDone(a.data);
  return a;
}

GridAnswer CPreViewDlg::SetRatioType(std::optional<int> ratio) {
  if (!ratio) return GridAnswer::Code(1);
  ApplyRatioType(-1, *ratio);
  return GridAnswer::Code(0);
}

void CPreViewDlg::ApplyRatioType(int index, int value) {
  if (index < 0) m_host.SetRatio(value, 0, std::min<int>(m_videoNums, PaneCount()));
  else m_host.SetRatio(value, index, index + 1);
}

GridAnswer CPreViewDlg::SetSound(bool on) {
  const BOOL open = on ? 1 : 0;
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
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::PtzControl(std::optional<unsigned> index, unsigned type, unsigned speed, bool flag) {
  if (!IsPane(index)) return GridAnswer::Refused();
  Pane(static_cast<int>(*index))->FishEyeControl(static_cast<int>(type), static_cast<int>(speed), flag ? 1 : 0);
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::SetFishEyeMode(std::optional<unsigned> index, unsigned mode) {
  if (!IsPane(index)) return GridAnswer::Refused();
  CBasicVideoDlg& pane = *Pane(static_cast<int>(*index));
  if (!pane.Player()) return GridAnswer::Code(3);
  pane.SetFisheyeMode(static_cast<int>(mode));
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
  if (one && (PaneCount() == 0)) return GridAnswer::Refused();
  const int end = one ? 1 : std::clamp(m_channelNum, 0, PaneCount());
  for (int i = 0; i < end; ++i) Pane(i)->SetCushionDepth(depth);
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::ToggleRegionDrawAll() {
  m_bRegionDrawAll = !m_bRegionDrawAll;
  const int end = std::min<int>(m_videoNums, PaneCount());
  for (int i = 0; i < end; ++i) Pane(i)->ToggleRegionDraw();
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::SetAutoConnect(const Json::Value& data) {
  const Json::Value& list = JsonMember(data, "arrAutoConn");
  if (!list.isArray()) return GridAnswer::Code(1);
  if (PaneCount() == 0) return GridAnswer::Code(2);
  const size_t end = std::min({static_cast<size_t>(list.size()), m_autoConn.size(), static_cast<size_t>(PaneCount())});
  for (size_t i = 0; i < end; ++i) {
    const std::uint32_t value = JsonAsUInt32Floor(list[static_cast<Json::ArrayIndex>(i)]).value_or(0);
    m_autoConn[i] = value;
    Pane(static_cast<int>(i))->SetAutoConnect(static_cast<int>(value));
  }
  return GridAnswer::Code(0);
}

GridAnswer CPreViewDlg::SetLoadingPictureFlags(const Json::Value& data) {
  const Json::Value& list = JsonMember(data, "chnArr");
  if (!list.isArray()) return GridAnswer::Code(1);
  if (PaneCount() == 0) return GridAnswer::Code(2);
  if (!AllPanes(list)) return GridAnswer::Refused();
  const Json::Value& show = JsonMember(data, "showArr");
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    CBasicVideoDlg& pane = *Pane(static_cast<int>(*JsonAsUInt32(list[i])));
    const bool flag = show.isArray() && i < show.size() && JsonAsBool(show[i]).value_or(false);
    pane.SetLoadingWanted(flag);
  }
  return GridAnswer::Code(0);
}

GridAnswer CPreViewDlg::SetPreviewMode(const PreviewModeRequest& request) {
  CDeviceSessionMap* map = GetDeviceSessionMap();
  CDeviceSession* session = map ? map->Find(static_cast<int>(request.deviceId)) : nullptr;
  if (!session) return GridAnswer::Code(3);
  std::array<std::uint8_t, 32> payload{};
  payload[0] = 32;
  payload[4] = static_cast<std::uint8_t>(request.reqType);
  payload[5] = static_cast<std::uint8_t>(request.previewMode);
  payload[6] = static_cast<std::uint8_t>(request.encodeChannel);
  SimpleCmdParam cmd{336, 0, payload.data(), static_cast<int32_t>(payload.size())};
  KxNetSimpleCmd(session->Login(), &cmd);
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::SetPreviewRights(const Json::Value& data) {
  const Json::Value& covert = JsonMember(data, "curCovert");
  const Json::Value& right = JsonMember(data, "curPreRight");
  if (covert.isNull() || right.isNull()) return GridAnswer::Code(1);
  if (PaneCount() == 0) return GridAnswer::Code(2);
  auto word = [](const Json::Value& list, int k) {
    return list.isArray() && static_cast<Json::ArrayIndex>(k) < list.size()
               ? JsonAsUInt32Floor(list[static_cast<Json::ArrayIndex>(k)]).value_or(0)
               : 0u;
  };
  const int end = std::min({m_channelNum, 256, PaneCount()});
  for (int i = 0; i < end; ++i) {
    const std::uint32_t bit = 1u << (i % 32);
    const bool masked = (word(covert, i / 32) & bit) != 0 || (word(right, i / 32) & bit) == 0;
    Pane(i)->SetMasked(masked);
  }
  return GridAnswer::Code(0);
}

GridAnswer CPreViewDlg::ShowContextMenu(const Json::Value& data) {
  if (!IsPane(JsonMember(data, "Channel"))) return GridAnswer::Refused();
  Pane(static_cast<int>(JsonUInt(data, "Channel")))->ShowContextMenu(data);
  return GridAnswer::Code(3);
}
