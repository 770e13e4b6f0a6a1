// The control's side of the region editor: at most one editor, the
// "Paramvideo" layout value handed to each new one, and what the control's
// resizing, Escape key and teardown do to it. The user-interface thread's.
#pragma once
#include <json/json.h>

#include <memory>

#include "region/ParamVideo.h"

class CParamVideoSlot {
 public:
  explicit CParamVideoSlot(HWND owner = nullptr) : m_owner(owner) {}
  ~CParamVideoSlot() { Destroy(); }
  CParamVideoSlot(const CParamVideoSlot&) = delete;
  CParamVideoSlot& operator=(const CParamVideoSlot&) = delete;

  void SetOwner(HWND owner) { m_owner = owner; }
  // "Paramvideo" of the layout command; null gives the defaults.
  void KeepConfig(const Json::Value& config) { m_config = config; }
  const Json::Value& Config() const { return m_config; }

  // The factory: keeps an editor of the request's page type, else ends the
  // current one and builds the request's (none for 7 or outside 3 to 20).
  void CreateParamVideo(int requestType, int deviceId);
  CParamVideo* Editor() const { return m_editor.get(); }
  // SW_SHOW or SW_HIDE on the editor's window, when it has one.
  void Show(bool show);
  // The control's OnSize: the editor over the control's client area,
  // unless it is in full screen (it comes back when full screen ends).
  void FitToOwner();
  // The Escape key: leaves full screen.
  void ExitFullScreen();
  // Stops all pane video, then deletes the editor.
  void Destroy();

 private:
  HWND m_owner = nullptr;
  Json::Value m_config;
  std::unique_ptr<CParamVideo> m_editor;
};
