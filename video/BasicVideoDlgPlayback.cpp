// Recorded playback in a pane: the player of kind 1, the record-play request,
// flow control of the data, speeds on the player and on the device, and the
// two ways of seeking.
#include <ctime>

#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "platform/Paint.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneRegistry.h"
#include "video/RecordWords.h"

namespace {

// How speed changes reach the device: 0 not at all, 1 or 2 by the device's
// own play control. Byte 282 of the device information.
constexpr std::size_t kPlaybackControlByte = 282;
int PlaybackControlKind(int deviceId) {
  CDeviceSession* session = FindDeviceSession(deviceId);
  return session ? session->DeviceInfoCopy()[kPlaybackControlByte] : 0;
}

bool SpeedStep(int mode) { return mode == 1 || (mode >= 16 && mode <= 20); }

// The device play-control code of a play mode (16 to 19 are the speed steps).
int DeviceCode(int kind, int mode, bool fendra, bool synchronous) {
  if (mode < 16 || mode > 19) return 0;
  static constexpr int kKind1[] = {0, 1, 1, 0};
  static constexpr int kKind2[] = {1, 2, 4, 5};
  static constexpr int kFendra[] = {1, 2, 3, 4};
  if (kind == 1) return kKind1[mode - 16];
  if (kind != 2) return 0;
  if (!fendra) return kKind2[mode - 16];
  return synchronous ? 0 : kFendra[mode - 16];
}

// The play-control code a restarted playback asks for.
std::uint8_t RestartCode(int kind, int mode) {
  if (kind == 1) return mode >= 17 && mode <= 19 ? 1 : 0;
  if (kind != 2) return 0;
  switch (mode) {
    case 17:
      return 2;
    case 18:
      return 4;
    case 19:
      return 5;
    case 50:
    case 51:
      return 20;
    case 52:
      return 21;
    case 53:
      return 22;
    case 54:
      return 23;
    default:
      return 0;
  }
}

// The player's value for a play mode.
int PlayerValue(int kind, int mode, bool deviceControl) {
  if (kind == 1) return deviceControl ? 1000 : 0;
  if (kind != 2) return 0;
  switch (mode) {
    case 16:
      return 1000;
    case 17:
      return 2000;
    case 18:
      return 4000;
    case 19:
      return 5000;
    default:
      return 0;
  }
}

}  // namespace

int CBasicVideoDlg::StartPlayback(BOOL synchronous, int deviceId, std::uint8_t channel, std::int32_t recordType,
                                  std::uint8_t streamType, int fisheye, int mdAttribute, std::uint32_t date,
                                  std::uint32_t time) {
  if (m_stream.player) return 0;
  m_stream.deviceId = deviceId;
  CDeviceSession* session = FindDeviceSession(deviceId);
  if (!session) return 3;
  m_stream.synchronous = synchronous;
  const KxPlayer player = KxPlayCreatePlayInstance(KXPLAY_RECORDED);
  if (!player) return 3;
  m_stream.player = player;
  void* context = RouteContext(m_route);
  KxPlaySetCallbackMessage(player, m_hWnd, WM_PLAYER_MESSAGE, context);
  if (fisheye) {
    KxPlayFishSetMode(player, m_stream.fisheyeMode);
    m_stream.fisheyeOn = 1;
  }
  KxPlaySetPlayWnd(player, m_showStatic.m_hWnd);
  m_ownOverlay = true;
  PublishOverlay();
  // A synchronous pane's player starts with its group.
  if (!synchronous) KxPlayStartPlay(player);
  KxPlaySetCushionRange(player, 1, 200);
  if (m_look.selected && m_sound.wanted && !m_sound.open) OpenSound(true);
  KxPlaySetPlayVolume_s(player, m_sound.volume);

  RecordPlayParam request{};
  request.Channel = channel;
  request.RecordType = recordType;
  request.Begin = RecordTimeOf(date, time);
  request.End = RecordTimeOf(date, DayEndWord(time));
  request.DataCallback = &CBasicVideoDlg::PlaybackDataCallback;
  request.StatusCallback = &CBasicVideoDlg::PreviewStatusCallback;
  request.User = context;
  request.StreamType = streamType;
  request.PlayControl = 0;
  request.MDAttribute = mdAttribute;
  m_stream.playbackChannel = channel;
  m_playback.date = date;
  m_playback.time = time;
  m_playback.saved = request;
  m_stream.login = session->Login();
  // A failed start still counts as playing; its status codes arrive as events.
  // The start is the player's first move: its frames say they answer it.
  KxNetSeekNumber(KxPlayNextSeek(m_stream.player));
  m_stream.recordPlay = KxNetStartRecordPlayEx(m_stream.login, &request);
  InvalidateRect(m_hWnd, nullptr, TRUE);
  return 0;
}

void CBasicVideoDlg::StopPlayback() {
  if (!m_stream.player) return;
  // A local recording of this pane ends first: its file and its event.
  if (m_recording.recording) {
    Json::Value ignored;
    StopLocalRecord(ignored);
  }
  // After this no data or status callback of the stream runs.
  KxNetStopRecordPlay(&m_stream.recordPlay);
  const KxPlayer player = m_stream.player;
  if (m_sound.open) OpenSound(false);
  KxPlayStopPlay(player);
  KxPlayDestroyPlayInstance(player);
  m_stream.fisheyeOn = 0;
  m_stream.recordPlay = 0;
  m_stream.login = 0;
  m_stream.player = 0;
  m_look.timeText = u"0000-00-00 00:00:00";
  EraseStopped();
  if (m_drawing.digitalZoom) m_drawing.dragRect = RECT{};
}

void CBasicVideoDlg::SetDevicePlayControl(std::uint8_t mode) {
  const int kind = PlaybackControlKind(m_stream.deviceId);
  if (kind == 0) {
    m_playback.devicePlayControl = 0;
    return;
  }
  const BOOL old = m_playback.devicePlayControl;
  const int code = DeviceCode(kind, mode, m_playback.Edition(u"FENDRA"), m_stream.synchronous != 0);
  const BOOL now = code != 0;
  m_playback.devicePlayControl = now;
  if (!m_stream.recordPlay) return;
  if (old && !now) {
    KxNetReqRecordPlayCtrol(m_stream.recordPlay, 0);
    return;
  }
  // Kind 1 switches the device's control on once; kind 2 follows every step.
  if (now && (kind == 2 || !old)) KxNetReqRecordPlayCtrol(m_stream.recordPlay, code);
}

void CBasicVideoDlg::SetPlayMode(std::uint8_t mode) {
  const KxPlayer player = m_stream.player;
  if (!player) return;
  const int kind = PlaybackControlKind(m_stream.deviceId);
  const BOOL clearBuffer = kind == 2 && m_playback.Edition(u"FENDRA") && SpeedStep(m_playback.playMode) &&
                           SpeedStep(mode) && mode < m_playback.playMode;
  const BOOL wasOn = m_playback.devicePlayControl;
  m_playback.playMode = mode;
  SetDevicePlayControl(mode);
  const BOOL isOn = m_playback.devicePlayControl;
  const int value = PlayerValue(kind, mode, isOn != 0);
  if ((wasOn && !isOn) || (kind == 2 && isOn)) {
    // The device restarts from where the picture is, on the begin date.
    const std::int64_t played = KxPlayGetCurPlayedTime(player);
    const std::time_t seconds = static_cast<std::time_t>((played + 500000) / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    if (utc.tm_hour || utc.tm_min || utc.tm_sec)
      SeekPlayback(clearBuffer, m_playback.date, WithClock(m_playback.time, utc.tm_hour, utc.tm_min, utc.tm_sec));
  }
  KxPlaySetPlayMode(player, mode, value);
}

void CBasicVideoDlg::SeekPlayback(BOOL clearBuffer, std::uint32_t date, std::uint32_t time) {
  const KxPlayer player = m_stream.player;
  if (m_playback.Edition(u"VELMORA")) {
    // The restart way: the stream starts again from the new time.
    if (!m_stream.recordPlay || !player) return;
    m_playback.saved.Begin = RecordTimeOf(date, time);
    m_playback.saved.End = RecordTimeOf(date, DayEndWord(time));
    KxNetStopRecordPlay(&m_stream.recordPlay);
    m_stream.recordPlay = 0;
    KxPlayClearFrameBuffer(player);
    KxPlayClearTime(player);
    const int kind = PlaybackControlKind(m_stream.deviceId);
    m_playback.saved.PlayControl = RestartCode(kind, m_playback.playMode);
    CDeviceSession* session = FindDeviceSession(m_stream.deviceId);
    if (!session) return;
    m_stream.login = session->Login();
    // Numbered like any seek: frames of the play given up may still be on
    // their way to the player.
    KxNetSeekNumber(KxPlayNextSeek(player));
    m_stream.recordPlay = KxNetStartRecordPlayEx(m_stream.login, &m_playback.saved);
    return;
  }
  if (!player) return;
  RecordTime pair[2] = {RecordTimeOf(date, time), RecordTimeOf(date, DayEndWord(time))};
  KxPlaySetPlayMode(player, 2, 0);
  // Quick seeks overtake one another on the streams' threads: the number
  // tells the player, and its group, which one a move answers.
  KxNetSeekNumber(KxPlayNextSeek(player));
  KxNetReposRecordData(m_stream.recordPlay, pair);
  KxPlaySetPlayMode(player, 2, 0);
  if (clearBuffer) KxPlayClearFrameBuffer(player);
  KxNetReplayRecordData(m_stream.recordPlay);
}

int CBasicVideoDlg::PlaybackDataCallback(const void* frame, int length, void* user) {
  int result = 1;
  PaneRoutes().Reach(RouteOfContext(user), [&](CBasicVideoDlg& pane) {
    const KxPlayer player = pane.m_stream.player;
    if (player && KxPlayInputNetFrame(player, frame, length) == KXPLAY_BUFFER_FULL) result = 0;
  });
  return result;
}
