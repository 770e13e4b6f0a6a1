#include "control/KxVideoCtrl.h"

#include "common/TextConv.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Dispatcher.h"
#include "control/Globals.h"
#include "control/Guids.h"
#include "control/KxVideoPropPage.h"
#include "control/Resources.h"
#include "platform/Window.h"
#include "session/DeviceSessionMap.h"

HHOOK g_hKeyboardHook = nullptr;

// Live objects of the library, for DllCanUnloadNow.
std::atomic<int> g_nLiveObjects{0};

IUnknown* CKxVideoCtrl::CreateObject() { return static_cast<IDispatch*>(new CKxVideoCtrl()); }

CKxVideoCtrl::CKxVideoCtrl() : ControlParts(this) {
  ++g_nLiveObjects;
  m_nMapKey = g_nNextCtrlKey++;
  g_mapLiveCtrls[m_nMapKey] = this;
  if (!g_hKeyboardHook)
    g_hKeyboardHook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHookProc, nullptr, GetCurrentThreadId());
}

CKxVideoCtrl::~CKxVideoCtrl() {
  // A control released without the teardown command still has to become
  // unreachable: nothing may post to it or call it afterwards. Its streams
  // and its query stop first, as in the teardown command; then, since
  // sessions reach it only through their subscriber lists, it leaves them all.
  Uninit();
  if (CDeviceSessionMap* sessions = PeekDeviceSessionMap()) sessions->ReleaseControl(this);
  if (m_hWnd) DestroyWindow();
  --g_nLiveObjects;
}

void CKxVideoCtrl::Uninit() {
  m_bTornDown = true;
  // Out of the Escape hook's reach before any part goes; the last control
  // removes the hook.
  if (g_mapLiveCtrls.erase(m_nMapKey) && g_mapLiveCtrls.empty() && g_hKeyboardHook) {
    UnhookWindowsHookEx(g_hKeyboardHook);
    g_hKeyboardHook = nullptr;
  }
  m_parts.TearDown();
}

CString OnCmdTearDown(CommandContext& ctx, const CommandArgs& args) {
  // The lifetime command is the one handler that needs the control itself;
  // its event target is always the control that received the command. The
  // teardown stops the query too, whatever device "ID" names, before the
  // session can go.
  static_cast<CKxVideoCtrl*>(ctx.target)->Uninit();
  GetDeviceSessionMap()->Release(args.Int("ID"), ctx.target);
  return CString(u"0");
}

BSTR CKxVideoCtrl::SendMsgToPlugin(BSTR strMsg) {
  CommandContext context = CommandView(this);
  std::optional<CString> answer = DispatchCommand(context, WideToUtf8(BstrText(strMsg)));
  if (!answer) return nullptr;
  BSTR out = answer->AllocSysString();
  if (!out) throw std::bad_alloc();
  return out;
}

void CKxVideoCtrl::OnSize(UINT, int, int) {
  // The children overlap over the whole client area; the view commands
  // decide which one shows.
  RECT client{};
  GetClientRect(&client);
  m_parts.Resize(client);
}

void CKxVideoCtrl::OnWindowCreated() {
  SetEventWindow(m_hWnd);
  m_parts.WindowCreated(m_hWnd);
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
