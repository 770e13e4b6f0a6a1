// The scriptable video control a page embeds: one object per embedding. It
// owns the windows and workers that serve the page, answers SendMsgToPlugin
// and delivers every later answer through its window as an event.
#pragma once
#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "control/AsyncQueryRoutes.h"
#include "platform/OleControl.h"
#include "session/EventTarget.h"
#include "video/PlaybackState.h"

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

constexpr UINT WM_ESC_PRESSED = WM_USER + 10;

constexpr DISPID DISPID_SENDMSGTOPLUGIN = 1;
constexpr DISPID DISPID_SENDMSGTOWEB = 1;
constexpr DISPID DISPID_SENDIMGDATATOWEB = 2;

// The control is the event target of the sessions it logs in to.
class CKxVideoCtrl : public COleControl, public CEventTarget {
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

  // The parts that serve the page's commands, owned here for their lifetime;
  // the handlers see them through a CommandContext (control/Commands.h).
  std::unique_ptr<CPtzQueue> m_pPtzQueue;          // null after the teardown
  std::unique_ptr<CParamManager> m_pParamManager;  // null after the teardown
  std::unique_ptr<CTimeline> m_pTimeline;          // null after the teardown
  AsyncQuery m_asyncQuery;
  std::unique_ptr<CParamRemoteTest> m_pRemoteTest;        // null after the teardown
  std::unique_ptr<CParamRemoteUpgrade> m_pRemoteUpgrade;  // null after the teardown
  // The record search and the download queue of the playback view, until
  // the playback manager owns them.
  PlaybackState m_playbackState;
  std::unique_ptr<CRecordSearch> m_pRecordSearch;    // null after the teardown
  std::unique_ptr<CDownloadQueue> m_pDownloadQueue;  // null after the teardown
  // The region editor, its layout value and its factory.
  std::unique_ptr<CParamVideoSlot> m_pParamVideo;  // null after the teardown
  // The playback manager: its window comes with the layout command.
  std::unique_ptr<CPlayBackDlg> m_pPlayBackDlg;  // null after the teardown
  std::unique_ptr<CPreViewDlg> m_pPreview;       // the live-view grid; null after the teardown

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
  CommandContext Context();

  XObjectSafety m_xObjectSafety{this};
  bool m_bTornDown = false;
  std::uintptr_t m_gdiplusToken = 0;
  unsigned m_nMapKey = 0;
};

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
extern HHOOK g_hKeyboardHook;
