/*
 * Builds the remote-playback window from a page's JSON layout and passes paging, selection, sound
 * and full screen on to the pane host. CreatePlayback sets the order: the layout is read into
 * members first, then the window is made, then the panes, which take their look from those
 * members, and last the window is sized to its parent. Size messages lay out the current page
 * again. Window messages also bring in pane selection, the full-screen double click and the end of
 * a synchronous playback, which is reported to the parent as a JSON event.
 */
#include "video/PlayBackDlg.h"

#include <algorithm>

#include "common/JsonRead.h"
#include "common/TextConv.h"
#include "platform/Mouse.h"
#include "platform/DcShapes.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "session/EventTarget.h"
#include "video/BasicVideoDlg.h"

namespace {

// The highest index into kSplitModeTable; each show mode from the page is compared with it before
// it is used as an index.
constexpr int kLastShowMode = kSplitModes - 1;

// Numbers wrap to their low 8 bits instead of being refused: 259 is read as 3 and 266 as 10.
std::uint8_t Low8(const Json::Value& obj, const char* key) { return static_cast<std::uint8_t>(JsonInt(obj, key)); }

// {"r","g","b"} as a GDI colour.
COLORREF RgbOf(const Json::Value& c) { return RGB(Low8(c, "r"), Low8(c, "g"), Low8(c, "b")); }

// {"r","g","b","a"} as ARGB.
std::uint32_t ArgbOf(const Json::Value& c) {
  // Each byte is widened to unsigned before the shift, since an alpha of 128 or more shifted by 24
  // would not fit a signed int. With a=255, r=16, g=32, b=48 the result is 0xFF102030.
  return static_cast<std::uint32_t>(Low8(c, "a")) << 24 | static_cast<std::uint32_t>(Low8(c, "r")) << 16 |
         static_cast<std::uint32_t>(Low8(c, "g")) << 8 | Low8(c, "b");
}

// A key counts when it is there and not null.
bool Present(const Json::Value& obj, const char* key) { return !JsonMember(obj, key).isNull(); }

}  // namespace

// Messages without an entry here go on to the CWnd map named first.
const MessageMap CPlayBackDlg::kMessages{&CWnd::kMessages,
                                         {
                                             on::Size(&CPlayBackDlg::OnSize),
                                             on::Paint(&CPlayBackDlg::OnPaint),
                                             on::Message(WM_ERASEBKGND, &CPlayBackDlg::OnEraseBkgnd),
                                         }};

CPlayBackDlg::CPlayBackDlg(PlaybackState& state, EditionTest isClientName)
    : m_state(state), m_isClientName(isClientName) {
  // One window is the mode that stays when a layout names a showMode outside the table.
  m_host.SetSplit(1, 0);
  m_host.SetSpacing(0, 0);
}

// Playback stops while the panes still exist, then the panes go, and the window that holds them
// goes last.
CPlayBackDlg::~CPlayBackDlg() {
  StopAllPlayback();
  m_host.Clear();
  DestroyWindow();
}

CBasicVideoDlg* CPlayBackDlg::Pane(int index) const { return m_host.Pane(index); }

const char16_t* CPlayBackDlg::CreatePlayback(const Json::Value& layout, HWND parent) {
  if (HasWindow()) return u"1";
  if (!::IsWindow(parent)) return u"-1";
  // Anything but an object is read as an empty one, so that every key takes its default.
  LoadLayoutConfig(layout.isObject() ? layout : Json::Value(Json::objectValue));
  WindowParams params;
  params.parent = parent;
  params.visible = false;  // the view switch shows it
  params.className = "CPlayBackDlg";
  if (!CreatePlatform(params)) return u"-1";
  // Set before the panes are made, because CreateVideoWindows hands this window to them as the
  // receiver of their events.
  m_pParent = parent;
  CreateVideoWindows();
  RECT client{};
  ::GetClientRect(parent, &client);
  // The change of size reaches OnSize, which lays out the panes made just above.
  MoveWindow(client);
  return u"0";
}

// A key that is missing or null takes the default named here. The exceptions are videoColor, the
// title and newPlaybackSearch, which then leave the present value alone.
void CPlayBackDlg::LoadLayoutConfig(const Json::Value& layout) {
  m_host.SetSpacing(Present(layout, "margin") ? Low8(layout, "margin") : 3,
                    Present(layout, "padding") ? Low8(layout, "padding") : 10);
  m_clrBg = Present(layout, "wndBgColor") ? RgbOf(layout["wndBgColor"]) : RGB(0x32, 0x32, 0x32);
  // A layout can be read again after a failed window creation, so an earlier brush is released
  // before the new one is made.
  m_brushBg.DeleteObject();
  m_brushBg.CreateSolidBrush(m_clrBg);
  if (Present(layout, "videoColor")) m_clrVideo = ArgbOf(layout["videoColor"]);
  m_clrSel = Present(layout, "selColor") ? ArgbOf(layout["selColor"]) : 0xFFFF0000;
  m_nSelBorder = 1;
  // Only the low 8 bits count, so 260 asks for 4 panes and no layout can ask for more than 255.
  m_nVideoNums = Present(layout, "videoNums") ? static_cast<std::uint8_t>(JsonUInt(layout, "videoNums")) : 1;
  m_nChannelNum = Present(layout, "ChannelNum") ? static_cast<int>(JsonUInt(layout, "ChannelNum")) : 8;
  const Json::Value& wireless = JsonMember(layout, "arrBWirelessCh");
  m_arrWireless.clear();
  if (wireless.isArray()) {
    // The page's list sets the number of flags, whatever ChannelNum says; an entry that cannot be
    // read as a number becomes 0 and keeps its place.
    for (const Json::Value& v : wireless)
      m_arrWireless.push_back(static_cast<std::uint32_t>(JsonAsInt32Bits(v).value_or(0)));
  } else {
    // A channel count beyond what a recorder has is a page's mistake; the
    // flags of channels past 255 are never read.
    m_arrWireless.assign(static_cast<size_t>(std::clamp(m_nChannelNum, 0, 256)), 0);
  }
  // There are three outcomes: a missing showMode gives mode 0, a value in the table gives that
  // mode, and a number outside it, such as 15, changes nothing. A value that is no integer counts
  // as 0.
  if (Present(layout, "showMode")) {
    const std::int64_t mode = JsonAsInt64(layout["showMode"]).value_or(0);
    if (mode >= 0 && mode <= kLastShowMode) SetSplitMode(static_cast<int>(mode));
  } else {
    SetSplitMode(0);
  }
  // The panes are made later, in CreateVideoWindows; StartPlayback applies the ratio to each pane
  // it starts.
  m_host.SetRatio(Present(layout, "RatioType") ? Low8(layout, "RatioType") : 0, 0, 0);
  if (Present(layout, "title")) LoadTitleConfig(layout["title"]);
  if (Present(layout, "newPlaybackSearch")) m_state.bNewSearch = JsonBool(layout, "newPlaybackSearch");
  m_state.nPaneCount = m_nVideoNums;
}

// Fills members only. The panes see these values when CreateVideoWindows copies them into their
// style, so this has to run before it.
void CPlayBackDlg::LoadTitleConfig(const Json::Value& title) {
  m_bTitleVisible = JsonBool(title, "visible") ? 1 : 0;
  // Within the bound either way, as the grid's.
  m_nTitleHeight = std::clamp(JsonInt(title, "height"), -kMostTitleHeight, kMostTitleHeight);
  m_clrTitle = Present(title, "titleColor") ? ArgbOf(title["titleColor"]) : 0;
  if (Present(title, "titlename")) {
    const Json::Value& names = title["titlename"];
    m_strTitleCh = Utf8ToWide(JsonString(names, "CH"));
    m_strNoVideo = Utf8ToWide(JsonString(names, "novideo"));
  }
}

// One style serves all panes, so they differ only in what is set after Add, such as the selection.
// It reads the members LoadLayoutConfig filled.
void CPlayBackDlg::CreateVideoWindows() {
  PaneStyle style;
  style.kind = PANE_KIND_PLAYBACK;
  style.eventWindow = m_pParent;
  style.videoColor = m_clrVideo;
  style.selColor = m_clrSel;
  style.border = m_nSelBorder;
  style.titleShown = m_bTitleVisible;
  style.titleColor = m_clrTitle;
  style.titleHeight = m_nTitleHeight;
  style.titleText = m_strTitleCh;
  style.idleText = m_strNoVideo;
  for (int i = 0; i < m_nVideoNums; ++i) {
    // A pane that cannot be made ends the set with the panes made so far.
    CBasicVideoDlg* pane = m_host.Add(style);
    if (!pane) break;
    pane->SetEditionTest(m_isClientName);
    // Playback starts out with the first pane selected.
    if (i == 0) pane->SetSelected(TRUE);
  }
}

// ---- Layout and paging ------------------------------------------------------

void CPlayBackDlg::SetSplitMode(int showMode) {
  // The index is checked again here because callers other than the layout can pass any int;
  // outside the table the result is a single window.
  const SplitMode mode = showMode >= 0 && showMode <= kLastShowMode ? kSplitModeTable[showMode] : SplitMode{1, 0};
  m_host.SetSplit(mode.windows, mode.kind);
}

// A missing or out-of-range value keeps the split mode but still goes back to the first page.
void CPlayBackDlg::SetShowMode(std::optional<std::int64_t> showMode) {
  if (showMode && *showMode >= 0 && *showMode <= kLastShowMode) SetSplitMode(static_cast<int>(*showMode));
  // Stepping back from page 1 is what lands on page 0 and lays it out.
  m_host.SetPage(1);
  LayoutPreviousPage();
}

void CPlayBackDlg::LayoutNextPage() { m_host.ShowNextPage(); }

void CPlayBackDlg::LayoutPreviousPage() { m_host.ShowPreviousPage(); }

void CPlayBackDlg::TurnPage(int page) { m_host.TurnPage(page); }

void CPlayBackDlg::LayoutCurrentPage() { m_host.TurnPage(m_host.Page()); }

void CPlayBackDlg::OnSize(UINT, int, int) {
  Default();
  LayoutCurrentPage();
}

// OnEraseBkgnd reports the background as done without drawing, so this fill is what puts the
// background colour behind and between the panes.
void CPlayBackDlg::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client{};
  GetClientRect(&client);
  FillRect(dc, &client, static_cast<HBRUSH>(m_brushBg.GetSafeHandle()));
  EndPaint(m_hWnd, &ps);
}

// ---- Selection, sound, full screen ------------------------------------------

bool CPlayBackDlg::SelectWindow(int index) { return m_host.Select(index); }

void CPlayBackDlg::SetSound(bool open) {
  for (auto& pane : m_host.Panes()) pane->SetSoundWanted(open);
}

void CPlayBackDlg::SetVolume(int volume) {
  for (auto& pane : m_host.Panes()) pane->SetVolume(volume);
}

void CPlayBackDlg::SetFullScreen(bool on) { m_host.SetFullScreen(on, m_pParent); }

// The select and player messages end here with 0, while a double click still goes on to the base
// class after the toggle.
LRESULT CPlayBackDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDBLCLK:
      if (m_bFullscreenEnable) SetFullScreen(!FullScreen());
      break;
    case WM_SELECT_WINDOW:
      // An index beyond the panes is dropped.
      SelectWindow(static_cast<int>(wParam & 0xFF));
      return 0;
    case WM_PLAYER_MESSAGE:
      // StartPlayback names this window as the master's message target. The flag is tested because
      // an end message may still be queued when StopPlayback has already cleared it.
      if (wParam == KXPLAY_MSG_END && m_bSynchronous) EndOfSyncPlay();
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

// Reports the end for the whole group, hence channel -1 instead of a pane. Nothing is stopped
// here: the master stays until a stop, and StartPlayback starts nothing new while it exists.
void CPlayBackDlg::EndOfSyncPlay() {
  Json::Value event(Json::objectValue);
  event["MainType"] = 2;
  event["SubType"] = 11;
  event["Data"]["Channel"] = -1;
  PostJsonTextToControl(m_pParent, PrepareJsonEvent(event).text);
}
