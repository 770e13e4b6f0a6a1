// The grid's window, its panes, split modes, paging, selection and window
// order.
#include "video/PreViewDlg.h"

#include <algorithm>

#include "common/JsonRead.h"
#include "platform/Paint.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneLayout.h"

const SplitMode kSplitModeTable[kSplitModes] = {
    {1, 0},  {4, 0},  {6, 0},  {8, 0},  {9, 0},  {10, 0}, {10, 1}, {12, 0},
    {13, 0}, {13, 1}, {14, 0}, {16, 0}, {20, 0}, {25, 0}, {36, 0},
};

const MessageMap CPreViewDlg::kMessages{&CWnd::kMessages,
                                        {
                                            on::Size(&CPreViewDlg::OnSize),
                                            on::Message(WM_ERASEBKGND, &CPreViewDlg::OnEraseBkgnd),
                                            on::Timer(&CPreViewDlg::OnTimer),
                                        }};

CPreViewDlg::CPreViewDlg() = default;

CPreViewDlg::~CPreViewDlg() {
  for (auto& [id, running] : m_timers)
    if (running && m_hWnd) KillTimer(id);
  m_positions.clear();
  m_panes.clear();  // each pane stops what it still plays
  DestroyWindow();
}

CBasicVideoDlg* CPreViewDlg::Pane(int index) const {
  return index >= 0 && index < PaneCount() ? m_panes[static_cast<size_t>(index)].get() : nullptr;
}

CBasicVideoDlg* CPreViewDlg::PaneAt(int position) const {
  auto it = m_positions.find(position);
  return it == m_positions.end() ? nullptr : it->second;
}

bool CPreViewDlg::TimerRunning(UINT_PTR id) const {
  auto it = m_timers.find(id);
  return it != m_timers.end() && it->second;
}

void CPreViewDlg::StartTimer(UINT_PTR id, int interval) {
  if (!m_hWnd) return;
  // A page's interval at or below 0 would spin the timer.
  SetTimer(id, static_cast<UINT>(interval <= 0 ? 100 : interval));
  m_timers[id] = true;
}

void CPreViewDlg::StopTimer(UINT_PTR id) {
  if (m_hWnd) KillTimer(id);
  m_timers[id] = false;
}

std::string CPreViewDlg::CreatePreview(HWND owner, const Json::Value& layout) {
  if (HasWindow()) return "1";
  LoadLayoutConfig(layout);
  RECT client{};
  if (owner) ::GetClientRect(owner, &client);
  WindowParams params;
  params.parent = owner;
  params.rect = client;
  params.className = "CPreViewDlg";
  if (!owner || !CreatePlatform(params)) return "-1";
  m_owner = owner;
  SetWindowBackground(m_hWnd, m_bgColor);
  CreateVideoWindows();
  MoveWindow(client, TRUE);
  TurnPage(m_curPage);  // a window of the same size gets no WM_SIZE
  if (m_bFishEye) StartTimer(TIMER_FISHEYE_WATCHDOG, 1000);
  return "0";
}

void CPreViewDlg::StopAllLive() {
  for (auto& pane : m_panes) pane->StopLive();
}

std::unique_ptr<CBasicVideoDlg> CPreViewDlg::NewPane(int i, bool initial) {
  auto pane = std::make_unique<CBasicVideoDlg>();
  PaneLook& look = pane->m_look;
  pane->m_showStatic.m_clrBack = m_videoColor;
  look.borderColor = m_videoColor;
  look.selectedColor = m_selColor;
  look.borderWidth = m_paneBorder;
  look.eventWindow = m_owner;
  look.kind = PANE_KIND_LIVE;
  look.channel = look.position = static_cast<std::uint8_t>(i);
  look.titleShown = initial ? m_bTitleShown : 0;
  look.titleColor = m_titleColor;
  look.titleHeight = m_titleHeight;
  look.titleText = m_titleText;
  look.idleText = m_idleText;
  look.fullScreen = m_bFullScreen;
  pane->Create(m_hWnd, RECT{0, 0, 0, 0}, false);
  if (initial && m_bZeroChannel && i == m_videoNums - 1) {
    look.titleText = u"YUX Ch";
    look.zeroChannel = 1;
    pane->ChangeStream(4);
  } else {
    pane->ChangeStream(m_streamType);
  }
  if (initial && i == 0) pane->SetSelected(TRUE);
  if (m_bShowLogo) {
    const bool limited = m_bLogoLimit && (!initial || i >= m_channelNum);
    pane->SetStillPicture(limited ? 0 : 1, m_logoPic.c_str());
  }
  const auto at = static_cast<size_t>(i);
  pane->m_recording.wirelessChannel = at < m_wireless.size() && m_wireless[at] ? 1 : 0;
  pane->m_stream.autoConnect = at < m_autoConn.size() ? static_cast<int>(m_autoConn[at]) : 1;
  pane->m_loading.picture = m_loadingPic;
  pane->m_loading.wanted = m_bShowLoading;
  if (pane->m_loading.shown && !m_bShowLoading) {
    pane->m_showStatic.m_nPicState = 0;
    pane->m_loading.shown = 0;
  }
  pane->m_osd.m_positionMode = m_osdPos;
  return pane;
}

void CPreViewDlg::CreateVideoWindows() {
  for (int i = 0; i < m_videoNums; ++i) {
    auto pane = NewPane(i, true);
    m_positions[i] = pane.get();
    m_panes.push_back(std::move(pane));
  }
}

void CPreViewDlg::SetWindowsPerPage(int mode) {
  if (mode < 0 || mode >= kSplitModes) return;
  m_perPage = kSplitModeTable[mode].windows;
  m_layoutKind = kSplitModeTable[mode].kind;
  ResizeWindowSet();
}

void CPreViewDlg::ResizeWindowSet() {
  if (m_panes.empty() || m_perPage == 0) return;
  int target = (m_videoNums + m_perPage - 1) / m_perPage * m_perPage;
  // Positions are 8-bit: whole pages of at most 256 panes.
  if (target > 256) target = 256 / m_perPage * m_perPage;
  while (PaneCount() > target) {
    const int last = PaneCount() - 1;
    CBasicVideoDlg& pane = *m_panes.back();
    StopPaneRecording(pane);
    pane.StopLive();
    // The pane at the last position takes the place the deleted pane held,
    // so every position below the pane count keeps a pane.
    const int freed = pane.m_look.position;
    CBasicVideoDlg* moved = PaneAt(last);
    m_positions.erase(last);
    if (moved && moved != &pane) {
      m_positions[freed] = moved;
      moved->m_look.position = static_cast<std::uint8_t>(freed);
    } else {
      m_positions.erase(freed);
    }
    m_panes.pop_back();
  }
  while (PaneCount() < target) {
    const int i = PaneCount();
    auto pane = NewPane(i, false);
    m_positions[i] = pane.get();
    m_panes.push_back(std::move(pane));
  }
  // Display sets naming panes that are gone drop them.
  const int count = PaneCount();
  for (auto* set : {&m_displays.bitRate, &m_displays.picSize, &m_displays.frameRate, &m_displays.frameInfo})
    std::erase_if(*set, [count](const auto& e) { return e.first >= count; });
}

std::optional<int> SplitModeOf(const Json::Value& showMode) {
  const std::optional<std::int64_t> mode = JsonAsInt64(showMode);
  if (!mode || !showMode.isIntegral() || *mode < 0) return std::nullopt;
  return static_cast<int>(std::min<std::int64_t>(*mode, kSplitModes));
}

GridAnswer CPreViewDlg::SetShowMode(const Json::Value& data) {
  // No whole number: refused as an absent one, the layout kept.
  const std::optional<int> mode = SplitModeOf(JsonMember(data, "ShowMode"));
  if (!mode) return GridAnswer::Code(1);
  if (!HasWindow()) return GridAnswer::Code(2);
  if (*mode < kSplitModes) SetWindowsPerPage(*mode);
  m_curPage = 1;
  ShowPreviousPage();
  return GridAnswer::Code(0);
}

int CPreViewDlg::PageCountNow() const { return PageCount(PaneCount(), m_perPage); }

RECT CPreViewDlg::PageArea() const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  return RECT{client.left + m_padding, client.top + m_padding, client.right - m_padding, client.bottom - m_padding};
}

std::vector<RECT> CPreViewDlg::SlotRects() const {
  std::vector<RECT> slots(64);
  CalcSplitLayout(slots.data(), m_layoutKind, PageArea(), m_perPage, m_margin, m_channelNum == 6 ? 6 : 0);
  slots.resize(m_perPage);
  return slots;
}

void CPreViewDlg::ShowPreviousPage() {
  const int count = PaneCount(), per = m_perPage, pages = PageCountNow();
  if (count == 0 || per == 0) return;
  int p = m_curPage;
  if (p <= 0) p += pages;
  for (auto& pane : m_panes) pane->ShowWindow(SW_HIDE);
  const std::vector<RECT> slots = SlotRects();
  for (int j = 0; j < per; ++j) {
    CBasicVideoDlg* pane = PaneAt(((p - 1) * per) % count + j);
    if (!pane) continue;
    pane->MoveWindow(slots[static_cast<size_t>(j)], FALSE);
    pane->ShowWindow(SW_SHOW);
  }
  InvalidateRect(m_hWnd, nullptr, TRUE);
  m_curPage = p - 1;
}

void CPreViewDlg::ShowNextPage() {
  const int count = PaneCount(), per = m_perPage, pages = PageCountNow();
  if (per == 0 || count / per == 0 || count == per) return;
  int p = m_curPage;
  if (p >= pages) p -= pages;
  for (auto& pane : m_panes) pane->ShowWindow(SW_HIDE);
  const std::vector<RECT> slots = SlotRects();
  for (int j = 0; j < per; ++j) {
    const int position = (p + 1) * per + j;
    if (position >= count) break;
    CBasicVideoDlg* pane = PaneAt(position);
    if (!pane) continue;
    pane->MoveWindow(slots[static_cast<size_t>(j)], FALSE);
    pane->ShowWindow(SW_SHOW);
    InvalidateRect(pane->m_hWnd, nullptr, TRUE);
  }
  m_curPage = p + 1;
}

void CPreViewDlg::TurnPage(int page) {
  // A page past the last one would show an empty or wrapped page.
  if (page < 0 || (page > 0 && page >= PageCountNow())) return;
  m_curPage = page;
  if (m_panes.empty() || !m_panes.back()->HasWindow()) return;
  if (page == 0) {
    m_curPage = 1;
    ShowPreviousPage();
  } else {
    m_curPage = page - 1;
    ShowNextPage();
  }
}

void CPreViewDlg::OnSize(UINT, int, int) { TurnPage(m_curPage); }

LRESULT CPreViewDlg::OnEraseBkgnd(WPARAM w, LPARAM l) { return CWnd::DefWindowProc(WM_ERASEBKGND, w, l); }

GridAnswer CPreViewDlg::SelectWindow(unsigned index) {
  if (static_cast<int>(index) == m_selected && index < 256) return GridAnswer::Code(3);
  if (index >= static_cast<unsigned>(PaneCount())) return GridAnswer::Refused();
  if (CBasicVideoDlg* old = Pane(m_selected)) old->SetSelected(FALSE);
  m_selected = static_cast<int>(index);
  m_panes[index]->SetSelected(TRUE);
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::GetWindowOrder() const {
  if (m_positions.empty()) return GridAnswer::Code(3);
  GridAnswer a = GridAnswer::Code(0);
  a.data = Json::Value(Json::arrayValue);
  for (int position = 0; position < PaneCount(); ++position) {
    const CBasicVideoDlg* pane = PaneAt(position);
    a.data.append(pane ? pane->m_look.channel : -1);
  }
  return a;
}

void CPreViewDlg::ResetWindowOrder() {
  for (int i = 0; i < PaneCount(); ++i) {
    m_positions[i] = m_panes[static_cast<size_t>(i)].get();
    m_panes[static_cast<size_t>(i)]->m_look.position = static_cast<std::uint8_t>(i);
  }
}

bool CPreViewDlg::IsPane(const Json::Value& v) const {
  auto index = JsonAsUInt32(v);
  return index && *index < static_cast<std::uint32_t>(PaneCount());
}

bool CPreViewDlg::AllPanes(const Json::Value& list) const {
  if (list.isNull()) return true;
  if (!list.isArray()) return false;
  for (const Json::Value& v : list)
    if (!IsPane(v)) return false;
  return true;
}
