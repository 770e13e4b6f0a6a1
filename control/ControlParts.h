// The parts of one control that serve its page, owned here from the
// control's construction to its teardown, each in a slot of its own type,
// with the one list (control/PartList.h) that says in which order they are
// built and torn down and which of them resizing and the Escape key reach.
// The command handlers see them through a CommandContext (CommandView).
#pragma once
#include <memory>

#include "control/AsyncQueryRoutes.h"
#include "control/PartList.h"
#include "video/PlaybackState.h"

class CEventTarget;
class CPtzQueue;
class CParamManager;
class CTimeline;
class CParamRemoteTest;
class CParamRemoteUpgrade;
class CRecordSearch;
class CDownloadQueue;
class CParamVideoSlot;
class CPlayBackDlg;
class CPreViewDlg;
struct CommandContext;

class ControlParts {
 public:
  // `control` is where the parts' events go; its current device is the one
  // the parameter requests use.
  explicit ControlParts(CEventTarget* control);
  ~ControlParts();
  ControlParts(const ControlParts&) = delete;
  ControlParts& operator=(const ControlParts&) = delete;

  CommandContext CommandView(CEventTarget* target);

  // In place, for the control's lifetime: the playback layout's settings
  // (shared by the playback manager, the record search and the downloads)
  // and the asynchronous JSON query, stopped at every teardown.
  PlaybackState m_playbackState;
  AsyncQuery m_asyncQuery;
  // Owned; each null after the teardown.
  std::unique_ptr<CParamRemoteUpgrade> m_pRemoteUpgrade;
  std::unique_ptr<CParamRemoteTest> m_pRemoteTest;
  std::unique_ptr<CParamManager> m_pParamManager;
  std::unique_ptr<CPtzQueue> m_pPtzQueue;
  std::unique_ptr<CTimeline> m_pTimeline;
  std::unique_ptr<CRecordSearch> m_pRecordSearch;
  std::unique_ptr<CDownloadQueue> m_pDownloadQueue;
  std::unique_ptr<CPreViewDlg> m_pPreview;  // the live-view grid
  std::unique_ptr<CPlayBackDlg> m_pPlayBackDlg;
  std::unique_ptr<CParamVideoSlot> m_pParamVideo;  // the region editor's slot

 protected:
  // Declared last: it goes first, while the slots it resets are still there.
  PartList m_parts;
};
