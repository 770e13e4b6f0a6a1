// The grid's timers and the commands that run them: the bit-rate,
// picture-size, frame-rate and frame-information displays, the overlays of
// one pane, and the fisheye views with their watchdog.
#include <array>
#include <mutex>

#include "platform/Paint.h"
#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "video/BasicVideoDlg.h"
#include "video/PreViewDlg.h"

namespace {

// Each code names one overlay to SetInfoOverlay, so the call that hides an overlay must pass the
// same code as the one that showed it.
constexpr int kBitRateCode = 208, kPicSizeCode = 171218, kFrameRateCode = 180704, kFrameInfoCode = 191113;

// Invalidates only the strip that holds the title, so the video below is not repainted. With a
// border of 1 and a title height of 20 that is the rows 0 to 20, since a RECT's bottom is
// exclusive.
void RedrawTitle(CBasicVideoDlg& pane) {
  if (!pane.Look().titleShown || !pane.m_hWnd) return;
  RECT client{};
  pane.GetClientRect(&client);
  const RECT strip{0, 0, client.right, pane.Look().borderWidth + pane.Look().titleHeight};
  InvalidateRect(pane.m_hWnd, &strip, TRUE);
}

void White(CBasicVideoDlg& pane, int code, bool shown) { pane.SetInfoOverlay(code, shown ? 1 : 0, 255, 255, 255, 0); }

}  // namespace

// The four display timers share one handler, which picks its pane set by the timer's id; a new
// display needs a case here and a branch there.
void CPreViewDlg::OnTimer(UINT_PTR id) {
  try {
    switch (id) {
      case TIMER_RECORD_ROTATE:
        RotateRecord();
        break;
      case TIMER_BITRATE:
      case TIMER_PICSIZE:
      case TIMER_FRAMERATE:
      case TIMER_FRAMEINFO:
        RefreshDisplay(id);
        break;
      case TIMER_FISHEYE_WATCHDOG:
        FishWatchdog();
        break;
      default:
        break;
    }
  } catch (const std::exception&) {
    // A tick never ends the host.
  }
}

// Rotation touches the selected pane alone, and only while its device session exists and reports
// kind 4; otherwise the tick passes without effect.
void CPreViewDlg::RotateRecord() {
  CBasicVideoDlg* pane = Pane(m_host.Selected());
  if (!pane) return;
  CDeviceSession* session = FindDeviceSession(pane->Stream().deviceId);
  if (!session || session->DeviceKind() != 4) return;
  RotatePaneRecording(*pane);
}

// The sets are keyed by pane index, and being in the set is what counts, not the stored 1. An id
// that is none of the first three falls to the frame-information set.
void CPreViewDlg::RefreshDisplay(UINT_PTR id) {
  std::map<int, int>& set = id == TIMER_BITRATE     ? m_displays.bitRate
                            : id == TIMER_PICSIZE   ? m_displays.picSize
                            : id == TIMER_FRAMERATE ? m_displays.frameRate
                                                    : m_displays.frameInfo;
  // Panes a split change removed leave the set.
  const int count = PaneCount();
  // This has to come before the loop, which dereferences Pane(index) without a check. After a
  // change from 9 panes to 4, the entries 4 to 8 go here.
  std::erase_if(set, [count](const auto& e) { return e.first >= count; });
  if (set.empty()) {
    StopTimer(id);
    return;
  }
  for (const auto& [index, one] : set) {
    CBasicVideoDlg& pane = *Pane(index);
    if (!pane.HasWindow()) continue;
    CDeviceSession* session = FindDeviceSession(pane.Stream().deviceId);
    if (!session) return;
    const KxPlayer player = pane.Player();
    // The bit rate comes from the login and the preview handle, not from the player, so this
    // branch stands before the player check. A rate of 0 keeps the figure the pane already has.
    if (id == TIMER_BITRATE) {
      const std::uint64_t rate = KxNetGetPreviewBitRate(session->Login(), pane.Stream().preview);
      if (rate == 0) continue;
      pane.SetBitRate(rate);
      RedrawTitle(pane);
      // With the grid's titles hidden there is no strip to show the figure, so the overlay is
      // switched on instead.
      if (!m_bTitleShown) White(pane, kBitRateCode, true);
      continue;
    }
    if (!player) continue;
    if (id == TIMER_PICSIZE) {
      // The size serves only as a test that there is a picture; it is not handed to the pane from
      // here.
      int w = 0, h = 0;
      KxPlayGetPlayPicSize(player, &w, &h);
      if (w <= 0 || h <= 0) continue;
      if (m_displays.picSizeOverlay) White(pane, kPicSizeCode, true);
    } else if (id == TIMER_FRAMERATE) {
      if (KxPlayGetFrameRate(player, m_displays.frameRateFlag) == 0) continue;
      RedrawTitle(pane);
      if (m_displays.frameRateFlag) White(pane, kFrameRateCode, true);
    } else {
      // The buffer starts zeroed, so a call that fills in nothing reads as 0 below and the pane is
      // skipped for this tick.
      std::array<std::uint8_t, KXPLAY_FRAME_INFO_SIZE> info{};
      KxPlayGetFrameInfo(player, info.data());
      if (le::I32(info.data(), info.size(), 16) <= 0) continue;
      pane.SetOverlayAnchor(m_displays.frameInfoOverlay != 0);
      if (m_displays.frameInfoOverlay) {
        RedrawTitle(pane);
        White(pane, kFrameInfoCode, true);
      }
    }
  }
}

// All checks run before the first change, so a list with one bad index changes no pane. The loop
// that switches off also relies on this when it dereferences Pane(i).
GridAnswer CPreViewDlg::SetBitRateDisplay(const DisplayRequest& r) {
  if (!r.complete) return GridAnswer::Code(3);
  if (!r.panes || !AllPanes(*r.panes)) return GridAnswer::Refused();
  if (r.flag != 0) {
    for (int i : *r.panes) m_displays.bitRate[i] = 1;
    if (!m_displays.bitRate.empty()) StartTimer(TIMER_BITRATE, r.interval);
    return GridAnswer::Code(0);
  }
  // Switching off clears the figure and the overlay at once instead of leaving them to a tick. A
  // pane listed twice does no harm, as erasing a missing key does nothing.
  for (int i : *r.panes) {
    m_displays.bitRate.erase(i);
    CBasicVideoDlg& pane = *Pane(i);
    pane.SetBitRate(0);
    RedrawTitle(pane);
    White(pane, kBitRateCode, false);
  }
  // One timer serves the whole set: with panes 0 and 2 in it, switching off pane 0 leaves the
  // timer running for pane 2.
  if (m_displays.bitRate.empty()) StopTimer(TIMER_BITRATE);
  return GridAnswer::Code(0);
}

GridAnswer CPreViewDlg::SetPicSizeDisplay(const DisplayRequest& r) {
  if (!r.complete) return GridAnswer::Code(3);
  if (!r.panes || !AllPanes(*r.panes)) return GridAnswer::Refused();
  const int flag = r.flag;
  // The flag is held once for the grid, not per pane, so the latest call also decides for panes
  // already in the set.
  m_displays.picSizeOverlay = flag;
  for (int i : *r.panes) {
    if (flag) m_displays.picSize[i] = 1;
    else m_displays.picSize.erase(i);
  }
  if (flag && !m_displays.picSize.empty()) StartTimer(TIMER_PICSIZE, r.interval);
  if (!flag && m_displays.picSize.empty()) StopTimer(TIMER_PICSIZE);
  return GridAnswer::Code(0);
}

// Sub type 134 works on the frame-rate set and timer, 152 on those of the frame information.
// Another sub type is answered with 0 before its pane list is looked at, and nothing changes.
GridAnswer CPreViewDlg::SetFrameRateDisplay(const DisplayRequest& r, int subType) {
  if (!r.complete) return GridAnswer::Code(3);
  if (subType != 134 && subType != 152) return GridAnswer::Code(0);
  if (!r.panes || !AllPanes(*r.panes)) return GridAnswer::Refused();
  const bool rate = subType == 134;
  std::map<int, int>& set = rate ? m_displays.frameRate : m_displays.frameInfo;
  const UINT_PTR timer = rate ? TIMER_FRAMERATE : TIMER_FRAMEINFO;
  const bool flag = r.flag != 0;
  (rate ? m_displays.frameRateFlag : m_displays.frameInfoOverlay) = flag ? 1 : 0;
  for (int i : *r.panes) {
    if (flag) set[i] = 1;
    else set.erase(i);
  }
  if (flag && !set.empty()) StartTimer(timer, r.interval);
  if (!flag && set.empty()) {
    StopTimer(timer);
    if (CBasicVideoDlg* selected = Pane(m_host.Selected()))
      White(*selected, rate ? kFrameRateCode : kFrameInfoCode, false);
  }
  return GridAnswer::Code(0);
}

// Unlike the display commands this sets the overlay once, in the caller's colour, with no timer
// behind it. The index is checked before Pane is dereferenced, and a pane without a player gets no
// overlay.
GridAnswer CPreViewDlg::SetInfoOverlay(const InfoOverlayRequest& r, int code) {
  if (!r.complete || PaneCount() == 0) return GridAnswer::Code(3);
  if (!IsPane(r.pane)) return GridAnswer::Refused();
  CBasicVideoDlg& pane = *Pane(static_cast<int>(*r.pane));
  if (!pane.Player()) return GridAnswer::Code(3);
  pane.SetInfoOverlay(code, r.shown ? 1 : 0, r.red, r.green, r.blue, r.logo ? 1 : 0);
  return GridAnswer::Code(0);
}

// A request without a pane is accepted and selects pane 0. The markers go to pane 0 whichever pane
// was named.
GridAnswer CPreViewDlg::SetFishEyeView(const FishEyeViewRequest& r) {
  if (r.pane && !IsPane(r.pane)) return GridAnswer::Refused();
  if (CBasicVideoDlg* first = Pane(0); first && first->HasWindow() && first->Player())
    first->SetOsdPositions(r.markers);
  SelectFishEyeWindow(r.pane.value_or(0));
  return GridAnswer::Code(3);
}

// Index 0 shows the view on every later pane that has a player; another index shows that pane and
// hides the rest. With 4 panes and index 2, pane 2 is shown and panes 1 and 3 are hidden. Pane 0
// itself is left alone.
void CPreViewDlg::SelectFishEyeWindow(unsigned index) {
  CBasicVideoDlg* chosen = index < static_cast<unsigned>(PaneCount()) ? Pane(static_cast<int>(index)) : nullptr;
  if (!chosen || !chosen->Player()) return;
  m_fishCountdown = 3;
  // The smaller of the two counts keeps the loop to panes that exist, since Pane(i) is
  // dereferenced unchecked.
  const int last = std::min<int>(m_videoNums, PaneCount());
  for (int i = 1; i < last; ++i) {
    CBasicVideoDlg& pane = *Pane(i);
    if (index != 0) pane.SetFisheyeViewShown(static_cast<unsigned>(i) == index);
    else if (pane.Player()) pane.SetFisheyeViewShown(true);
  }
}

// Moving markers set the countdown back to 3; three still ticks in a row take it through 2 and 1
// to 0, and the views are hidden.
void CPreViewDlg::FishWatchdog() {
  CBasicVideoDlg* first = Pane(0);
  if (!first || !first->HasWindow()) return;
  if (first->MarkersMoving()) m_fishCountdown = 3;
  else --m_fishCountdown;
  // Only an exact 0 acts. Later still ticks go below 0, so the hiding happens once, until a
  // selection or a marker movement sets the countdown to 3 again.
  if (m_fishCountdown != 0) return;
  const int last = std::min<int>(m_videoNums, PaneCount());
  for (int i = 1; i < last; ++i) Pane(i)->SetFisheyeViewShown(false);
  first->StopMarkerEditing();
}
