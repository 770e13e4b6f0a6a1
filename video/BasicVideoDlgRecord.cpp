// The pane's local recording and snapshots: names under the user's folders,
// the player's recording and picture calls, the answers and the events.
#include "common/Files.h"
#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "video/BasicVideoDlg.h"
#include "video/DownloadStart.h"
#include "video/LocalRecordNames.h"

namespace {

// Pane event of a local recording starting (1) or stopping (0).
constexpr int kRecordEvent = 50002;

// Callers add further keys to this object. Here 0 means done, 3 a start, stop or capture that
// failed, and 1 that there was nothing to stop or no player to capture from.
Json::Value Code(int code) {
  Json::Value v(Json::objectValue);
  v["Code"] = code;
  return v;
}

// The page's word for why a recording ended early or kept nothing.
const char* EndReason(uint32_t end) {
  switch (end) {
    case KXPLAY_RECORD_DISK_FULL:
      return "DiskFull";
    case KXPLAY_RECORD_WRITE_FAILED:
      return "WriteFailed";
    case KXPLAY_RECORD_NO_PICTURE:
      return "NoPicture";
    default:
      return nullptr;
  }
}

}  // namespace

// One-based number for file names: channel 0 gives 1. A playback pane counts from the channel
// being played, not the pane's own, and a playback channel of -1 gives 0.
long long CBasicVideoDlg::ChannelNumber() const {
  return m_look.kind == PANE_KIND_PLAYBACK ? m_stream.playbackChannel + 1LL : m_look.channel + 1LL;
}

// Settings are read afresh on each call, so a changed folder or file type applies from the next
// file on. On false no folder has been made and the name must not be used.
bool CBasicVideoDlg::NameFor(CDeviceSession& session, const std::string& channelName, bool snapshot,
                             LocalRecordName& name) {
  const LocalRecordSettings settings = CurrentLocalRecordSettings();
  const DeviceInfo info = session.DeviceInfoCopy();
  LocalRecordNaming n;
  n.device = RecordDevice{settings.edition, settings.recFileType, session.DeviceKind(), info};
  n.folder = snapshot ? settings.capPath : settings.recPath;
  n.paneKind = m_look.kind;
  n.number = ChannelNumber();
  n.wireless = m_recording.wirelessChannel != 0;
  n.ipFolder = session.IpFolder();
  n.channelName = channelName;
  n.time = LocalTimeNow();
  n.capFileType = settings.capFileType;
  name = snapshot ? MakeSnapshotName(n) : MakeLocalRecordName(n);
  if (!name.ok) return false;
  CreateDirectoryPath(name.ansiPath);
  return true;
}

void CBasicVideoDlg::StartLocalRecord(const std::string& channelName, int devFlag, Json::Value& result) {
  const KxPlayer player = m_stream.player;
  CDeviceSession* session = player ? FindDeviceSession(m_stream.deviceId) : nullptr;
  if (!session) {
    result = Code(3);
    return;
  }
  result = Code(0);
  result["Channel"] = m_look.channel;
  // One writer per player: a second start answers for the running one.
  if (m_recording.recording) return;
  LocalRecordName name;
  if (!NameFor(*session, channelName, false, name)) {
    result = Code(3);
    return;
  }
  // Set before the player starts, because OnRecordWriteFailed ignores reports while this flag is
  // 0. Clearing endReported keeps an earlier recording's failure from silencing this one's events.
  m_recording.recording = 1;
  m_recording.endReported = 0;
  m_recording.recordPath = name.utf8Path;
  int started;
  if (name.privateFormat && devFlag) {
    // The request holds only pointers into backInfo and name, so both must live until the player
    // call returns.
    const auto backInfo = MakeBackInfo(ChannelNumber(), true, session->DeviceInfoCopy());
    LocalRecordParam request{};
    request.Path = name.utf8Path.c_str();
    request.BackInfo = backInfo.data();
    started = KxPlayStartlocalrecordFileEx(player, &request);
  } else {
    started = KxPlayStartlocalrecord(player, name.utf8Path.c_str(), CurrentLocalRecordSettings().recFileType, 1);
  }
  // Only -1 counts as failure. The flag is taken back, so a later stop answers 1 and a new start
  // is possible.
  if (started == -1) {
    m_recording.recording = 0;
    result = Code(3);
    return;
  }
  if (m_look.kind == PANE_KIND_LIVE) {
    Json::Value data(Json::objectValue);
    data["Record"] = 1;
    SendEvent(kRecordEvent, data);
  }
}

// Needs the player still alive, which is why StopPlayback calls this before destroying it.
void CBasicVideoDlg::StopLocalRecord(Json::Value& result) {
  const KxPlayer player = m_stream.player;
  if (!player || !m_recording.recording) {
    result = Code(1);
    return;
  }
  // Zeroed so that bytes the player leaves alone read as 0. The end reason is the little-endian
  // word at offset 4.
  unsigned char info[16] = {};
  int value = 0;
  const bool kept = KxPlayStoplocalrecord(player, info, &value) == 0;
  const char* reason = EndReason(le::U32(info, sizeof info, 4));
  // Cleared whether or not a file was kept, so a second stop answers 1.
  m_recording.recording = 0;
  result = Code(kept ? 0 : 3);
  result["Channel"] = m_look.channel;
  if (kept) result["Url"] = m_recording.recordPath;
  // A reason can accompany a kept file: a disk that filled up midway may give Code 0 with both Url
  // and Reason.
  if (reason) result["Reason"] = reason;
  // After OnRecordWriteFailed has sent its event, the stop sends no second one; the answer in
  // result still carries the outcome.
  if (m_look.kind == PANE_KIND_LIVE && !m_recording.noRecordEvent && !m_recording.endReported) {
    Json::Value data(Json::objectValue);
    data["Record"] = 0;
    if (!kept && reason) data["Reason"] = reason;
    SendEvent(kRecordEvent, data);
  }
  m_recording.endReported = 0;
}

// Writing stopped for good: the page hears it now, not at its stop, which
// then answers for the file that was kept (or that none was).
void CBasicVideoDlg::OnRecordWriteFailed(int reason) {
  if (!m_recording.recording || m_recording.endReported) return;
  // The recording flag stays set, so StopLocalRecord still reaches the player and closes the
  // recording.
  m_recording.endReported = 1;
  Json::Value data(Json::objectValue);
  data["Record"] = 0;
  data["Reason"] = EndReason(static_cast<uint32_t>(reason));
  SendEvent(kRecordEvent, data);
}

void CBasicVideoDlg::CapturePicture(const std::string& channelName, Json::Value& result) {
  const KxPlayer player = m_stream.player;
  if (!player) {
    result = Code(1);
    return;
  }
  CDeviceSession* session = FindDeviceSession(m_stream.deviceId);
  LocalRecordName name;
  // The order matters: the session is tested before it is dereferenced, and the path is used only
  // once NameFor has filled it.
  if (!session || !NameFor(*session, channelName, true, name) ||
      KxPlayCapturePicture(player, name.utf8Path.c_str()) != 0) {
    result = Code(3);
    return;
  }
  result = Code(0);
  result["Url"] = name.utf8Path;
}
