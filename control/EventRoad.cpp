// The receiving half of the one road by which everything reaches the page
// after a command has returned: producers post a heap string to the
// control's window (session/EventTarget.h); the window procedure fires the
// event on the user-interface thread.
#include <memory>

#include "common/Json.h"
#include "common/TextConv.h"
#include "control/Globals.h"
#include "control/KxVideoCtrl.h"
#include "video/PreViewDlg.h"

// The page's handler of an event runs inside the firing, and may drop the
// control (a page that removes its element): nothing of it is touched after
// an event is fired.
LRESULT CKxVideoCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_JSON_EVENT: {
      std::unique_ptr<CString> text(reinterpret_cast<CString*>(wParam));
      if (!text) return 0;
      if (lParam == kRouteImg) FireSendImgDataToWeb(text->str());
      else if (lParam == kRouteMsg) FireSendMsgToWeb(text->str());
      else FireWebEvent(text->GetString());
      return 0;
    }
    case WM_ESC_PRESSED: {
      Json::Value event;
      event["MainType"] = 15;
      event["SubType"] = 50003;
      FireWebEvent(Utf8ToWide(JsonWrite(event)).c_str());
      return 0;
    }
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
      break;
    case WM_DESTROY:
      SetEventWindow(nullptr);
      break;
    default:
      break;
  }
  return COleControl::WindowProc(msg, wParam, lParam);
}

void CKxVideoCtrl::FireWebEvent(const char16_t* text) {
  std::u16string wide = text ? text : u"";
  Json::Value event;
  bool image = JsonParse(WideToUtf8(wide), event) && IsImageEvent(event);
  if (image) FireSendImgDataToWeb(wide);
  else FireSendMsgToWeb(wide);
}

void CKxVideoCtrl::FireSendMsgToWeb(const std::u16string& text) {
  VARIANT arg = VariantFromText(text);
  DISPPARAMS params{&arg, nullptr, 1, 0};
  FireEvent(DISPID_SENDMSGTOWEB, &params);
  VariantClear(&arg);
}

void CKxVideoCtrl::FireSendImgDataToWeb(const std::u16string& text) {
  BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  VARIANT arg;
  arg.vt = VT_BSTR | VT_BYREF;
  arg.pbstrVal = &copy;
  DISPPARAMS params{&arg, nullptr, 1, 0};
  FireEvent(DISPID_SENDIMGDATATOWEB, &params);
  SysFreeString(copy);  // whatever the variable holds after the sinks ran
}

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_ESCAPE) {
    // Copy first: a control may leave the map while we walk it.
    std::vector<CKxVideoCtrl*> controls;
    for (auto& [key, ctrl] : g_mapLiveCtrls)
      if (ctrl && ctrl->HasWindow()) controls.push_back(ctrl);
    for (auto* ctrl : controls) ctrl->ExitFullScreen(lParam, code);
  }
  return CallNextHookEx(g_hKeyboardHook, code, wParam, lParam);
}

// The live-view grid's "bNetview" layout flag; false until the grid has a window.
static bool NetviewLayout(const CKxVideoCtrl& ctrl) {
  return ctrl.m_pPreview && ctrl.m_pPreview->HasWindow() && ctrl.m_pPreview->Netview();
}

void CKxVideoCtrl::ExitFullScreen(LPARAM keyData, int code) {
  if (NetviewLayout(*this)) {
    bool release = (static_cast<std::uint32_t>(keyData) & 0x80000000u) != 0;
    if (code != HC_ACTION || !release) return;
  }
  m_parts.Escape();
  PostMessage(WM_ESC_PRESSED, 0, 0);
  PostMessage(WM_SIZE, 0, 0);
}
