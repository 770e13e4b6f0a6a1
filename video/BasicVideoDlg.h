// The video pane: one child window showing one video stream, with its
// picture surface (CShowStaic) inside a frame and an optional title strip.
// Owners (the pane host of each view) create it on the heap, give it its
// look, create its window and delete it; everything else they change goes
// through the methods below, and they read its state through the const views.
//
// Threads. Everything runs on the owner's user-interface thread except the
// library callbacks: the preview's data and status callbacks (network
// threads). They carry the pane's route (video/PaneRegistry.h), so a
// callback for a pane that is gone reaches nobody, and deleting a pane
// waits for a callback inside it. What the callbacks read besides fixed
// fields is atomic (the player, the loading-picture flag). What goes over
// the video the window's thread records and hands to the player as data
// (PublishOverlay): the player's thread never runs pane code.
#pragma once
#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/Wnd.h"
#include "sdk/KxNet.h"
#include "sdk/KxPlay.h"
#include "video/PaneMarkers.h"
#include "video/PaneOsd.h"
#include "video/PanePlayback.h"
#include "video/PaneZoom.h"
#include "video/ShowStaic.h"

// Posted by the pane's player, code in wParam.
constexpr UINT WM_PLAYER_MESSAGE = 0x403;
// Posted to the pane itself with a stream status in wParam while the
// loading picture is wanted.
constexpr UINT WM_PANE_STATUS = 0x40B;
// Posted to the owner on a left press with neither zoom nor region drawing
// on; the pane's position in wParam.
constexpr UINT WM_PANE_DRAG_START = 0x404;

enum PaneKind : std::uint8_t { PANE_KIND_LIVE = 1, PANE_KIND_PLAYBACK = 2, PANE_KIND_REGION = 7 };

// How the pane looks and where it reports; set by the owner.
// The tallest title a page may ask for, in pixels, in either view: the
// panes add their border to it.
constexpr int kMostTitleHeight = 4096;

struct PaneLook {
  std::uint8_t borderWidth = 0;
  BOOL selected = 0;
  std::uint32_t borderColor = 0xFF000000;
  std::uint32_t selectedColor = 0xFF000000;
  std::uint8_t channel = 0;    // the pane's number in its owner; the live channel
  std::uint8_t position = 0;   // place in a live-view grid
  std::uint8_t kind = 0;       // PaneKind
  HWND eventWindow = nullptr;  // the control window
  BOOL titleShown = 0;
  std::uint32_t titleColor = 0xFF000000;
  int titleHeight = 0;
  std::u16string titleText;  // left text (name)
  std::u16string idleText;   // shown while the pane is idle
  BOOL zeroChannel = 0;
  BOOL fullScreen = 0;
  std::u16string timeText = u"0000-00-00 00:00:00";  // a playback pane's time
};

// The stream the pane plays and how its player plays it.
struct PaneStream {
  std::atomic<KxPlayer> player{0};  // 0: idle; read by the data callback
  KxHandle preview = 0;
  KxHandle recordPlay = 0;
  KxHandle login = 0;  // the login the running preview was started on
  int deviceId = 0;
  int streamType = 0;  // its low byte goes to the device
  int playbackChannel = -1;
  int autoConnect = 1;
  int cushionDepth = 200;  // ms; 0: no buffering
  BOOL actualProportion = 0;
  BOOL masked = 0;  // play mode 49: the picture is hidden
  BOOL synchronous = 0;
  BOOL fisheyeOn = 0;
  int fisheyeMode = 0;
  std::uint64_t bitRate = 0;
  BOOL bitRateText = 0;
};

// Sound: open only while wanted and the pane is selected.
struct PaneSound {
  BOOL open = 0;
  BOOL wanted = 0;
  int volume = 0;
};

// The picture shown while the preview connects.
struct PaneLoading {
  std::atomic<BOOL> wanted{0};  // read by the status callback
  BOOL shown = 0;
  std::string picture;  // base64 picture file, set by the owner
};

// What the pane draws over the video; the window's thread only, published
// to the player as an overlay after each change.
struct PaneDrawing {
  BOOL digitalZoom = 0;
  BOOL regionDraw = 0;
  RECT dragRect{};
  PaneMarkers markers;
  BOOL fisheyeViewShown = 0;  // set by the grid while a fisheye view shows
  OsdItem pirItem{};          // slot 11's picture item: the PIR picture's place and colour
};

// Local recording of the pane's stream; the window's thread only.
struct PaneRecording {
  BOOL recording = 0;              // a local recording runs
  std::string recordPath;          // UTF-8, of the current or last recording
  std::uint8_t noRecordEvent = 0;  // the grid's rotation: no stop event
  std::uint8_t endReported = 0;    // writing failed and "Record" 0 went out then
  BOOL wirelessChannel = 0;        // the grid's "arrBWirelessCh": "W-" names
};

class CDeviceSession;
struct LocalRecordName;

class CBasicVideoDlg : public CWnd {
 public:
  CBasicVideoDlg();
  // Stops what still plays (stream and player) and waits for the callbacks
  // inside the pane before it goes.
  ~CBasicVideoDlg() override;

  // The pane's window and its surface as a child of `parent`.
  BOOL Create(HWND parent, const RECT& rect, bool visible = true);

  // 0 started (or already playing); 3 no such session or no player.
  int StartLive(int deviceId, int fisheye);
  // 0 stopped or idle; 3 the session is gone (everything is stopped all the same).
  int StopLive();
  void ChangeStream(int streamType);
  void SetSelected(BOOL selected);
  // Posts one pane event to the event window. Any thread.
  void SendEvent(int subType, const Json::Value& data);
  // The surface's picture state, and a still picture from base64 text; 0
  // for an empty text.
  int SetStillPicture(int state, const char* base64);

  // Shows or removes the on-screen item of an overlay code (a device
  // message code or an information overlay); unknown codes do nothing.
  void SetInfoOverlay(int code, BYTE shown, BYTE red, BYTE green, BYTE blue, BYTE picture);
  // Places the player's on-screen items again after a size change.
  void RelayoutOsd();
  void ToggleDigitalZoom();
  // Zooms to a released drag rectangle (surface pixels); false when it was
  // too small or the zoom inside the zoom was not applied.
  bool ZoomTo(const RECT& drag);
  // The whole picture again; zoom stays on.
  void ResetZoom();

  // The context menu at the cursor, for the page's {"Mainstream",
  // "Substream","Mobilestream"} flags; the chosen item's pane event.
  void ShowContextMenu(const Json::Value& streams);
  // A context-menu command as if chosen: its pane event (and the bit-rate
  // flag flipped for "Show Bit Rate").
  void OnMenuCommand(int id);
  // Fisheye PTZ by the page's direction code: the player's answer.
  int FishEyeControl(int direction, int speed, int start);
  // Writes {"chSelect":n}, the player's selected fisheye view.
  void GetFishEyeState(std::string& result);
  // The page's view markers; turns marker editing on.
  void SetOsdPositions(const Json::Value& positions);
  // Posts the markers to the page (live event 104).
  void ReportOsdPositions();

  // Recorded playback (BasicVideoDlgPlayback.cpp). 0 started (or already
  // playing); 3 no such session or no player. Date and time are words.
  int StartPlayback(BOOL synchronous, int deviceId, std::uint8_t channel, std::int32_t recordType,
                    std::uint8_t streamType, int fisheye, int mdAttribute, std::uint32_t date, std::uint32_t time);
  void StopPlayback();
  void SetPlayMode(std::uint8_t mode);
  void SeekPlayback(BOOL clearBuffer, std::uint32_t date, std::uint32_t time);
  void SetDevicePlayControl(std::uint8_t mode);
  // 1 the frame is taken, 0 the player is full (the library offers it again).
  static int PlaybackDataCallback(const void* frame, int length, void* user);

  // Local recording and snapshots. Each writes its answer into `result`:
  // start {"Code":0,"Channel":n} or {"Code":3}; stop {"Code":0,"Channel":n,
  // "Url":path} (with "Reason" when the file was cut short), {"Code":1} when
  // none runs, or {"Code":3,"Channel":n,"Reason":text} when no file was kept
  // (no picture came, or writing failed before a whole one); snapshot {"Code":0,"Url":path}, {"Code":1} or
  // {"Code":3}. A start while recording answers as the running recording and
  // starts nothing. Stopping the stream (live or playback), deleting the
  // pane and an owner dropping the pane stop a recording through
  // StopLocalRecord first, so every recording gets its end and its event.
  void StartLocalRecord(const std::string& channelName, int devFlag, Json::Value& result);
  void StopLocalRecord(Json::Value& result);
  void CapturePicture(const std::string& channelName, Json::Value& result);

  // Stores the playback time shown at the title's right and repaints it.
  void SetTitleText(const std::u16string& text);
  // Repaints the whole title strip.
  void RedrawTitle();

  // Library callbacks; `user` is the pane's route.
  static int PreviewDataCallback(const void* frame, int length, void* user);
  static void PreviewStatusCallback(int32_t status, void* user);

  // What goes over the video, recorded at the surface's size and handed to
  // the player (KxPlaySetOverlay): after each change of what is drawn, a
  // resize and a start. Nothing without a player.
  void PublishOverlay();
  // An owner that draws over this pane's video in place of the pane (the
  // region editor): (dc, surface width, surface height), on this thread.
  using OverlayDrawer = std::function<void(HDC dc, int width, int height)>;
  void SetOverlayDrawer(OverlayDrawer drawer);

  // ---- What an owner sets (BasicVideoDlgSettings.cpp) ----
  // The look, and the surface's background (ARGB), before the window is made.
  void SetLook(const PaneLook& look);
  void SetSurfaceColor(std::uint32_t argb);
  // The place in its view's order.
  void SetPosition(int position);
  // While the view covers the screen the menu offers "Exit Full Screen".
  void SetInFullScreen(bool on);
  // The view's proportion (0 for a zero-channel pane); the player gets it
  // unless zoom or region drawing holds the picture.
  void ApplyProportion(int ratio);
  // The jitter buffer's depth in ms (0: none), given to a running player
  // when it changes.
  void SetCushionDepth(int depth);
  void SetAutoConnect(int value);
  // Play mode 49: the picture is hidden.
  void SetMasked(bool masked);
  // The fisheye mode the pane restarts with (the caller tells the player).
  void SetFisheyeMode(int mode);
  void SetPlaybackChannel(int channel);
  void SetEditionTest(PanePlayback::EditionTest test);
  // "W-" names for the channel's recordings and snapshots.
  void SetWirelessChannel(bool on);
  void SetBitRate(std::uint64_t bitsPerSecond);
  void SetOsdPositionMode(int mode);
  void SetOverlayAnchor(bool on);
  // The picture shown while the preview connects, and whether it is wanted;
  // one no longer wanted goes at once.
  void SetLoadingPicture(const std::string& base64);
  void SetLoadingWanted(bool wanted);
  // Sound wanted by the page: open on the selected pane that plays.
  void SetSoundWanted(bool wanted);
  void SetVolume(int volume);
  // Drawing a rectangle for the page on or off; the picture's proportion
  // follows.
  void ToggleRegionDraw();
  void SetFisheyeViewShown(bool shown);
  // The view markers: being moved by the mouse, and editing ended.
  bool MarkersMoving() const;
  void StopMarkerEditing();
  // A running recording ends without its stop event and starts anew.
  void RotateLocalRecord();

  // ---- What an owner reads ----
  const PaneLook& Look() const { return m_look; }
  const PaneStream& Stream() const { return m_stream; }
  KxPlayer Player() const { return m_stream.player; }
  const PaneSound& Sound() const { return m_sound; }
  const PaneLoading& Loading() const { return m_loading; }
  const PaneOsd& Osd() const { return m_osd; }
  const PaneZoom& Zoom() const { return m_zoom; }
  const PanePlayback& Playback() const { return m_playback; }
  const PaneRecording& Recording() const { return m_recording; }
  // The picture surface.
  const CShowStaic& Surface() const { return m_showStatic; }
  // What the pane draws over the video.
  bool DigitalZoomOn() const;
  bool RegionDrawOn() const;
  RECT DragRect() const;
  bool FisheyeViewShown() const;
  OsdItem PirItem() const;

  std::uintptr_t Route() const { return m_route; }

 protected:
  // The pane's own tests reach the stream's state the pane sets itself
  // (video/PaneTestSupport.h).
  friend struct PaneTestAccess;

  const MessageMap& GetMessageMap() const override { return kMessages; }

 private:
  static const MessageMap kMessages;
  LRESULT OnPlayerMessage(WPARAM code, LPARAM);
  // The player ended the recording because writing failed.
  void OnRecordWriteFailed(int reason);
  LRESULT OnPaneStatus(WPARAM code, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  void Layout(int cx, int cy);
  void OpenSound(bool open);
  // Stops the preview with the login it was started on, then the player.
  void StopStreamAndPlayer();
  // After a stop: the pane and its picture surface painted anew, erasing,
  // so the last picture goes and the surface shows its background.
  void EraseStopped();
  // The channel number names use: the playback channel's for a playback
  // pane, else the pane's, 1-based.
  long long ChannelNumber() const;
  // The recording's or snapshot's name, its folders made; false: refused.
  bool NameFor(CDeviceSession& session, const std::string& channelName, bool snapshot, LocalRecordName& name);
  void Draw(HDC dc);
  // Something of the pane's own drawing shows.
  bool DrawsOverVideo() const;
  void DrawDragRect(HDC dc, const RECT& drag);
  void ApplyZoomView();
  // The mouse; each posts its message on to the parent as it came.
  LRESULT OnSetCursor(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnLButtonDblClk(WPARAM, LPARAM);
  LRESULT OnRButtonUp(WPARAM, LPARAM);
  LRESULT OnRButtonDblClk(WPARAM, LPARAM);
  LRESULT OnMouseWheel(WPARAM, LPARAM);
  void PostToParent(UINT message, WPARAM, LPARAM);
  POINT CursorOf(LPARAM) const;
  bool ModeOn();
  void SendFishMouse(int action, POINT point, bool windowSize, float wheel = 0);
  OverlayFigures Figures() const;
  RECT SurfaceClient() const;

  void DrawMarkers(HDC dc, const PaneMarkers& markers);
  void DrawPir(HDC dc, const OsdItem& item);

  CShowStaic m_showStatic;  // the picture surface
  PaneLook m_look;
  PaneStream m_stream;
  PaneSound m_sound;
  PaneLoading m_loading;
  PaneDrawing m_drawing;
  PaneOsd m_osd;
  PaneZoom m_zoom;  // the window's thread only
  PanePlayback m_playback;
  PaneRecording m_recording;
  OverlayDrawer m_overlayDrawer;
  bool m_ownOverlay = false;     // the player shows what the pane itself draws
  KxPlayer m_overlayHolder = 0;  // the player given a non-empty overlay last

  std::uintptr_t m_route = 0;
  BOOL m_rectMoved = 0;
  HBITMAP m_pirArmed = nullptr;  // pictures 222 and 223, drawn over the video
  HBITMAP m_pirAlarm = nullptr;  // a double click set the drag rectangle moving
};
