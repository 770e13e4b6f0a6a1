// The grid's one road to the pane's local recording and snapshots.
// PANE-RECORD: until the pane records and takes snapshots itself, a start
// and a snapshot answer {"Code":3} and a stop {"Code":1} (nothing runs), as
// the pane answers without a player.
#include "video/BasicVideoDlg.h"
#include "video/PreViewDlg.h"

namespace {
Json::Value CodeOnly(int code) {
  Json::Value v(Json::objectValue);
  v["Code"] = code;
  return v;
}
}  // namespace

Json::Value CPreViewDlg::StartPaneRecording(CBasicVideoDlg&, const std::string&, int) { return CodeOnly(3); }

Json::Value CPreViewDlg::StopPaneRecordingAnswer(CBasicVideoDlg&) { return CodeOnly(1); }

Json::Value CPreViewDlg::CapturePane(CBasicVideoDlg&, const std::string&) { return CodeOnly(3); }

// PANE-RECORD: the split change's call site; the pane's stop goes here.
void CPreViewDlg::StopPaneRecording(CBasicVideoDlg&) {}

void CPreViewDlg::RotatePaneRecording(CBasicVideoDlg&) {}
