#include "control/ControlParts.h"

#include "control/ClientNames.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/PtzQueue.h"
#include "control/UserConfig.h"
#include "param/ParamManager.h"
#include "param/system/ParamRemoteTest.h"
#include "param/system/ParamRemoteUpgrade.h"
#include "region/ParamVideoSlot.h"
#include "session/EventTarget.h"
#include "video/DownloadQueue.h"
#include "video/PlayBackDlg.h"
#include "video/PreViewDlg.h"
#include "video/RecordSearch.h"
#include "video/Timeline.h"

namespace {

// A view covers the control's client area, except while it is in full
// screen: it keeps the screen then and comes back when full screen ends.
void CoverClientArea(CWnd& view, bool fullScreen, const RECT& client) {
  if (view.HasWindow() && !fullScreen) view.MoveWindow(client);
}

// What each part takes of the teardown's stop, resizing, Escape and the
// control's new window.
constexpr PartSteps<AsyncQuery> kQuerySteps{.stop = [](AsyncQuery& query) { query.Stop(); }};
// The worker returns after the command it holds.
constexpr PartSteps<CPtzQueue> kPtzSteps{.stop = [](CPtzQueue& ptz) { ptz.Stop(); }};
constexpr PartSteps<CTimeline> kTimelineSteps{
    .resize = [](CTimeline& timeline, const RECT& client) { CoverClientArea(timeline, false, client); }};
constexpr PartSteps<CRecordSearch> kSearchSteps{.stop = [](CRecordSearch& search) { search.Cancel(); }};
constexpr PartSteps<CDownloadQueue> kDownloadSteps{.stop = [](CDownloadQueue& downloads) { downloads.Shutdown(); }};
constexpr PartSteps<CPreViewDlg> kGridSteps{
    .stop = [](CPreViewDlg& grid) { grid.StopAllLive(); },
    .resize = [](CPreViewDlg& grid, const RECT& client) { CoverClientArea(grid, grid.IsFullScreen(), client); },
    .escape =
        [](CPreViewDlg& grid) {
          if (grid.HasWindow() && grid.IsFullScreen()) grid.SetFullScreen(FALSE);
        },
};
constexpr PartSteps<CPlayBackDlg> kPlaybackSteps{
    .stop = [](CPlayBackDlg& playback) { playback.StopAllPlayback(); },
    .resize = [](CPlayBackDlg& playback,
                 const RECT& client) { CoverClientArea(playback, playback.FullScreen(), client); },
    .escape =
        [](CPlayBackDlg& playback) {
          if (playback.HasWindow() && playback.FullScreen()) playback.SetFullScreen(false);
        },
};
constexpr PartSteps<CParamVideoSlot> kEditorSteps{
    .stop =
        [](CParamVideoSlot& slot) {
          if (CParamVideo* editor = slot.Editor()) editor->StopAllVideo();
        },
    .resize = [](CParamVideoSlot& slot, const RECT&) { slot.FitToOwner(); },
    .escape = [](CParamVideoSlot& slot) { slot.ExitFullScreen(); },
    .window = [](CParamVideoSlot& slot, HWND control) { slot.SetOwner(control); },
};

}  // namespace

ControlParts::ControlParts(CEventTarget* control) {
  // Built from the bottom up and torn down from the top: the teardown runs
  // this list backwards, first stopping every part, then deleting them
  // (PartList.h). The region editor stops first (it lies over the views and
  // plays video of its own), then the playback manager and the live-view
  // grid stop their streams, the downloads and searches that share the
  // playback state with them end, and the PTZ worker returns. The query stops
  // last, with the login it was started on, before the control may leave
  // that session. The remote upgrade and test stop nothing: deleting them
  // closes their routes, so a late answer finds no one.
  m_parts.Add(m_asyncQuery, kQuerySteps);
  m_parts.Add(m_pRemoteUpgrade, std::make_unique<CParamRemoteUpgrade>());
  m_parts.Add(m_pRemoteTest, std::make_unique<CParamRemoteTest>());
  // Its destructor stops its worker after the request it holds.
  m_parts.Add(m_pParamManager, std::make_unique<CParamManager>(&control->m_CurrentDevice)).CreatePages();
  m_parts.Add(m_pPtzQueue, std::make_unique<CPtzQueue>(control), kPtzSteps);
  m_parts.Add(m_pTimeline, std::make_unique<CTimeline>(IsClientName), kTimelineSteps);
  m_parts.Add(m_pRecordSearch, std::make_unique<CRecordSearch>(m_playbackState, control), kSearchSteps);
  m_parts.Add(m_pDownloadQueue, std::make_unique<CDownloadQueue>(m_playbackState, control, &CurrentDownloadSettings),
              kDownloadSteps);
  m_parts.Add(m_pPreview, std::make_unique<CPreViewDlg>(), kGridSteps).m_switchMinutes = [] {
    return Settings().nSwitchTime;
  };
  m_parts.Add(m_pPlayBackDlg, std::make_unique<CPlayBackDlg>(m_playbackState, IsClientName), kPlaybackSteps);
  m_parts.Add(m_pParamVideo, std::make_unique<CParamVideoSlot>(), kEditorSteps);
}

ControlParts::~ControlParts() = default;

CommandContext ControlParts::CommandView(CEventTarget* target) {
  return {.target = target,
          .currentDevice = &target->m_CurrentDevice,
          .ptz = m_pPtzQueue.get(),
          .params = m_pParamManager.get(),
          .asyncQuery = &m_asyncQuery,
          .playback = &m_playbackState,
          .recordSearch = m_pRecordSearch.get(),
          .downloads = m_pDownloadQueue.get(),
          .timeline = m_pTimeline.get(),
          .remoteTest = m_pRemoteTest.get(),
          .remoteUpgrade = m_pRemoteUpgrade.get(),
          .regionEditor = m_pParamVideo.get(),
          .playbackDlg = m_pPlayBackDlg.get(),
          .preview = m_pPreview.get()};
}
