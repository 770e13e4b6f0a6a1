#include "control/KxVideoCtrl.h"

#include "common/TextConv.h"
#include "control/ClientNames.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Dispatcher.h"
#include "control/Globals.h"
#include "control/Guids.h"
#include "control/KxVideoPropPage.h"
#include "control/PtzQueue.h"
#include "control/Resources.h"
#include "param/ParamManager.h"
#include "param/system/ParamRemoteTest.h"
#include "param/system/ParamRemoteUpgrade.h"
#include "platform/Window.h"
#include "session/DeviceSessionMap.h"
#include "video/Timeline.h"
#include "video/DownloadQueue.h"
#include "video/RecordSearch.h"
#include "region/ParamVideoSlot.h"

HHOOK g_hKeyboardHook = nullptr;

// Live objects of the library, for DllCanUnloadNow.
std::atomic<int> g_nLiveObjects{0};

IUnknown* CKxVideoCtrl::CreateObject() { return static_cast<IDispatch*>(new CKxVideoCtrl()); }

CKxVideoCtrl::CKxVideoCtrl() {
  ++g_nLiveObjects;
  // The owned objects join here as their subsystems land: live-view grid,
  // playback manager and time line; then, in this order, the PTZ queue with
  // its worker, the parameter manager (which starts its own worker), remote
  // test and remote upgrade.
  m_pTimeline = std::make_unique<CTimeline>(IsClientName);
  m_pRecordSearch = std::make_unique<CRecordSearch>(m_playbackState, this);
  m_pDownloadQueue = std::make_unique<CDownloadQueue>(m_playbackState, this, &CurrentDownloadSettings);
  m_pParamVideo = std::make_unique<CParamVideoSlot>();
  m_pPtzQueue = std::make_unique<CPtzQueue>(this);
  m_pParamManager = std::make_unique<CParamManager>(&m_CurrentDevice);
  m_pParamManager->CreatePages();
  m_pRemoteTest = std::make_unique<CParamRemoteTest>();
  m_pRemoteUpgrade = std::make_unique<CParamRemoteUpgrade>();

  m_nMapKey = g_nNextCtrlKey++;
  g_mapLiveCtrls[m_nMapKey] = this;
  if (!g_hKeyboardHook)
    g_hKeyboardHook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHookProc, nullptr, GetCurrentThreadId());
  m_gdiplusToken = 1;
}

CKxVideoCtrl::~CKxVideoCtrl() {
  // A control released without the teardown command still has to become
  // unreachable: nothing may post to it or call it afterwards. Sessions
  // reach it only through their subscriber lists, so it leaves them all; its
  // query's answer finds no route once the query stops.
  m_asyncQuery.Stop();
  if (CDeviceSessionMap* sessions = PeekDeviceSessionMap()) sessions->ReleaseControl(this);
  Uninit();
  if (m_hWnd) DestroyWindow();
  --g_nLiveObjects;
}

void CKxVideoCtrl::Uninit() {
  m_bTornDown = true;
  // 1. Stop all video (live-view grid, playback, region editor) once those exist.
  if (m_pParamVideo && m_pParamVideo->Editor()) m_pParamVideo->Editor()->StopAllVideo();
  // Downloads stop and searches are cancelled: no answer reaches them after.
  if (m_pDownloadQueue) m_pDownloadQueue->Shutdown();
  if (m_pRecordSearch) m_pRecordSearch->Cancel();
  // 2. Leave the map of live controls; the last one removes the Escape hook.
  if (g_mapLiveCtrls.erase(m_nMapKey) && g_mapLiveCtrls.empty() && g_hKeyboardHook) {
    UnhookWindowsHookEx(g_hKeyboardHook);
    g_hKeyboardHook = nullptr;
  }
  // 3. Stop the PTZ worker: it ends after the command it holds, if any.
  if (m_pPtzQueue) m_pPtzQueue->Stop();
  // 4. Delete the owned objects, each only when present, in this order: PTZ
  // queue, live-view grid, playback manager, region editor, parameter manager
  // (its destructor stops its worker after the request it holds), time line,
  // remote test, remote upgrade.
  m_pPtzQueue.reset();
  m_pDownloadQueue.reset();
  m_pRecordSearch.reset();
  m_pParamVideo.reset();
  m_pParamManager.reset();
  m_pTimeline.reset();
  // They stop nothing; their routes close, so late answers find no one.
  m_pRemoteTest.reset();
  m_pRemoteUpgrade.reset();
  // 5. The drawing library's token.
  m_gdiplusToken = 0;
}

CString OnCmdTearDown(CommandContext& ctx, const CommandArgs& args) {
  // The lifetime command is the one handler that needs the control itself;
  // its event target is always the control that received the command.
  static_cast<CKxVideoCtrl*>(ctx.target)->Uninit();
  CDeviceSessionMap* sessions = GetDeviceSessionMap();
  // The query stops with the login it was started on, whatever device "ID"
  // names, and before the session can go.
  ctx.asyncQuery->Stop();
  sessions->Release(args.Int("ID"), ctx.target);
  return CString(u"0");
}

BSTR CKxVideoCtrl::SendMsgToPlugin(BSTR strMsg) {
  CommandContext context = Context();
  std::optional<CString> answer = DispatchCommand(context, WideToUtf8(BstrText(strMsg)));
  if (!answer) return nullptr;
  BSTR out = answer->AllocSysString();
  if (!out) throw std::bad_alloc();
  return out;
}

CommandContext CKxVideoCtrl::Context() {
  CommandContext context{this,          &m_CurrentDevice, m_pPtzQueue.get(),     m_pParamManager.get(),
                         &m_asyncQuery, &m_playbackState, m_pRecordSearch.get(), m_pDownloadQueue.get()};
  context.timeline = m_pTimeline.get();
  context.remoteTest = m_pRemoteTest.get();
  context.remoteUpgrade = m_pRemoteUpgrade.get();
  context.regionEditor = m_pParamVideo.get();
  return context;
}

void CKxVideoCtrl::OnSize(UINT, int, int) {
  RECT client{};
  GetClientRect(&client);
  // Every child that exists and has a window covers the whole client area;
  // the view commands decide which one shows.
  if (m_pTimeline && m_pTimeline->HasWindow()) m_pTimeline->MoveWindow(client);
  if (m_pParamVideo) m_pParamVideo->FitToOwner();
}

void CKxVideoCtrl::OnWindowCreated() {
  SetEventWindow(m_hWnd);
  if (m_pParamVideo) m_pParamVideo->SetOwner(m_hWnd);
  // An event still queued when the window goes is freed, not leaked.
  SetWindowDiscardHandler(m_hWnd, [](UINT msg, WPARAM w, LPARAM) {
    if (msg == WM_JSON_EVENT) delete reinterpret_cast<CString*>(w);
  });
}

void CKxVideoCtrl::OnProperties() { CKxVideoPropPage::Show(m_hWnd); }

CLSID CKxVideoCtrl::ControlClassId() const { return CLSID_KxVideoCtrl; }
IID CKxVideoCtrl::EventInterfaceId() const { return DIID__DKxVideoEvents; }
IID CKxVideoCtrl::DispatchInterfaceId() const { return DIID__DKxVideo; }
std::u16string CKxVideoCtrl::TypeName() const { return LoadResString(IDS_KXVIDEO); }

const std::vector<TypeMember>& CKxVideoCtrl::Members() const {
  static const std::vector<TypeMember> members = {
      {u"SendMsgToPlugin", DISPID_SENDMSGTOPLUGIN, {{u"strMsg", VT_BSTR}}, VT_BSTR, false},
      {u"SendMsgToWeb", DISPID_SENDMSGTOWEB, {{u"strMsg", VT_BSTR}}, VT_EMPTY, true},
      {u"SendImgDataToWeb", DISPID_SENDIMGDATATOWEB, {{u"pbstr", VT_BSTR | VT_BYREF}}, VT_EMPTY, true},
  };
  return members;
}

HRESULT CKxVideoCtrl::InvokeMethod(DISPID id, DISPPARAMS* params, VARIANT* result) {
  if (id != DISPID_SENDMSGTOPLUGIN) return DISP_E_MEMBERNOTFOUND;
  if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
  const VARIANT& arg = params->rgvarg[0];
  BSTR text = nullptr;
  if (arg.vt == VT_BSTR) text = arg.bstrVal;
  else if (arg.vt == (VT_BSTR | VT_BYREF)) text = arg.pbstrVal ? *arg.pbstrVal : nullptr;
  else if (arg.vt != VT_EMPTY && arg.vt != VT_NULL) return DISP_E_TYPEMISMATCH;
  BSTR answer = SendMsgToPlugin(text);
  if (result) {
    VariantClear(result);
    result->vt = VT_BSTR;
    result->bstrVal = answer;
  } else {
    SysFreeString(answer);
  }
  return S_OK;
}

HRESULT CKxVideoCtrl::QueryExtraInterface(REFIID iid, void** out) {
  if (iid == IID_IObjectSafety) {
    *out = static_cast<IObjectSafety*>(&m_xObjectSafety);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

namespace {
bool IsPersistence(REFIID iid) {
  return iid == IID_IPersistPropertyBag || iid == IID_IPersistStreamInit || iid == IID_IPersistStorage ||
         iid == IID_IPersistMemory;
}
}  // namespace

HRESULT CKxVideoCtrl::XObjectSafety::GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) {
  if (!supported || !enabled) return E_POINTER;
  *supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
  *enabled = 0;
  if (!m_owner->ExposesInterface(iid)) return E_NOINTERFACE;
  if (iid == IID_IDispatch) {
    *enabled = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
    return S_OK;
  }
  if (IsPersistence(iid)) {
    *enabled = INTERFACESAFE_FOR_UNTRUSTED_DATA;
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT CKxVideoCtrl::XObjectSafety::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) {
  if (mask == 0 && enabled == 0) return S_OK;
  if (!m_owner->ExposesInterface(iid)) return E_FAIL;
  if ((enabled & mask) != mask) return E_FAIL;
  if (iid == IID_IDispatch && mask == INTERFACESAFE_FOR_UNTRUSTED_CALLER) return S_OK;
  if (IsPersistence(iid) && mask == INTERFACESAFE_FOR_UNTRUSTED_DATA) return S_OK;
  return E_FAIL;
}
