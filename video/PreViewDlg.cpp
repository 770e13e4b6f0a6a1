// The grid's window, its panes, split modes, paging, selection and window
// order.
#include "video/PreViewDlg.h"

#include <algorithm>

#include "platform/Paint.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneLayout.h"

// Builds the live grid's window and keeps its pane count, split, page and timers in step, while
// m_host holds the panes themselves. CreatePreview loads the layout, makes the window, then the
// panes through NewPane, and turns to a page last, because the later steps use what the earlier
// ones set. A split change runs through SetWindowsPerPage into ResizeWindowSet, which removes or
// adds panes at the end so that the remaining indexes keep their meaning. Timers need the window,
// and m_timers records which of them run.
const MessageMap CPreViewDlg::kMessages{&CWnd::kMessages,
                                        {
                                            on::Size(&CPreViewDlg::OnSize),
                                            on::Message(WM_ERASEBKGND, &CPreViewDlg::OnEraseBkgnd),
                                            on::Timer(&CPreViewDlg::OnTimer),
                                        }};

CPreViewDlg::CPreViewDlg() {
  m_host.SetSplit(10, 0);
  m_host.SetSpacing(3, 10);
}

CPreViewDlg::~CPreViewDlg() {
  for (auto& [id, running] : m_timers)
    if (running && m_hWnd) KillTimer(id);
  m_host.Clear();  // each pane stops what it still plays
  DestroyWindow();
}

CBasicVideoDlg* CPreViewDlg::Pane(int index) const { return m_host.Pane(index); }

CBasicVideoDlg* CPreViewDlg::PaneAt(int position) const { return m_host.PaneAt(position); }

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
  // Tested before the layout is read, so a repeated command leaves the settings of a running grid
  // alone.
  if (HasWindow()) return "1";
  LoadLayoutConfig(layout);
  RECT client{};
  if (owner) ::GetClientRect(owner, &client);
  WindowParams params;
  params.parent = owner;
  params.rect = client;
  params.className = "CPreViewDlg";
  if (!owner || !CreatePlatform(params)) return "-1";
  // NewPane hands this window to the panes for their events, so it must be set before
  // CreateVideoWindows.
  m_owner = owner;
  SetWindowBackground(m_hWnd, m_bgColor);
  CreateVideoWindows();
  MoveWindow(client, TRUE);
  TurnPage(m_host.Page());  // a window of the same size gets no WM_SIZE
  if (m_bFishEye) StartTimer(TIMER_FISHEYE_WATCHDOG, 1000);
  return "0";
}

void CPreViewDlg::StopAllLive() {
  for (auto& pane : m_host.Panes()) pane->StopLive();
}

CBasicVideoDlg* CPreViewDlg::NewPane(bool initial) {
  const int i = PaneCount();
  PaneStyle style;
  style.kind = PANE_KIND_LIVE;
  style.eventWindow = m_owner;
  style.videoColor = m_videoColor;
  style.selColor = m_selColor;
  style.border = m_paneBorder;
  // Panes a split change adds have no title strip.
  style.titleShown = initial ? m_bTitleShown : 0;
  style.titleColor = m_titleColor;
  style.titleHeight = m_titleHeight;
  style.titleText = m_titleText;
  style.idleText = m_idleText;
  CBasicVideoDlg* pane = m_host.Add(style);
  if (!pane) return nullptr;
  // With m_videoNums 8 this is pane 7, the last one of the layout. Panes added by a split change
  // skip this branch and take m_streamType.
  if (initial && m_bZeroChannel && i == m_videoNums - 1) {
    PaneLook look = pane->Look();
    look.titleText = u"YUX Ch";
    look.zeroChannel = 1;
    pane->SetLook(look);
    pane->ChangeStream(4);
  } else {
    pane->ChangeStream(m_streamType);
  }
  if (initial && i == 0) pane->SetSelected(TRUE);
  if (m_bShowLogo) {
    // With the limit on and m_channelNum 4, panes 0 to 3 get 1 and pane 4 gets 0, as does each
    // pane a split change adds.
    const bool limited = m_bLogoLimit && (!initial || i >= m_channelNum);
    pane->SetStillPicture(limited ? 0 : 1, m_logoPic.c_str());
  }
  // Both lists may be shorter than the grid; a pane past their end counts as not wireless and gets
  // auto-connect 1.
  const auto at = static_cast<size_t>(i);
  pane->SetWirelessChannel(at < m_wireless.size() && m_wireless[at]);
  pane->SetAutoConnect(at < m_autoConn.size() ? static_cast<int>(m_autoConn[at]) : 1);
  pane->SetLoadingPicture(m_loadingPic);
  pane->SetLoadingWanted(m_bShowLoading != 0);
  pane->SetOsdPositionMode(m_osdPos);
  return pane;
}

void CPreViewDlg::CreateVideoWindows() {
  for (int i = 0; i < m_videoNums; ++i)
    if (!NewPane(true)) break;
}

void CPreViewDlg::SetWindowsPerPage(int mode) {
  if (mode < 0 || mode >= kSplitModes) return;
  m_host.SetSplit(kSplitModeTable[mode].windows, kSplitModeTable[mode].kind);
  ResizeWindowSet();
}

void CPreViewDlg::ResizeWindowSet() {
  const int per = m_host.WindowsPerPage();
  if (PaneCount() == 0 || per <= 0) return;
  // Rounds up to whole pages: 8 configured panes at 9 per page give (8 + 8) / 9 * 9 = 9, and at 4
  // per page 8.
  int target = (m_videoNums + per - 1) / per * per;
  // Positions are 8-bit: whole pages of at most 256 panes.
  if (target > 256) target = 256 / per * per;
  while (PaneCount() > target) {
    CBasicVideoDlg& pane = *Pane(PaneCount() - 1);
    StopPaneRecording(pane);
    pane.StopLive();
    m_host.RemoveLast();
  }
  // Gives up at the first pane that cannot be made, as the loop could otherwise run on without
  // reaching its target.
  while (PaneCount() < target)
    if (!NewPane(false)) break;
  // Display sets naming panes that are gone drop them.
  const int count = PaneCount();
  for (auto* set : {&m_displays.bitRate, &m_displays.picSize, &m_displays.frameRate, &m_displays.frameInfo})
    std::erase_if(*set, [count](const auto& e) { return e.first >= count; });
}

GridAnswer CPreViewDlg::SetShowMode(std::optional<int> mode) {
  // No whole number: refused as an absent one, the layout kept.
  if (!mode) return GridAnswer::Code(1);
  if (!HasWindow()) return GridAnswer::Code(2);
  if (*mode < kSplitModes) SetWindowsPerPage(*mode);
  // Pages count from 0, so stepping back from page 1 shows the first page. This also happens for a
  // mode outside the table, which leaves the split as it is.
  m_host.SetPage(1);
  ShowPreviousPage();
  return GridAnswer::Code(0);
}

int CPreViewDlg::PageCountNow() const { return m_host.PageCount(); }

void CPreViewDlg::TurnPage(int page) {
  // A page past the last one would show an empty or wrapped page.
  if (page < 0 || (page > 0 && page >= PageCountNow())) return;
  m_host.TurnPage(page);
}

void CPreViewDlg::OnSize(UINT, int, int) { TurnPage(m_host.Page()); }

LRESULT CPreViewDlg::OnEraseBkgnd(WPARAM w, LPARAM l) { return CWnd::DefWindowProc(WM_ERASEBKGND, w, l); }

GridAnswer CPreViewDlg::SelectWindow(unsigned index) {
  // An index such as 4294967295 turns into -1 in the cast; the bound of 256 keeps it from matching
  // a negative selection, and the next check refuses it.
  if (static_cast<int>(index) == m_host.Selected() && index < 256) return GridAnswer::Code(3);
  if (index >= static_cast<unsigned>(PaneCount())) return GridAnswer::Refused();
  m_host.Select(static_cast<int>(index));
  return GridAnswer::Code(3);
}

GridAnswer CPreViewDlg::GetWindowOrder() const {
  if (PaneCount() == 0) return GridAnswer::Code(3);
  GridAnswer a = GridAnswer::Code(0);
  a.data = Json::Value(Json::arrayValue);
  for (int channel : m_host.Order()) a.data.append(channel);
  return a;
}

void CPreViewDlg::ResetWindowOrder() { m_host.ResetOrder(); }

// True for an empty list, so a command naming no pane passes and changes nothing.
bool CPreViewDlg::AllPanes(const std::vector<int>& panes) const {
  return std::all_of(panes.begin(), panes.end(), [this](int index) { return IsPane(index); });
}
