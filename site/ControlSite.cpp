/*
 * Hosts one COM control from creation to release. Both Create overloads obtain the control's
 * IDispatch and go through Activate, which connects the event sink and then activates the control
 * in the page window. Window and Move borrow the in-place interface for one call, while m_control,
 * m_sink and m_ole are held until the destructor.
 */
#include "site/ControlSite.h"

namespace {
// The control's event interface (SendMsgToWeb, SendImgDataToWeb).
constexpr char kEventsIid[] = "{6B1C2A41-8D3E-4F52-9A17-3C5E21B07D11}";

IID EventsIid() {
  IID iid{};
  GUID::FromString(kEventsIid, &iid);
  return iid;
}
}  // namespace

std::unique_ptr<ControlSite> ControlSite::Create(const char16_t* progId, HWND page, const RECT& rect,
                                                 EventHandler onEvent) {
  // The constructor is private, so std::make_unique could not call it. On failure the destructor
  // finds null pointers and releases nothing.
  std::unique_ptr<ControlSite> site(new ControlSite);
  if (FAILED(CoCreateInstanceByProgID(progId, IID_IDispatch, reinterpret_cast<void**>(&site->m_control))))
    return nullptr;
  site->Activate(page, rect, std::move(onEvent));
  return site;
}

std::unique_ptr<ControlSite> ControlSite::Create(REFCLSID clsid, HWND page, const RECT& rect, EventHandler onEvent) {
  std::unique_ptr<ControlSite> site(new ControlSite);
  if (FAILED(CoCreateInstance(clsid, nullptr, 0, IID_IDispatch, reinterpret_cast<void**>(&site->m_control))))
    return nullptr;
  site->Activate(page, rect, std::move(onEvent));
  return site;
}

bool ControlSite::Activate(HWND page, const RECT& rect, EventHandler onEvent) {
  m_sink = new DispatchSink(std::move(onEvent));
  // Advised before the activation below, so events fired while the control activates can reach the
  // handler.
  m_cookie = AdviseEvents(m_control, EventsIid(), m_sink);
  // Leaves m_ole null when the control has no IOleObject, which makes Activate return false.
  m_control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&m_ole));
  RECT client = rect;
  return m_ole && SUCCEEDED(m_ole->DoVerb(OLEIVERB_INPLACEACTIVATE, page, &client));
}

ControlSite::~ControlSite() {
  if (m_ole) {
    m_ole->Close();
    m_ole->Release();
  }
  if (!m_control) return;  // never created
  // Needs m_control, so it comes before the control's release; the site's own reference to the
  // sink goes last.
  UnadviseEvents(m_control, EventsIid(), m_cookie);
  m_control->Release();
  if (m_sink) m_sink->Release();
}

HWND ControlSite::Window() const {
  HWND hwnd = nullptr;
  IOleInPlaceObject* inplace = nullptr;
  if (m_control && SUCCEEDED(m_control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inplace)))) {
    inplace->GetWindow(&hwnd);
    inplace->Release();
  }
  return hwnd;
}

HRESULT ControlSite::Move(const RECT& rect) {
  IOleInPlaceObject* inplace = nullptr;
  if (FAILED(m_control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inplace)))) return E_FAIL;
  RECT r = rect;
  // Position and clip are the same rectangle, so the control is not clipped within its place.
  HRESULT hr = inplace->SetObjectRects(&r, &r);
  inplace->Release();
  return hr;
}

HRESULT ControlSite::SendMsgToPlugin(const std::u16string& text, std::u16string* answer, bool* isNull) {
  return InvokeTextMethod(m_control, kSendMsgToPlugin, &text, answer, isNull);
}
