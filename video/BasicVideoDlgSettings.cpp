// What the pane's owners set on it and read of its drawing state: each
// setting keeps the pane's own rules (a change reaches a running player, a
// loading picture no longer wanted goes, sound opens only where it may).
#include <mutex>

#include "video/BasicVideoDlg.h"

void CBasicVideoDlg::SetLook(const PaneLook& look) { m_look = look; }

void CBasicVideoDlg::SetSurfaceColor(std::uint32_t argb) { m_showStatic.m_clrBack = argb; }

// The position is kept in one byte, so only values from 0 to 255 can be read back unchanged.
void CBasicVideoDlg::SetPosition(int position) { m_look.position = static_cast<std::uint8_t>(position); }

void CBasicVideoDlg::SetInFullScreen(bool on) { m_look.fullScreen = on ? 1 : 0; }

// The ratio is stored even without a player, because ToggleRegionDraw and ToggleDigitalZoom send
// the stored value again when they switch off. With a zero channel 0 is stored, whatever was
// asked.
void CBasicVideoDlg::ApplyProportion(int ratio) {
  m_stream.actualProportion = m_look.zeroChannel ? 0 : ratio;
  const KxPlayer player = m_stream.player;
  if (!player) return;
  bool held;
  // Zoom and region drawing put the player at proportion 0 while they are on. Sending the new
  // ratio now would undo that, so it waits in m_stream until they end.
  held = m_drawing.digitalZoom || m_drawing.regionDraw;
  if (!held) KxPlayRenderActualProportion(player, m_stream.actualProportion);
}

void CBasicVideoDlg::SetCushionDepth(int depth) {
  if (m_stream.cushionDepth == depth) return;
  m_stream.cushionDepth = depth;
  // The first figure is 0 only for a depth of 0: a depth of 15 goes out as 1 and 15, a depth of 0
  // as 0 and 0.
  if (const KxPlayer player = m_stream.player) KxPlaySetCushionRange(player, depth ? 1 : 0, depth);
}

void CBasicVideoDlg::SetAutoConnect(int value) { m_stream.autoConnect = value; }

void CBasicVideoDlg::SetMasked(bool masked) { m_stream.masked = masked ? 1 : 0; }

void CBasicVideoDlg::SetFisheyeMode(int mode) { m_stream.fisheyeMode = mode; }

void CBasicVideoDlg::SetPlaybackChannel(int channel) { m_stream.playbackChannel = channel; }

void CBasicVideoDlg::SetEditionTest(PanePlayback::EditionTest test) { m_playback.isClientName = test; }

void CBasicVideoDlg::SetWirelessChannel(bool on) { m_recording.wirelessChannel = on ? 1 : 0; }

void CBasicVideoDlg::SetBitRate(std::uint64_t bitsPerSecond) { m_stream.bitRate = bitsPerSecond; }

void CBasicVideoDlg::SetOsdPositionMode(int mode) { m_osd.m_positionMode = mode; }

void CBasicVideoDlg::SetOverlayAnchor(bool on) { m_osd.m_overlayAnchor = on; }

void CBasicVideoDlg::SetLoadingPicture(const std::string& base64) { m_loading.picture = base64; }

// Switching off also takes down a picture that is already up, by clearing the surface's picture
// state. Switching on only records the wish.
void CBasicVideoDlg::SetLoadingWanted(bool wanted) {
  m_loading.wanted = wanted ? 1 : 0;
  if (m_loading.shown && !wanted) {
    m_showStatic.m_nPicState = 0;
    m_loading.shown = 0;
  }
}

void CBasicVideoDlg::SetSoundWanted(bool wanted) {
  m_sound.wanted = wanted ? 1 : 0;
  // The wish is stored by now, so a pane without a player or selection keeps it although no sound
  // opens.
  if (!m_stream.player || !m_look.selected) return;
  // Comparing with the real state means a repeated wish does not open or close the sound twice.
  if (wanted != (m_sound.open != 0)) OpenSound(wanted);
}

void CBasicVideoDlg::SetVolume(int volume) {
  m_sound.volume = volume;
  if (const KxPlayer player = m_stream.player) KxPlaySetPlayVolume_s(player, volume);
}

void CBasicVideoDlg::ToggleRegionDraw() {
  // The old state is read before the flip because it also picks the proportion below: 0 when
  // drawing starts, the stored one when it ends.
  const bool wasOn = m_drawing.regionDraw != 0;
  m_drawing.regionDraw = !wasOn;
  m_drawing.dragRect = RECT{};
  PublishOverlay();
  // Drawing stretches the picture over the surface; the proportion comes
  // back after.
  if (const KxPlayer player = m_stream.player)
    KxPlayRenderActualProportion(player, wasOn ? m_stream.actualProportion : 0);
  m_zoom.Reset();
}

void CBasicVideoDlg::SetFisheyeViewShown(bool shown) {
  m_drawing.fisheyeViewShown = shown ? 1 : 0;
  PublishOverlay();
}

bool CBasicVideoDlg::MarkersMoving() const { return m_drawing.markers.Moving(); }

void CBasicVideoDlg::StopMarkerEditing() {
  m_drawing.markers.m_editing = false;
  PublishOverlay();
}

void CBasicVideoDlg::RotateLocalRecord() {
  // Only a running recording is rotated: a pane that records nothing does
  // not start one.
  if (!m_recording.recording) return;
  Json::Value ignored;
  // The flag is up only across the stop and is lowered before the new recording starts, so it
  // covers just the stop half of the rotation.
  m_recording.noRecordEvent = 1;
  StopLocalRecord(ignored);
  m_recording.noRecordEvent = 0;
  StartLocalRecord("", 0, ignored);
}

bool CBasicVideoDlg::DigitalZoomOn() const { return m_drawing.digitalZoom != 0; }

bool CBasicVideoDlg::RegionDrawOn() const { return m_drawing.regionDraw != 0; }

RECT CBasicVideoDlg::DragRect() const { return m_drawing.dragRect; }

bool CBasicVideoDlg::FisheyeViewShown() const { return m_drawing.fisheyeViewShown != 0; }

OsdItem CBasicVideoDlg::PirItem() const { return m_drawing.pirItem; }
