#include "host/Host.h"

#include <cstdio>
#include <iostream>

#include "common/Json.h"
#include "host/DrawSteps.h"
#include "platform/Window.h"

namespace {
constexpr DISPID kSendMsgToPlugin = 1;
constexpr DISPID kSendImgDataToWeb = 2;
// The control's event interface (SendMsgToWeb, SendImgDataToWeb).
constexpr char kEventsIid[] = "{6B1C2A41-8D3E-4F52-9A17-3C5E21B07D11}";

IID EventsIid() {
  IID iid{};
  GUID::FromString(kEventsIid, &iid);
  return iid;
}
}  // namespace

void PrintLine(const Json::Value& line) { std::cout << JsonWrite(line) << std::flush; }

HRESULT Host::Open(const char16_t* progId, int width, int height) {
  WindowParams params;
  params.rect = {0, 0, width, height};
  params.text = u"kxhost";
  params.className = "KxHostPage";
  page = CreatePlatformWindow(params, PageWindowProc);
  HRESULT hr = CoCreateInstanceByProgID(progId, IID_IDispatch, reinterpret_cast<void**>(&control));
  if (FAILED(hr)) return hr;
  m_sink = new DispatchSink([this](DISPID id, const std::u16string& text) { OnEvent(id, text); });
  m_cookie = AdviseEvents(control, EventsIid(), m_sink);
  control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&m_ole));
  RECT client{0, 0, width, height};
  m_ole->DoVerb(OLEIVERB_INPLACEACTIVATE, page, &client);
  return hr;
}

HWND Host::ControlWindow() const {
  HWND hwnd = nullptr;
  IOleInPlaceObject* inplace = nullptr;
  if (control && SUCCEEDED(control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inplace)))) {
    inplace->GetWindow(&hwnd);
    inplace->Release();
  }
  return hwnd;
}

void Host::Close() {
  m_ole->Close();
  m_ole->Release();
  UnadviseEvents(control, EventsIid(), m_cookie);
  control->Release();
  m_sink->Release();
  DestroyWindow(page);
}

void Host::OnEvent(DISPID id, const std::u16string& text) {
  std::string utf8 = Utf8FromUtf16(text);
  Json::Value line;
  line["event"] = id == kSendImgDataToWeb ? "SendImgDataToWeb" : "SendMsgToWeb";
  Json::Value data;
  if (JsonParse(utf8, data)) line["data"] = data;
  else line["text"] = utf8;
  PrintLine(line);
  events.push_back(line.isMember("data") ? data : Json::Value(utf8));
}

bool Host::Command(const std::string& text) {
  std::u16string arg = Utf16FromUtf8(text);
  std::u16string answer;
  bool isNull = true;
  HRESULT hr = InvokeTextMethod(control, kSendMsgToPlugin, &arg, &answer, &isNull);
  Json::Value line;
  line["answer"] = isNull ? Json::Value() : Json::Value(Utf8FromUtf16(answer));
  if (FAILED(hr)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    line["failed"] = buf;
  }
  PrintLine(line);
  return SUCCEEDED(hr);
}
