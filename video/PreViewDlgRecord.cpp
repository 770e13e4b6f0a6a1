// The grid's one road to the pane's local recording and snapshots.
#include "video/BasicVideoDlg.h"
#include "video/PreViewDlg.h"

Json::Value CPreViewDlg::StartPaneRecording(CBasicVideoDlg& pane, const std::string& name, int privateHeader) {
  Json::Value result;
  pane.StartLocalRecord(name, privateHeader, result);
  return result;
}

Json::Value CPreViewDlg::StopPaneRecordingAnswer(CBasicVideoDlg& pane) {
  Json::Value result;
  pane.StopLocalRecord(result);
  return result;
}

Json::Value CPreViewDlg::CapturePane(CBasicVideoDlg& pane, const std::string& name) {
  Json::Value result;
  pane.CapturePicture(name, result);
  return result;
}

// A split change deletes panes from the end: each one's recording ends
// first, with its file finished and its event sent.
void CPreViewDlg::StopPaneRecording(CBasicVideoDlg& pane) {
  Json::Value ignored;
  pane.StopLocalRecord(ignored);
}

void CPreViewDlg::RotatePaneRecording(CBasicVideoDlg& pane) { pane.RotateLocalRecord(); }
