// The scriptable video control a page embeds: one object per embedding. It
// owns the windows and workers that serve the page, answers SendMsgToPlugin
// and delivers every later answer through its window as an event.
#pragma once
#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "control/ControlParts.h"
#include "platform/OleControl.h"
#include "session/EventTarget.h"

constexpr UINT WM_ESC_PRESSED = WM_USER + 10;

constexpr DISPID DISPID_SENDMSGTOPLUGIN = 1;
constexpr DISPID DISPID_SENDMSGTOWEB = 1;
constexpr DISPID DISPID_SENDIMGDATATOWEB = 2;

// The control is the event target of the sessions it logs in to. Its parts
// (control/ControlParts.h) are built with it and go at its teardown; the
// command handlers, the tests and the benchmarks reach them by their slots.
class CKxVideoCtrl : public COleControl, public CEventTarget, public ControlParts {
 public:
  CKxVideoCtrl();
  ~CKxVideoCtrl() override;
  static IUnknown* CreateObject();

  // The scriptable method: one JSON command in, one text out (null BSTR when
  // the text is not JSON).
  BSTR SendMsgToPlugin(BSTR strMsg);
  void FireWebEvent(const char16_t* text);
  void ExitFullScreen(LPARAM keyData, int code);
  void Uninit();
  void OnSize(UINT type, int cx, int cy);
  unsigned MapKey() const { return m_nMapKey; }
  bool TornDown() const { return m_bTornDown; }

 protected:
  // The control's window procedure: events, the Escape road and resizing.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnProperties() override;
  void OnWindowCreated() override;

  CLSID ControlClassId() const override;
  IID EventInterfaceId() const override;
  IID DispatchInterfaceId() const override;
  std::u16string TypeName() const override;
  const std::vector<TypeMember>& Members() const override;
  HRESULT InvokeMethod(DISPID id, DISPPARAMS* params, VARIANT* result) override;
  DWORD MiscStatus() const override { return 0x20191; }
  HRESULT QueryExtraInterface(REFIID iid, void** out) override;

 public:
  // IObjectSafety, answered by a nested object that forwards its IUnknown.
  class XObjectSafety : public IObjectSafety {
   public:
    explicit XObjectSafety(CKxVideoCtrl* owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override { return m_owner->QueryInterface(iid, out); }
    ULONG AddRef() override { return m_owner->AddRef(); }
    ULONG Release() override { return m_owner->Release(); }
    HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) override;
    HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override;

   private:
    CKxVideoCtrl* m_owner;
  };

 private:
  void FireSendMsgToWeb(const std::u16string& text);
  void FireSendImgDataToWeb(const std::u16string& text);

  XObjectSafety m_xObjectSafety{this};
  bool m_bTornDown = false;
  unsigned m_nMapKey = 0;
};

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
extern HHOOK g_hKeyboardHook;
