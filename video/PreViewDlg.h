// The live-view grid: a child window over the control that holds the live
// video panes and shows them a page at a time in one of fifteen split
// modes. The control owns the object from its construction; the window and
// the panes come with the layout command. The page drives it with
// "MainType" 5 (control/CmdPreview.cpp); full screen, drag-to-swap, mouse
// PTZ, the display timers and the fisheye watchdog live in the grid's own
// window procedure.
//
// User-interface thread only. Every pane index from the page is checked
// before use: a command naming a pane that does not exist answers
// `GridAnswer::Refused()` (or skips that entry with its failure code where
// the answer lists entries), and nothing escapes the window procedure.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Wnd.h"
#include "video/PaneHost.h"
#include "video/PreViewDlgRequests.h"

class CBasicVideoDlg;

// The mouse-PTZ direction of a press at `p` in a window of width x height
// (thirds truncated; x = 0 and y = height are in no cell): 1 to 8, 0 for the
// centre, `previous` for a point in no cell.
int MousePtzDirectionAt(POINT p, int width, int height, int previous);

// Sent by the grid to itself on a release over its window: target position
// (or -1) in wParam.
constexpr UINT WM_PANE_DROP = 0x405;

// Grid timers.
enum GridTimer : UINT_PTR {
  TIMER_RECORD_ROTATE = 120,
  TIMER_BITRATE = 121,
  TIMER_PICSIZE = 122,
  TIMER_FRAMERATE = 123,
  TIMER_FRAMEINFO = 124,
  TIMER_FISHEYE_WATCHDOG = 601,
};

// What a grid command answers: {"Code":code,"Data":data} (data "null" by
// default, with "Path" when set), a text of its own, or nothing (a refused
// command: a pane index that does not exist).
struct GridAnswer {
  int code = 3;
  Json::Value data{"null"};
  std::optional<std::string> path;
  std::optional<std::string> text;
  bool refused = false;

  static GridAnswer Code(int code) {
    GridAnswer a;
    a.code = code;
    return a;
  }
  static GridAnswer Refused() {
    GridAnswer a;
    a.refused = true;
    return a;
  }
  static GridAnswer Text(std::string t) {
    GridAnswer a;
    a.text = std::move(t);
    return a;
  }
};

// The preview mode the page asks a device for ("MainType" 5, "SubType" 336).
struct PreviewModeRequest {
  unsigned deviceId = 0;
  unsigned reqType = 0;
  unsigned previewMode = 0;
  unsigned encodeChannel = 0;
};

// The display refresh sets and their words.
struct GridDisplays {
  std::map<int, int> bitRate, picSize, frameRate, frameInfo;
  int picSizeOverlay = 0;
  int frameRateFlag = 0;
  int frameInfoOverlay = 0;
};

class CPreViewDlg : public CWnd {
 public:
  CPreViewDlg();
  ~CPreViewDlg() override;

  // "0" created, "1" the window exists already, "-1" creation failed.
  std::string CreatePreview(HWND owner, const Json::Value& layout);
  void StopAllLive();

  // Layout, split modes, paging, selection and window order.
  void LoadLayoutConfig(const Json::Value& layout);
  void SetWindowsPerPage(int mode);
  void ResizeWindowSet();
  // Code 1 without a split mode.
  GridAnswer SetShowMode(std::optional<int> mode);
  void TurnPage(int page);
  void ShowPreviousPage() { m_host.ShowPreviousPage(); }
  void ShowNextPage() { m_host.ShowNextPage(); }
  GridAnswer SelectWindow(unsigned index);
  GridAnswer GetWindowOrder() const;
  void ResetWindowOrder();
  int PageCountNow() const;
  // The page's slot rectangles in the grid's client coordinates.
  std::vector<RECT> SlotRects() const { return m_host.Slots(); }

  // Full screen, drag and mouse PTZ.
  void SetFullScreen(BOOL on);
  BOOL IsFullScreen() const { return m_host.FullScreen() ? 1 : 0; }
  int HitTestWindow(POINT screen) const;
  // Code 1 without a switch.
  GridAnswer SetMousePtz(std::optional<bool> on);

  // The display commands ("MainType" 44, 123, 133) and overlays (610).
  GridAnswer SetBitRateDisplay(const DisplayRequest& request);
  GridAnswer SetPicSizeDisplay(const DisplayRequest& request);
  GridAnswer SetFrameRateDisplay(const DisplayRequest& request, int subType);
  GridAnswer SetInfoOverlay(const InfoOverlayRequest& request, int code);
  GridAnswer SetFishEyeView(const FishEyeViewRequest& request);

  // The commands on the panes.
  GridAnswer OpenLive(const OpenLiveRequest& request);
  GridAnswer CloseLive(const std::vector<ListedPane>& panes);
  GridAnswer SwitchStream(const SwitchStreamRequest& request);
  GridAnswer CapturePictures(const CaptureRequest& request);
  GridAnswer SetLocalRecord(const LocalRecordRequest& request);
  // Code 1 without a ratio.
  GridAnswer SetRatioType(std::optional<int> ratio);
  void ApplyRatioType(int index, int value);
  GridAnswer SetSound(bool on);
  GridAnswer ToggleDigitalZoomAll();
  GridAnswer SetVolumeAll(unsigned volume);
  // A pane index: none when the page sent no whole number from 0 to below
  // 2^32; refused unless it names a pane.
  GridAnswer PtzControl(std::optional<unsigned> pane, unsigned type, unsigned speed, bool flag);
  GridAnswer SetFishEyeMode(std::optional<unsigned> pane, unsigned mode);
  GridAnswer GetFishEyeState(std::optional<unsigned> pane);
  GridAnswer SetCushionRange(unsigned delayTime, unsigned devType);
  GridAnswer ToggleRegionDrawAll();
  // Code 1 without a list.
  GridAnswer SetAutoConnect(const std::optional<std::vector<std::uint32_t>>& values);
  GridAnswer SetLoadingPictureFlags(const LoadingFlagsRequest& request);
  GridAnswer SetPreviewMode(const PreviewModeRequest& request);
  GridAnswer SetPreviewRights(const PreviewRightsRequest& request);
  GridAnswer ShowContextMenu(const ContextMenuRequest& request);

  // Minutes between local-recording files (the user's settings); read when
  // a recording starts.
  std::function<int()> m_switchMinutes;
  // The pane's local recording and snapshots, each called from one place
  // (video/PreViewDlgRecord.cpp). A split change that deletes a pane ends
  // its recording first.
  static Json::Value StartPaneRecording(CBasicVideoDlg& pane, const std::string& name, int privateHeader);
  static Json::Value StopPaneRecordingAnswer(CBasicVideoDlg& pane);
  static Json::Value CapturePane(CBasicVideoDlg& pane, const std::string& name);
  static void StopPaneRecording(CBasicVideoDlg& pane);
  // Timer 120: closes the pane's file without its record event and opens
  // the next one.
  static void RotatePaneRecording(CBasicVideoDlg& pane);

  // State, readable by the control and tests.
  int PaneCount() const { return m_host.Count(); }
  CBasicVideoDlg* Pane(int index) const;
  CBasicVideoDlg* PaneAt(int position) const;
  bool Netview() const { return m_bNetview != 0; }
  int SelectedPane() const { return m_host.Selected(); }
  int CurrentPage() const { return m_host.Page(); }
  int WindowsPerPage() const { return m_host.WindowsPerPage(); }
  int LayoutKind() const { return m_host.LayoutKind(); }
  int VideoNums() const { return m_videoNums; }
  int ChannelNum() const { return m_channelNum; }
  int Margin() const { return m_host.Margin(); }
  int Padding() const { return m_host.Padding(); }
  std::uint32_t VideoColor() const { return m_videoColor; }
  std::uint32_t SelColor() const { return m_selColor; }
  COLORREF BackgroundColor() const { return m_bgColor; }
  int RatioType() const { return m_host.Ratio(); }
  bool ZoomAll() const { return m_host.ZoomAll(); }
  bool RegionDrawAll() const { return m_bRegionDrawAll != 0; }
  bool DoubleClickFullScreen() const { return m_bDblFullScreen != 0; }
  void SetDoubleClickFullScreen(bool on) { m_bDblFullScreen = on ? 1 : 0; }
  int MousePtzDirection() const { return m_ptzDirection; }
  int FishCountdown() const { return m_fishCountdown; }
  const GridDisplays& Displays() const { return m_displays; }
  bool TimerRunning(UINT_PTR id) const;
  const std::vector<std::uint32_t>& AutoConnValues() const { return m_autoConn; }

 protected:
  const MessageMap& GetMessageMap() const override { return kMessages; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  static const MessageMap kMessages;
  void LoadTitleConfig(const Json::Value& title);
  void CreateVideoWindows();
  // Pane `PaneCount()`, made by the host and given the grid's settings;
  // null when its window cannot be made.
  CBasicVideoDlg* NewPane(bool initial);
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM);
  void OnTimer(UINT_PTR id);
  void StartTimer(UINT_PTR id, int interval);
  void StopTimer(UINT_PTR id);

  // Mouse.
  void OnDragStart(int position);
  void OnGridMouseMove();
  void OnGridLButtonUp(LPARAM l);
  void OnDrop(WPARAM target);
  void OnGridLButtonDown(LPARAM l);
  void OnGridWheel(WPARAM w);
  void PostPtz(int type, int flag);

  // Timers.
  void RotateRecord();
  void RefreshDisplay(UINT_PTR id);
  void FishWatchdog();
  void SelectFishEyeWindow(unsigned index);

  // Index checks.
  bool AllPanes(const std::vector<int>& panes) const;
  template <class Act>
  GridAnswer PaneEntries(const std::vector<ListedPane>& list, Act act);
  bool IsPane(int index) const { return index >= 0 && index < PaneCount(); }
  bool IsPane(std::optional<unsigned> index) const { return index && *index < static_cast<unsigned>(PaneCount()); }

  // Layout.
  BOOL m_bNetview = 0;
  std::string m_loadingPic;
  // The panes: their life, order, pages, selection, full screen, ratio and
  // zoom.
  CPaneHost m_host{*this};
  HWND m_owner = nullptr;
  COLORREF m_bgColor = RGB(50, 50, 50);
  std::uint32_t m_videoColor = 0xFF000000;
  BOOL m_bShowLogo = 0;
  std::string m_logoPic;
  std::vector<std::uint32_t> m_wireless;
  std::vector<std::uint32_t> m_autoConn;
  BOOL m_bShowLoading = 0;
  BOOL m_bLetterStyle = 0;
  int m_osdPos = 0;
  std::uint32_t m_selColor = 0xFF000000;
  std::uint8_t m_paneBorder = 1;
  std::uint8_t m_videoNums = 8;
  int m_channelNum = 8;
  // Drag.
  BOOL m_bDragging = 0;
  int m_dragSource = 0;
  int m_dropTarget = 0;
  DWORD m_dragStartTick = 0;
  int m_pressedPane = -1;     // position of the pane whose press the grid sees next
  bool m_ptzStarted = false;  // the last press started a PTZ move
  std::uint8_t m_streamType = 1;
  BOOL m_bRegionDrawAll = 0;
  BOOL m_bDragable = 0;
  BOOL m_bDblFullScreen = 0;
  BOOL m_bFishEye = 0;
  std::uint8_t m_fishCountdown = 0;
  BOOL m_bTitleShown = 0;
  std::uint32_t m_titleColor = 0xFF000000;
  int m_titleHeight = 0;
  std::u16string m_titleText;
  std::u16string m_idleText;
  BOOL m_bZeroChannel = 0;
  GridDisplays m_displays;
  BOOL m_bMousePtz = 0;
  int m_ptzDirection = 0;
  BOOL m_bLogoLimit = 0;
  std::map<UINT_PTR, bool> m_timers;
};
