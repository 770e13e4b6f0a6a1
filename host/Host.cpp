/*
 * Embeds named controls in one page window, carries commands and events between them and the
 * script, and prints what passes. The page comes first, then control "a", then others by name;
 * each site reports its events to OnEvent, which prints them and queues them on their control
 * until a wait takes them. m_controls owns the controls, while m_current and the public `control`
 * point into it, so whoever changes one must keep the others in step.
 */
#include "host/Host.h"

#include <cstdio>
#include <iostream>

#include "common/Json.h"
#include "host/DrawSteps.h"
#include "host/Readable.h"
#include "platform/Window.h"

namespace {
bool g_json = false;

// The readable line of a host with several controls names the control.
std::string Prefixed(const Json::Value& line, const std::string& text) {
  return (line.isMember("on") ? line["on"].asString() + ": " : std::string()) + text + "\n";
}

}  // namespace

void SetJsonOutput(bool on) { g_json = on; }

// JsonWrite ends its text with a line feed, so only the readable form gets one here. The flush
// lets a program reading the output see each line as soon as it is printed.
void PrintLine(const Json::Value& line) {
  std::cout << (g_json ? JsonWrite(line) : ReadableStep(line) + "\n") << std::flush;
}

// The page must exist before Create, which hands it to the site. With origin 100,50 and size
// 1280x720 its rectangle is {100, 50, 1380, 770}. Only the pointer `progId` is kept, and
// AddControl uses it again later, so the string must outlive the host's use of it.
HRESULT Host::Open(const char16_t* progId, int w, int h) {
  m_progId = progId;
  width = w;
  height = h;
  WindowParams params;
  params.rect = {originX, originY, originX + width, originY + height};
  params.text = u"kxhost";
  params.className = "KxHostPage";
  page = CreatePlatformWindow(params, PageWindowProc);
  std::unique_ptr<HostControl> first = Create("a");
  if (!first) return E_FAIL;
  m_controls.push_back(std::move(first));
  m_current = m_controls.front().get();
  control = m_current->control;
  return S_OK;
}

// The site's callback holds the raw address of the HostControl. That stays valid when m_controls
// grows or shifts, because the vector moves the unique_ptrs and not the objects, and an event
// fired before the control is in the list already has its queue.
std::unique_ptr<HostControl> Host::Create(const std::string& name) {
  auto c = std::make_unique<HostControl>();
  c->name = name;
  HostControl* self = c.get();
  c->site = ControlSite::Create(m_progId, page, RECT{0, 0, width, height},
                                [this, self](DISPID id, const std::u16string& text) { OnEvent(*self, id, text); });
  if (!c->site) return nullptr;
  c->control = c->site->Dispatch();
  return c;
}

// Lets go of the site alone: the HostControl and its event queue still stand while the site is
// torn down, so the callback's pointer is good until the site is gone.
void Host::Destroy(HostControl& c) { c.site.reset(); }

bool Host::AddControl(const std::string& name) {
  for (const auto& c : m_controls)
    if (c->name == name) return false;
  std::unique_ptr<HostControl> c = Create(name);
  if (!c) return false;
  m_controls.push_back(std::move(c));
  // Stays set when CloseControl brings the page back to one control, so lines keep their "on" from
  // here on.
  m_several = true;
  return true;
}

bool Host::CloseControl(const std::string& name) {
  // "a" is at the front because Open puts it there and this refusal keeps it there. It is what the
  // page falls back to, so it goes only with Close.
  if (name == m_controls.front()->name) return false;
  for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
    if ((*it)->name == name) {
      // Back to "a" before the control goes, or m_current and `control` would point at a destroyed
      // one.
      if (m_current == it->get()) Select(m_controls.front()->name);
      Destroy(**it);
      m_controls.erase(it);
      return true;
    }
  return false;
}

bool Host::Has(const std::string& name) const {
  for (const auto& c : m_controls)
    if (c->name == name) return true;
  return false;
}

// Sets m_current and `control` together, as steps use both. An unknown name leaves the current
// control as it was.
bool Host::Select(const std::string& name) {
  for (const auto& c : m_controls)
    if (c->name == name) {
      m_current = c.get();
      control = c->control;
      return true;
    }
  return false;
}

void Host::NoteWindows() {
  for (const auto& c : m_controls) {
    // A walk of the window tree with a stack of its own. A control without a window starts it with
    // null, which is skipped. Handles are only added to the set, so a window that has since left
    // the tree is still known as this control's.
    std::vector<HWND> tree{c->site ? c->site->Window() : nullptr}, children;
    while (!tree.empty()) {
      const HWND window = tree.back();
      tree.pop_back();
      if (!window) continue;
      c->windows.insert(window);
      GetChildWindows(window, &children);
      tree.insert(tree.end(), children.begin(), children.end());
    }
  }
}

HWND Host::ControlWindow() const { return m_current && m_current->site ? m_current->site->Window() : nullptr; }

void Host::Close() {
  // The newest control goes first, and every site goes before the page window it was created in.
  for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) Destroy(**it);
  m_controls.clear();
  m_current = nullptr;
  control = nullptr;
  DestroyWindow(page);
}

void Host::Mark(Json::Value& line, const HostControl& c) const {
  if (m_several) line["on"] = c.name;
}

void Host::OnEvent(HostControl& from, DISPID id, const std::u16string& text) {
  HostEvent event{Utf8FromUtf16(text)};
  Json::Value line;
  // Any id other than the image one is printed as SendMsgToWeb.
  line["event"] = id == ControlSite::kSendImgDataToWeb ? "SendImgDataToWeb" : "SendMsgToWeb";
  Mark(line, from);
  std::cout << (g_json ? EventLine(line, event) : Prefixed(line, ReadableEvent(event.text))) << std::flush;
  // Queued after printing, since the move empties `event`. A parse that EventLine needed is cached
  // in it and moves along, so a wait does not parse the text again.
  from.events.push_back(std::move(event));
}

bool Host::Command(const std::string& text) {
  std::u16string arg = Utf16FromUtf8(text);
  std::u16string answer;
  // Starts as true, so a call that fails without setting it prints a null answer and not an empty
  // string.
  bool isNull = true;
  HRESULT hr = Current().site->SendMsgToPlugin(arg, &answer, &isNull);
  Json::Value line;
  line["answer"] = isNull ? Json::Value() : Json::Value(Utf8FromUtf16(answer));
  if (FAILED(hr)) {
    char buf[16];
    // Prints E_FAIL as 0x80004005; ten characters and the closing zero fit the 16 bytes.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    line["failed"] = buf;
  }
  Mark(line, Current());
  if (g_json) std::cout << JsonWrite(line) << std::flush;
  else
    std::cout << Prefixed(line, ReadableCommand(text, line["answer"], line.get("failed", "").asString())) << std::flush;
  Current().lastAnswer = HostEvent(isNull ? std::string() : line["answer"].asString());
  return SUCCEEDED(hr);
}
