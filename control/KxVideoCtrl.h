// The scriptable video control a page embeds: one object per embedding. It
// owns the windows and workers that serve the page, answers SendMsgToPlugin
// and delivers every later answer through its window as an event.
#pragma once
#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/OleControl.h"
#include "sdk/KxNet.h"
#include "session/EventTarget.h"

class CPtzQueue;
class CPreViewDlg;
class CPlayBackDlg;
class CParamVideo;
class CParamManager;
class CTimeline;
class CParamRemoteTest;
class CParamRemoteUpgrade;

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

  // Command handlers, by "MainType" (see CommandTable.cpp).
  CString OnCmdSetClientInfo(int subType, const Json::Value& data);        // 1
  CString OnCmdLogin(int subType, const Json::Value& data);                // 3
  CString OnCmdUninit(int subType, const Json::Value& data);               // 4
  CString OnCmdPreview(int subType, const Json::Value& data);              // 5
  CString OnCmdUserConfig(int subType, const Json::Value& data);           // 18
  CString OnCmdShellOpen(int subType, const Json::Value& data);            // 25
  CString OnCmdGetVersion(int subType, const Json::Value& data);           // 28
  CString OnCmdPtz(int subType, const Json::Value& data);                  // 30
  CString OnCmdGetFirstDayOfWeek(int subType, const Json::Value& data);    // 31
  CString OnCmdSwitchView(int subType, const Json::Value& data);           // 32
  int OnCmdParamRequest(int subType, const Json::Value& data);             // 33
  CString OnCmdUpgrade(int subType, const Json::Value& data);              // 36
  int OnCmdRemoteTest(int subType, const Json::Value& data);               // 41
  void OnCmdShowBitRate(int subType, const Json::Value& data);             // 44
  int OnCmdLogout(int subType, const Json::Value& data);                   // 46
  CString OnCmdChooseParamFile(int subType, const Json::Value& data);      // 54
  CString OnCmdInitLayout(int subType, const Json::Value& data);           // 62
  CString OnCmdPlayback(int subType, const Json::Value& data);             // 75
  CString OnCmdParamVideo(int subType, const Json::Value& data);           // 85
  CString OnCmdTimeline(int subType, const Json::Value& data);             // 90
  CString OnCmdAudio(int subType, const Json::Value& data);                // 101
  void OnCmdSimpleCmdPreset(int subType, const Json::Value& data);         // 105
  CString OnCmdParamSetSync(int subType, const Json::Value& data);         // 106
  CString OnCmdExportExcel(int subType, const Json::Value& data);          // 109
  CString OnCmdStartSavePassword(int subType, const Json::Value& data);    // 112
  void OnCmdShowPicSize(int subType, const Json::Value& data);             // 123
  void OnCmdSimpleCmd(int subType, const Json::Value& data);               // 125
  CString OnCmdVerifyPassword(int subType, const Json::Value& data);       // 127
  CString OnCmdGetDdnsLists(int subType, const Json::Value& data);         // 128
  void OnCmdSetSupportFull(int subType, const Json::Value& data);          // 132
  void OnCmdShowFrameInfo(int subType, const Json::Value& data);           // 133
  CString OnCmdAlarmParamSub(int subType, const Json::Value& data);        // 136
  void OnCmdAsyncQueryParamJson(int subType, const Json::Value& data);     // 138
  CString OnCmdParamFile(int subType, const Json::Value& data);            // 139
  void OnCmdSaveImage(int subType, const Json::Value& data);               // 145
  CString OnCmdReadFile(int subType, const Json::Value& data);             // 147
  CString OnCmdUserStore(int subType, const Json::Value& data);            // 149
  CString OnCmdP2pReconnect(int subType, const Json::Value& data);         // 150
  void OnCmdSetAlarmReport(int subType, const Json::Value& data);          // 151

  // Owned objects; null when absent.
  CPtzQueue* m_pPtzQueue = nullptr;
  CPreViewDlg* m_pPreviewDlg = nullptr;
  CPlayBackDlg* m_pPlayBackDlg = nullptr;
  CParamVideo* m_pParamVideo = nullptr;
  CParamManager* m_pParamManager = nullptr;
  CTimeline* m_pTimeline = nullptr;
  CParamRemoteTest* m_pRemoteTest = nullptr;
  CParamRemoteUpgrade* m_pRemoteUpgrade = nullptr;
  std::uintptr_t m_gdiplusToken = 0;
  unsigned m_nMapKey = 0;
  std::thread* m_hPtzThread = nullptr;  // the PTZ worker
  Json::Value m_jsonParamVideo;
  int m_hAsyncQuery = 0;
  // The login the running query was started on, and the route its answer
  // takes to this control (AsyncQueryRoutes.h); both 0 when none runs.
  KxHandle m_hAsyncQueryLogin = 0;
  std::uintptr_t m_nAsyncQueryRoute = 0;
  // Stops the running asynchronous query, if any, with its own login.
  void StopAsyncQuery();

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
};

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
// The network library's answer to an asynchronous JSON query ("MainType"
// 138), on its own thread; `user` is the query's route.
void AsyncParamJsonCallback(const char* text, int flag, void* user);
extern HHOOK g_hKeyboardHook;
