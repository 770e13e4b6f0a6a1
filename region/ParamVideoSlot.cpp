/*
 * Holds at most one editor and replaces it when another type is requested. The window operations
 * test HasWindow, because an editor is kept even if its window could not be made.
 */
#include "region/ParamVideoSlot.h"

#include "platform/Window.h"
#include "region/EditorFactory.h"

void CParamVideoSlot::CreateParamVideo(int requestType, int deviceId) {
  // The kept editor does not receive the new deviceId or a changed m_config.
  if (m_editor && m_editor->m_nPageType == requestType) return;
  // Done first, so a type without an editor leaves the slot empty.
  Destroy();
  m_editor = MakeEditor(requestType, deviceId);
  if (!m_editor) return;
  CString result;
  m_editor->CreateEditor(result, m_owner, m_config);
}

void CParamVideoSlot::Show(bool show) {
  if (m_editor && m_editor->HasWindow()) m_editor->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CParamVideoSlot::FitToOwner() {
  // In full screen the editor stays over the screen; leaving it puts it
  // back at its size.
  if (!m_editor || !m_editor->HasWindow() || m_editor->FullScreen()) return;
  RECT client{};
  ::GetClientRect(m_owner, &client);
  m_editor->MoveWindow(client, TRUE);
}

void CParamVideoSlot::ExitFullScreen() {
  if (m_editor && m_editor->HasWindow() && m_editor->FullScreen()) m_editor->SetFullScreen(false);
}

void CParamVideoSlot::Destroy() {
  if (!m_editor) return;
  m_editor->StopAllVideo();
  m_editor.reset();
}
