/*
 * Runs one pane's live stream from start to stop and turns what the libraries report into events
 * for the control window. StartLive creates a player, points it at the picture surface and starts
 * a preview whose callbacks carry the pane's route; frames then go from PreviewDataCallback
 * straight into the player. Status codes go through SendEvent to the control window and, while a
 * loading picture is wanted, are also posted back to the pane, so the surface is changed on the
 * window's thread. Player messages arrive as window messages in OnPlayerMessage. StopLive and the
 * destructor share StopStreamAndPlayer, whose order of steps matters. A non-zero m_stream.player
 * marks the pane as playing throughout.
 */
#include "video/BasicVideoDlg.h"

#include <cstring>

#include "common/Base64.h"
#include "common/TextConv.h"
#include "platform/Picture.h"
#include "platform/Resource.h"
#include "platform/GdiObjects.h"
#include "platform/Paint.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "session/EventTarget.h"
#include "video/PaneRegistry.h"
#include "video/PictureFromBase64.h"
#include "video/PirPictures.h"

namespace {

// The command every preview start is followed by.
constexpr std::uint32_t kPreviewCmdMain = 890, kPreviewCmdSub = 610;

}  // namespace

// The Size and Paint entries call handlers with decoded arguments or none; the handlers under
// Message take the raw WPARAM and LPARAM.
const MessageMap CBasicVideoDlg::kMessages{&CWnd::kMessages,
                                           {
                                               on::Message(WM_PLAYER_MESSAGE, &CBasicVideoDlg::OnPlayerMessage),
                                               on::Message(WM_PANE_STATUS, &CBasicVideoDlg::OnPaneStatus),
                                               on::Message(WM_ERASEBKGND, &CBasicVideoDlg::OnEraseBkgnd),
                                               on::Size(&CBasicVideoDlg::OnSize),
                                               on::Paint(&CBasicVideoDlg::OnPaint),
                                               on::Message(WM_SETCURSOR, &CBasicVideoDlg::OnSetCursor),
                                               on::Message(WM_LBUTTONDOWN, &CBasicVideoDlg::OnLButtonDown),
                                               on::Message(WM_MOUSEMOVE, &CBasicVideoDlg::OnMouseMove),
                                               on::Message(WM_LBUTTONUP, &CBasicVideoDlg::OnLButtonUp),
                                               on::Message(WM_LBUTTONDBLCLK, &CBasicVideoDlg::OnLButtonDblClk),
                                               on::Message(WM_RBUTTONUP, &CBasicVideoDlg::OnRButtonUp),
                                               on::Message(WM_RBUTTONDBLCLK, &CBasicVideoDlg::OnRButtonDblClk),
                                               on::Message(WM_MOUSEWHEEL, &CBasicVideoDlg::OnMouseWheel),
                                           }};

CBasicVideoDlg::CBasicVideoDlg() : m_route(PaneRoutes().Open(this)) {}

CBasicVideoDlg::~CBasicVideoDlg() {
  // Owners stop the stream first; a pane deleted while playing stops it
  // itself rather than leave a player and a preview running.
  if (m_stream.player) StopStreamAndPlayer();
  // Closed before the windows and bitmaps go, so a late callback finds no route instead of a
  // half-destroyed pane.
  PaneRoutes().Close(m_route);
  m_showStatic.DestroyWindow();
  DestroyWindow();
  for (HBITMAP picture : {m_pirArmed, m_pirAlarm})
    if (picture) DeleteObject(picture);
}

BOOL CBasicVideoDlg::Create(HWND parent, const RECT& rect, bool visible) {
  WindowParams params;
  params.parent = parent;
  params.rect = rect;
  params.visible = visible;
  params.className = "KxVideoPane";
  if (!CreatePlatform(params)) return FALSE;
  // A failure here leaves the pane's own window in place; the destructor destroys it.
  if (!m_showStatic.Create(m_hWnd, RECT{0, 0, 0, 0})) return FALSE;
  HINSTANCE module = GetModuleHandleW(u"KxVideo");
  // Loaded only when still null, so another Create does not lose the bitmaps already held, which
  // the destructor deletes.
  if (!m_pirArmed) m_pirArmed = LoadBitmapW(module, IDB_PIR_ARMED);
  if (!m_pirAlarm) m_pirAlarm = LoadBitmapW(module, IDB_PIR_ALARM);
  RECT client{};
  GetClientRect(&client);
  // The surface was made with an empty rectangle, and Layout ignores a size message that comes
  // before the surface exists, so the first placement is made here.
  Layout(RectWidth(client), RectHeight(client));
  return TRUE;
}

int CBasicVideoDlg::StartLive(int deviceId, int fisheye) {
  if (m_stream.player) return 0;
  // Stored before the session is looked up, so a start that returns 3 has already changed the
  // pane's device.
  m_stream.deviceId = deviceId;
  CDeviceSession* session = FindDeviceSession(deviceId);
  if (!session) return 3;
  const KxPlayer player = KxPlayCreatePlayInstance(KXPLAY_LIVE);
  if (!player) return 3;
  // Set before the preview starts, because PreviewDataCallback feeds whatever player it finds here
  // and may run as soon as KxNetStartPreview is called.
  m_stream.player = player;
  void* context = RouteContext(m_route);
  // The argument only switches fisheye on; the mode itself comes from m_stream.fisheyeMode.
  if (fisheye) {
    KxPlayFishSetMode(player, m_stream.fisheyeMode);
    m_stream.fisheyeOn = 1;
  }
  KxPlaySetCallbackMessage(player, m_hWnd, WM_PLAYER_MESSAGE, context);
  KxPlaySetPlayWnd(player, m_showStatic.m_hWnd);
  if (m_stream.masked) KxPlaySetPlayMode(player, KXPLAY_MODE_MASKED, 0);
  m_ownOverlay = m_look.kind == PANE_KIND_LIVE;
  PublishOverlay();
  KxPlayStartPlay(player);
  // A depth of 200 gives the range 1 to 200, and a depth of 0 gives 0 to 0.
  KxPlaySetCushionRange(player, m_stream.cushionDepth ? 1 : 0, m_stream.cushionDepth);
  // Sound wanted while the pane was idle could not open without a player, so it is opened now if
  // the pane is selected.
  if (m_sound.wanted && m_look.selected && !m_sound.open) OpenSound(true);
  KxPlaySetPlayVolume_s(player, m_sound.volume);

  PreviewParam request{};
  request.Channel = m_look.channel;
  // Only the low byte is sent: a stream type of 257 (0x101) goes out as 1.
  request.StreamType = static_cast<std::uint8_t>(m_stream.streamType & 0xFF);
  request.AutoConnect = m_stream.autoConnect ? 1 : 0;
  request.DataCallback = &CBasicVideoDlg::PreviewDataCallback;
  request.User = context;
  request.StatusCallback = &CBasicVideoDlg::PreviewStatusCallback;
  // The handle the session has now, as it stands; a failed start shows in
  // the status codes.
  m_stream.login = session->Login();
  // The handle is kept as returned, without a check, and StartLive still answers 0.
  m_stream.preview = KxNetStartPreview(m_stream.login, &request);
  SimpleCmdParam cmd{kPreviewCmdMain, kPreviewCmdSub, nullptr, 0};
  KxNetSimpleCmd(m_stream.login, &cmd);

  m_showStatic.m_nPicState = 0;
  KxPlayRenderActualProportion(player, m_stream.actualProportion);
  InvalidateRect(m_hWnd, nullptr, TRUE);
  return 0;
}

int CBasicVideoDlg::StopLive() {
  if (!m_stream.player) return 0;
  // With the session gone the preview and the player still stop: the
  // preview with the login it was started on.
  const bool sessionGone = FindDeviceSession(m_stream.deviceId) == nullptr;
  StopStreamAndPlayer();
  EraseStopped();
  // A rectangle drawn over the old picture means nothing for the next one.
  if (m_drawing.digitalZoom || m_drawing.regionDraw) m_drawing.dragRect = RECT{};
  m_zoom.Reset();
  m_stream.bitRateText = 0;
  return sessionGone ? 3 : 0;
}

// Callers make sure there is a player. The steps go from the sources to the sink: recording,
// preview, recorded stream, sound, player. The handles are cleared last, because the steps before
// still use them.
void CBasicVideoDlg::StopStreamAndPlayer() {
  // A running recording gets its end (file and event) before its player goes.
  if (m_recording.recording) {
    Json::Value ignored;
    StopLocalRecord(ignored);
  }
  // After this no data or status callback of the preview (or of the
  // recorded stream) runs.
  KxNetStopPreview(m_stream.login, &m_stream.preview);
  if (m_stream.recordPlay) KxNetStopRecordPlay(&m_stream.recordPlay);
  m_stream.recordPlay = 0;
  const KxPlayer player = m_stream.player;
  // Needs the player, so it comes before the destroy. It clears only the open flag; m_sound.wanted
  // stays, and the next start can open the sound again.
  if (m_sound.open) OpenSound(false);
  // After this no draw callback runs and nothing more is posted.
  KxPlayStopPlay(player);
  KxPlayDestroyPlayInstance(player);
  m_stream.fisheyeOn = 0;
  m_stream.preview = 0;
  m_stream.login = 0;
  m_stream.player = 0;
}

void CBasicVideoDlg::EraseStopped() {
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
  // The surface is a window of its own: the player's last picture stays in
  // it until it paints.
  if (m_showStatic.HasWindow()) InvalidateRect(m_showStatic.m_hWnd, nullptr, TRUE);
}

void CBasicVideoDlg::ChangeStream(int streamType) {
  if (streamType == m_stream.streamType) return;
  // Kept for an idle pane too, where the next start uses it.
  m_stream.streamType = streamType;
  if (!m_stream.player) return;
  // Read before StopLive, which clears the flag.
  const bool fisheye = m_stream.fisheyeOn != 0;
  StopLive();
  StartLive(m_stream.deviceId, fisheye ? m_stream.fisheyeMode : 0);
}

// Takes the player as it is, so callers check first that there is one.
void CBasicVideoDlg::OpenSound(bool open) {
  m_sound.open = open ? 1 : 0;
  if (open) KxPlayOpenSound(m_stream.player);
  else KxPlayCloseSound(m_stream.player);
}

void CBasicVideoDlg::SetSelected(BOOL selected) {
  m_look.selected = selected;
  if (m_hWnd) {
    // Only the frame ring changes: invalidate its four sides.
    RECT client{};
    GetClientRect(&client);
    const int b = m_look.borderWidth;
    // The sides do not overlap: a 100 by 80 client with a border of 2 gives a top of {0,0,100,2},
    // a bottom of {0,78,100,80}, a left of {0,2,2,78} and a right of {98,2,100,78}. Without a
    // border each is empty and nothing is invalidated.
    const RECT sides[] = {{0, 0, client.right, b},
                          {0, client.bottom - b, client.right, client.bottom},
                          {0, b, b, client.bottom - b},
                          {client.right - b, b, client.right, client.bottom - b}};
    for (const RECT& side : sides)
      if (RectWidth(side) > 0 && RectHeight(side) > 0) InvalidateRect(m_hWnd, &side, TRUE);
  }
  if (!m_stream.player) return;
  if (selected && m_sound.wanted) {
    if (!m_sound.open) OpenSound(true);
  } else if (m_sound.open) {
    OpenSound(false);
  }
}

void CBasicVideoDlg::SendEvent(int subType, const Json::Value& data) {
  Json::Value event(Json::objectValue);
  // Other kinds, such as PANE_KIND_REGION, send their events without a MainType.
  if (m_look.kind == PANE_KIND_LIVE) event["MainType"] = 1;
  else if (m_look.kind == PANE_KIND_PLAYBACK) event["MainType"] = 2;
  event["SubType"] = subType;
  // Data that is no object is replaced by an empty one, and the pane's channel overwrites a
  // "Channel" the caller put in.
  Json::Value copy = data.isObject() ? data : Json::Value(Json::objectValue);
  copy["Channel"] = m_look.channel;
  event["Data"] = std::move(copy);
  PostJsonTextToControl(m_look.eventWindow, PrepareJsonEvent(event).text);
  // Posted for every event, mouse events included; OnPaneStatus acts on two codes and ignores the
  // rest. Posting keeps a network thread away from the surface.
  if (m_loading.wanted) PostMessageW(m_hWnd, WM_PANE_STATUS, static_cast<WPARAM>(subType), 0);
}

int CBasicVideoDlg::SetStillPicture(int state, const char* base64) {
  // The state changes whatever the picture turns out to be. A null text therefore sets only the
  // state and answers 1, while an empty or unreadable one answers 0.
  m_showStatic.m_nPicState = state;
  if (!base64) return 1;
  if (!*base64) return 0;
  // A text that is no picture keeps the picture shown before.
  HBITMAP picture = LoadPictureFromBase64(std::strlen(base64), base64);
  if (!picture) return 0;
  m_showStatic.SetPicture(picture);
  m_showStatic.m_bKeepProportion = 1;
  m_showStatic.m_nPaint = 1;
  if (m_showStatic.m_hWnd) InvalidateRect(m_showStatic.m_hWnd, nullptr, TRUE);
  return 1;
}

LRESULT CBasicVideoDlg::OnPaneStatus(WPARAM code, LPARAM) {
  if (code == KXNET_PREVIEW_CONNECTING) {
    SetStillPicture(1, m_loading.picture.c_str());
    m_loading.shown = 1;
  } else if (code == KXNET_PREVIEW_STREAMING) {
    m_showStatic.m_nPicState = 0;
    m_loading.shown = 0;
  }
  return 0;
}

LRESULT CBasicVideoDlg::OnPlayerMessage(WPARAM code, LPARAM) {
  // Handled ahead of the session check, since a recording that failed must be ended even when the
  // device is gone or logged out.
  if (code == KXPLAY_MSG_RECORD_DISK_FULL || code == KXPLAY_MSG_RECORD_FAILED) {
    OnRecordWriteFailed(code == KXPLAY_MSG_RECORD_DISK_FULL ? KXPLAY_RECORD_DISK_FULL : KXPLAY_RECORD_WRITE_FAILED);
    return 0;
  }
  CDeviceSession* session = FindDeviceSession(m_stream.deviceId);
  if (!session || session->Login() == 0) return 0;
  switch (code) {
    case KXPLAY_MSG_WANT_DATA:
      // Asks a recorded stream for more; live streams push by themselves.
      if (m_stream.recordPlay) KxNetReqRecordData(m_stream.recordPlay);
      break;
    case KXPLAY_MSG_END:
      // A pane in synchronous playback does not report its own end.
      if (!m_stream.synchronous) SendEvent(11, Json::Value(Json::objectValue));
      break;
    case KXPLAY_MSG_UNDECODABLE:
      SendEvent(50004, Json::Value(Json::objectValue));
      break;
    default:
      break;
  }
  return 0;
}

void CBasicVideoDlg::OnSize(UINT, int cx, int cy) {
  Layout(cx, cy);
  if (m_stream.player) RelayoutOsd();
}

void CBasicVideoDlg::Layout(int cx, int cy) {
  if (!m_showStatic.HasWindow()) return;
  const int b = m_look.borderWidth;
  // With a 320 by 240 pane, a border of 2 and a title of 20, the surface becomes {2,22,318,238}.
  RECT r{b, b, cx - b, cy - b};
  if (m_look.titleShown) r.top = m_look.titleHeight + b;
  // A pane smaller than its frame gets a surface of no size, not a negative one: a width of 2 with
  // a border of 2 gives left 2 and right 0, raised to 2.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  m_showStatic.MoveWindow(r);
  // The overlay was recorded for the old size: the player leaves it out
  // until this one arrives.
  PublishOverlay();
}

int CBasicVideoDlg::PreviewDataCallback(const void* frame, int length, void* user) {
  // Remains the answer when the route is closed and the frame reaches no pane.
  int result = 0;
  PaneRoutes().Reach(RouteOfContext(user),
                     [&](CBasicVideoDlg& pane) { result = KxPlayInputNetFrame(pane.m_stream.player, frame, length); });
  return result;
}

// Runs on a network thread. The status code becomes the event's SubType unchanged.
void CBasicVideoDlg::PreviewStatusCallback(int32_t status, void* user) {
  PaneRoutes().Reach(RouteOfContext(user),
                     [&](CBasicVideoDlg& pane) { pane.SendEvent(status, Json::Value(Json::objectValue)); });
}
