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
#include "video/PaneLayout.h"

namespace {

// Split modes: windows per page and layout kind, by "ShowMode".
struct PlaybackSplit {
  std::uint8_t windows;
  std::uint8_t kind;
};
constexpr PlaybackSplit kPlaybackSplits[] = {{1, 0},  {4, 0},  {6, 0},  {8, 0},  {9, 0},  {10, 0}, {10, 1}, {12, 0},
                                             {13, 0}, {13, 1}, {14, 0}, {16, 0}, {20, 0}, {25, 0}, {36, 0}};
constexpr int kLastShowMode = 14;

std::uint8_t Low8(const Json::Value& obj, const char* key) { return static_cast<std::uint8_t>(JsonInt(obj, key)); }

// {"r","g","b"} as a GDI colour.
COLORREF RgbOf(const Json::Value& c) { return RGB(Low8(c, "r"), Low8(c, "g"), Low8(c, "b")); }

// {"r","g","b","a"} as ARGB.
std::uint32_t ArgbOf(const Json::Value& c) {
  return static_cast<std::uint32_t>(Low8(c, "a")) << 24 | static_cast<std::uint32_t>(Low8(c, "r")) << 16 |
         static_cast<std::uint32_t>(Low8(c, "g")) << 8 | Low8(c, "b");
}

// A key counts when it is there and not null.
bool Present(const Json::Value& obj, const char* key) { return !JsonMember(obj, key).isNull(); }

}  // namespace

const MessageMap CPlayBackDlg::kMessages{&CWnd::kMessages,
                                         {
                                             on::Size(&CPlayBackDlg::OnSize),
                                             on::Paint(&CPlayBackDlg::OnPaint),
                                             on::Message(WM_ERASEBKGND, &CPlayBackDlg::OnEraseBkgnd),
                                         }};

CPlayBackDlg::CPlayBackDlg(PlaybackState& state, EditionTest isClientName)
    : m_state(state), m_isClientName(isClientName) {}

CPlayBackDlg::~CPlayBackDlg() {
  StopAllPlayback();
  for (CBasicVideoDlg* pane : m_arrVideo) delete pane;
  m_arrVideo.clear();
  DestroyWindow();
}

CBasicVideoDlg* CPlayBackDlg::Pane(int index) const {
  return index >= 0 && index < PaneCount() ? m_arrVideo[static_cast<size_t>(index)] : nullptr;
}

const char16_t* CPlayBackDlg::CreatePlayback(const Json::Value& layout, HWND parent) {
  if (HasWindow()) return u"1";
  if (!::IsWindow(parent)) return u"-1";
  LoadLayoutConfig(layout.isObject() ? layout : Json::Value(Json::objectValue));
  WindowParams params;
  params.parent = parent;
  params.visible = false;  // the view switch shows it
  params.className = "CPlayBackDlg";
  if (!CreatePlatform(params)) return u"-1";
  m_pParent = parent;
  CreateVideoWindows();
  RECT client{};
  ::GetClientRect(parent, &client);
  MoveWindow(client);
  return u"0";
}

void CPlayBackDlg::LoadLayoutConfig(const Json::Value& layout) {
  m_nPadding = Present(layout, "padding") ? Low8(layout, "padding") : 10;
  m_nMargin = Present(layout, "margin") ? Low8(layout, "margin") : 3;
  m_clrBg = Present(layout, "wndBgColor") ? RgbOf(layout["wndBgColor"]) : RGB(0x32, 0x32, 0x32);
  m_brushBg.DeleteObject();
  m_brushBg.CreateSolidBrush(m_clrBg);
  if (Present(layout, "videoColor")) m_clrVideo = ArgbOf(layout["videoColor"]);
  m_clrSel = Present(layout, "selColor") ? ArgbOf(layout["selColor"]) : 0xFFFF0000;
  m_nSelBorder = 1;
  m_nVideoNums = Present(layout, "videoNums") ? static_cast<std::uint8_t>(JsonUInt(layout, "videoNums")) : 1;
  m_nChannelNum = Present(layout, "ChannelNum") ? static_cast<int>(JsonUInt(layout, "ChannelNum")) : 8;
  const Json::Value& wireless = JsonMember(layout, "arrBWirelessCh");
  m_arrWireless.clear();
  if (wireless.isArray()) {
    for (const Json::Value& v : wireless)
      m_arrWireless.push_back(static_cast<std::uint32_t>(JsonAsInt32Bits(v).value_or(0)));
  } else {
    // A channel count beyond what a recorder has is a page's mistake; the
    // flags of channels past 255 are never read.
    m_arrWireless.assign(static_cast<size_t>(std::clamp(m_nChannelNum, 0, 256)), 0);
  }
  if (Present(layout, "showMode")) {
    const std::int64_t mode = JsonAsInt64(layout["showMode"]).value_or(0);
    if (mode >= 0 && mode <= kLastShowMode) SetSplitMode(static_cast<int>(mode));
  } else {
    SetSplitMode(0);
  }
  m_nRatioType = Present(layout, "RatioType") ? Low8(layout, "RatioType") : 0;
  if (Present(layout, "title")) LoadTitleConfig(layout["title"]);
  if (Present(layout, "newPlaybackSearch")) m_state.bNewSearch = JsonBool(layout, "newPlaybackSearch");
  m_state.nPaneCount = m_nVideoNums;
}

void CPlayBackDlg::LoadTitleConfig(const Json::Value& title) {
  m_bTitleVisible = JsonBool(title, "visible") ? 1 : 0;
  m_nTitleHeight = JsonInt(title, "height");
  m_clrTitle = Present(title, "titleColor") ? ArgbOf(title["titleColor"]) : 0;
  if (Present(title, "titlename")) {
    const Json::Value& names = title["titlename"];
    m_strTitleCh = Utf8ToWide(JsonString(names, "CH"));
    m_strNoVideo = Utf8ToWide(JsonString(names, "novideo"));
  }
}

void CPlayBackDlg::CreateVideoWindows() {
  for (int i = 0; i < m_nVideoNums; ++i) {
    auto* pane = new (std::nothrow) CBasicVideoDlg();
    if (!pane) break;
    pane->m_showStatic.m_clrBack = m_clrVideo;
    pane->m_look.borderColor = m_clrVideo;
    pane->m_look.selectedColor = m_clrSel;
    pane->m_look.borderWidth = m_nSelBorder;
    pane->m_look.kind = PANE_KIND_PLAYBACK;
    pane->m_look.channel = static_cast<std::uint8_t>(i);
    pane->m_look.position = static_cast<std::uint8_t>(i);
    pane->m_look.eventWindow = m_pParent;
    pane->m_look.titleShown = m_bTitleVisible;
    pane->m_look.titleColor = m_clrTitle;
    pane->m_look.titleHeight = m_nTitleHeight;
    pane->m_look.titleText = m_strTitleCh;
    pane->m_look.idleText = m_strNoVideo;
    pane->m_playback.isClientName = m_isClientName;
    if (!pane->Create(m_hWnd, RECT{0, 0, 0, 0}, false)) {
      delete pane;
      break;
    }
    if (i == 0) pane->SetSelected(TRUE);
    m_arrVideo.push_back(pane);
  }
}

// ---- Layout and paging ------------------------------------------------------

void CPlayBackDlg::SetSplitMode(int showMode) {
  const PlaybackSplit mode =
      showMode >= 0 && showMode <= kLastShowMode ? kPlaybackSplits[showMode] : PlaybackSplit{1, 0};
  m_nWndPerPage = mode.windows;
  m_nLayoutKind = mode.kind;
}

void CPlayBackDlg::SetShowMode(std::optional<std::int64_t> showMode) {
  if (showMode && *showMode >= 0 && *showMode <= kLastShowMode) SetSplitMode(static_cast<int>(*showMode));
  m_nPage = 1;
  LayoutPreviousPage();
}

bool CPlayBackDlg::PanesReady() const { return !m_arrVideo.empty() && m_arrVideo.back()->HasWindow(); }

int CPlayBackDlg::PagePeriod() const {
  const int v = PaneCount(), n = m_nWndPerPage;
  if (v == 0 || n == 0) return 0;
  const int g = Gcd(n, v % n);
  return g ? (v * n / g) / n : 0;
}

std::vector<RECT> CPlayBackDlg::Cells() const {
  RECT r{};
  GetClientRect(&r);
  r.left += m_nPadding;
  r.top += m_nPadding;
  r.right -= m_nPadding;
  r.bottom -= m_nPadding;
  // The most windows a split mode puts on a page.
  std::vector<RECT> cells(64);
  CalcSplitLayout(cells.data(), m_nLayoutKind, r, m_nWndPerPage, m_nMargin, 0);
  cells.resize(m_nWndPerPage);
  return cells;
}

void CPlayBackDlg::HideAllPanes() {
  for (CBasicVideoDlg* pane : m_arrVideo)
    if (pane->HasWindow()) pane->ShowWindow(SW_HIDE);
}

void CPlayBackDlg::LayoutNextPage() {
  const int v = PaneCount(), n = m_nWndPerPage;
  if (!HasWindow() || n == 0 || v / n == 0 || n == v) return;
  const int period = PagePeriod();
  if (m_nPage >= period) m_nPage -= period;
  HideAllPanes();
  const std::vector<RECT> cells = Cells();
  for (int i = 0; i < n; ++i) {
    // A page before the first (a negative index from the page) is empty.
    const long long k = i + static_cast<long long>(n) * (m_nPage + 1LL);
    if (k < 0 || k >= v) break;
    CBasicVideoDlg& pane = *m_arrVideo[static_cast<size_t>(k)];
    pane.MoveWindow(cells[static_cast<size_t>(i)], FALSE);
    pane.ShowWindow(SW_SHOW);
    InvalidateRect(pane.m_hWnd, nullptr, TRUE);
  }
  ++m_nPage;
}

void CPlayBackDlg::LayoutPreviousPage() {
  const int v = PaneCount(), n = m_nWndPerPage;
  if (!HasWindow() || v == 0 || n == 0) return;
  HideAllPanes();
  if (m_nPage <= 0) m_nPage += PagePeriod();
  long long s = ((m_nPage - 1LL) * n) % v;
  if (s < 0) s += v;
  const std::vector<RECT> cells = Cells();
  for (int i = 0; i < n; ++i) {
    const long long k = s + i;
    if (k >= v) break;
    CBasicVideoDlg& pane = *m_arrVideo[static_cast<size_t>(k)];
    pane.MoveWindow(cells[static_cast<size_t>(i)], FALSE);
    pane.ShowWindow(SW_SHOW);
  }
  RECT r{};
  GetClientRect(&r);
  InvalidateRect(m_hWnd, &r, TRUE);
  --m_nPage;
}

void CPlayBackDlg::TurnPage(int page) {
  m_nPage = page;
  if (!PanesReady()) return;
  if (page != 0) {
    m_nPage = page - 1;
    LayoutNextPage();
  } else {
    m_nPage = 1;
    LayoutPreviousPage();
  }
}

void CPlayBackDlg::LayoutCurrentPage() {
  if (!PanesReady()) return;
  if (m_nPage != 0) {
    --m_nPage;
    LayoutNextPage();
  } else {
    m_nPage = 1;
    LayoutPreviousPage();
  }
}

void CPlayBackDlg::OnSize(UINT, int, int) {
  Default();
  LayoutCurrentPage();
}

void CPlayBackDlg::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client{};
  GetClientRect(&client);
  FillRect(dc, &client, static_cast<HBRUSH>(m_brushBg.GetSafeHandle()));
  EndPaint(m_hWnd, &ps);
}

// ---- Selection, sound, full screen ------------------------------------------

bool CPlayBackDlg::SelectWindow(int index) {
  if (index < 0 || index >= PaneCount()) return false;
  if (index == m_nSelIndex) return true;
  if (CBasicVideoDlg* old = Pane(m_nSelIndex)) old->SetSelected(FALSE);
  m_nSelIndex = static_cast<std::uint8_t>(index);
  m_arrVideo[static_cast<size_t>(index)]->SetSelected(TRUE);
  return true;
}

void CPlayBackDlg::SetSound(bool open) {
  for (CBasicVideoDlg* pane : m_arrVideo) {
    pane->m_sound.wanted = open ? 1 : 0;
    // SetSelected opens the sound of a selected pane that wants it, and
    // closes it otherwise.
    if (pane->m_stream.player && pane->m_look.selected) pane->SetSelected(TRUE);
  }
}

void CPlayBackDlg::SetVolume(int volume) {
  for (CBasicVideoDlg* pane : m_arrVideo) {
    pane->m_sound.volume = volume;
    if (const KxPlayer player = pane->m_stream.player) KxPlaySetPlayVolume_s(player, volume);
  }
}

void CPlayBackDlg::SetFullScreen(bool on) {
  // Asked again for the state it is in, it stays: a second "on" would save
  // the screen as the normal place, an "off" would show a hidden view.
  if (!HasWindow() || (on ? 1 : 0) == m_bFullScreen) return;
  m_bFullScreen = on ? 1 : 0;
  if (on) {
    GetClientRect(&m_rcNormal);
    ShowWindow(SW_HIDE);
    // The platform has no desktop window: a window without parent is a
    // top-level one on the screen.
    ::SetParent(m_hWnd, nullptr);
    ::MoveWindow(m_hWnd, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    ShowWindow(SW_SHOW);
  } else {
    ::SetParent(m_hWnd, m_pParent);
    ShowWindow(SW_SHOW);
    ::MoveWindow(m_hWnd, m_rcNormal.left, m_rcNormal.top, m_rcNormal.right, m_rcNormal.bottom, TRUE);
  }
  PostMessage(WM_SIZE, 0, 0);
}

LRESULT CPlayBackDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDBLCLK:
      if (m_bFullscreenEnable) SetFullScreen(!m_bFullScreen);
      break;
    case WM_SELECT_WINDOW:
      // An index beyond the panes is dropped.
      SelectWindow(static_cast<int>(wParam & 0xFF));
      return 0;
    case WM_PLAYER_MESSAGE:
      if (wParam == KXPLAY_MSG_END && m_bSynchronous) EndOfSyncPlay();
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

void CPlayBackDlg::EndOfSyncPlay() {
  Json::Value event(Json::objectValue);
  event["MainType"] = 2;
  event["SubType"] = 11;
  event["Data"]["Channel"] = -1;
  PostJsonTextToControl(m_pParent, PrepareJsonEvent(event).text);
}
