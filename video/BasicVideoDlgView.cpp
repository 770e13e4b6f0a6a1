// What the pane shows of and over the picture: on-screen items and digital
// zoom, through the player's text and view-area calls.
#include "video/BasicVideoDlg.h"

#include <array>
#include <cstring>

#include "sdk/LeBytes.h"

RECT CBasicVideoDlg::SurfaceClient() const {
  RECT r{};
  if (m_showStatic.m_hWnd) ::GetClientRect(m_showStatic.m_hWnd, &r);
  return r;
}

OverlayFigures CBasicVideoDlg::Figures() const {
  OverlayFigures f;
  f.bitRate = m_stream.bitRate;
  const KxPlayer player = m_stream.player;
  if (!player) return f;
  KxPlayGetPlayPicSize(player, &f.pictureWidth, &f.pictureHeight);
  f.frameRate = KxPlayGetFrameRate(player, 0);
  std::array<std::uint8_t, KXPLAY_FRAME_INFO_SIZE> info{};
  if (KxPlayGetFrameInfo(player, info.data()) == 0) {
    f.codec = le::I32(info.data(), info.size(), 16);
    f.codecFlag = le::U8(info.data(), info.size(), 20) != 0;
  }
  return f;
}

void CBasicVideoDlg::SetInfoOverlay(int code, BYTE shown, BYTE red, BYTE green, BYTE blue, BYTE picture) {
  const KxPlayer player = m_stream.player;
  OsdSink sink{[player](int slot, const OsdItem& item) { KxPlaySetOsdString(player, slot, &item); },
               [player](int slot) { KxPlayRemoveOsdstring(player, slot); }};
  // The player draws in the surface's pixels: the letters' row is laid out
  // on the surface too, or the title would push it below the picture.
  const RECT surface = SurfaceClient();
  m_osd.SetInfoOverlay(code, shown != 0, red, green, blue, picture != 0, surface, surface, Figures(), sink);
  // The PIR picture goes over the video with the pane's overlay.
  constexpr size_t kPirSlot = 11;
  m_drawing.pirItem = m_osd.m_pictures[kPirSlot];
  PublishOverlay();
}

void CBasicVideoDlg::RelayoutOsd() {
  const KxPlayer player = m_stream.player;
  if (!player) return;
  std::array<std::uint8_t, KXPLAY_OSD_SLOTS * 4> header{};
  std::array<OsdItem, KXPLAY_OSD_SLOTS> items{};
  if (KxPlayGetAllOsdstring(player, header.data(), items.data()) != 0) return;
  auto shownAt = [&](int slot) { return le::U32(header.data(), header.size(), static_cast<size_t>(slot) * 4) != 0; };
  // The first letter the player shows lays out the rest of the row.
  for (int slot = 0; slot < PaneOsd::kLetterSlots; ++slot) {
    if (!shownAt(slot)) continue;
    const OsdItem& i = items[static_cast<size_t>(slot)];
    SetInfoOverlay(PaneOsd::CodeOfSlot(slot), 1, i.red, i.green, i.blue, 0);
    break;
  }
  for (int slot = 35; slot >= 32; --slot) {
    const OsdItem& i = items[static_cast<size_t>(slot)];
    SetInfoOverlay(PaneOsd::CodeOfSlot(slot), shownAt(slot) ? 1 : 0, i.red, i.green, i.blue, 0);
  }
}

void CBasicVideoDlg::ToggleDigitalZoom() {
  const KxPlayer player = m_stream.player;
  const bool on = m_drawing.digitalZoom != 0;
  if (player) {
    if (on) {
      KxPlayRenderActualProportion(player, m_stream.actualProportion);
      KxPlayAdjustViewArea(player, 0, 0, 0, 0);
    } else {
      KxPlayRenderActualProportion(player, 0);
    }
  }
  m_rectMoved = 0;
  m_drawing.digitalZoom = on ? 0 : 1;
  m_drawing.dragRect = RECT{};
  PublishOverlay();
  m_zoom.Reset();
}

bool CBasicVideoDlg::ZoomTo(const RECT& drag) {
  const RECT s = SurfaceClient();
  const bool applied = m_zoom.Release(drag, RectWidth(s), RectHeight(s));
  m_drawing.dragRect = RECT{};
  PublishOverlay();
  if (applied) ApplyZoomView();
  return applied;
}

void CBasicVideoDlg::ApplyZoomView() {
  const KxPlayer player = m_stream.player;
  if (!player) return;
  const RECT s = SurfaceClient();
  if (RectWidth(s) <= 0 || RectHeight(s) <= 0) {
    KxPlayAdjustViewArea(player, 0, 0, 0, 0);
    return;
  }
  int pw = 0, ph = 0;
  KxPlayGetPlayPicSize(player, &pw, &ph);
  ViewCutPixels cut;
  // With no picture yet the view is kept and applied by the next zoom.
  if (PaneZoom::CutFor(m_zoom.View(), RectWidth(s), RectHeight(s), pw, ph, cut))
    KxPlayAdjustViewArea(player, cut.left, cut.right, cut.top, cut.bottom);
}

void CBasicVideoDlg::ResetZoom() {
  m_zoom.Reset();
  if (m_stream.player) KxPlayAdjustViewArea(m_stream.player, 0, 0, 0, 0);
}
