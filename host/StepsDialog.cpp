// {"host":"dialog","answer":"C:/x.bin"} answers the next file or folder
// dialog with that path; {"host":"dialog","cancel":true} cancels it. Every
// dialog the control opens prints {"dialog":kind,"title":...,"filter":...,
// "answer":...}. One with no prepared answer is cancelled, as headless;
// with --show it is GTK's file chooser, for the person at the window.
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>

#include "common/Json.h"
#include "desktop/GtkDialogs.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "host/Host.h"
#include "host/Show.h"
#include "host/Steps.h"
#include "platform/Dialogs.h"

namespace {

// Dialogs come from the user-interface thread and from a parameter page's
// worker (a backup export): the answers and the person's provider are
// shared under a lock.
class HostDialogs : public DialogProvider {
 public:
  std::optional<std::u16string> Show(const DialogRequest& request) override {
    std::optional<std::u16string> answer;
    bool prepared = false;
    std::shared_ptr<DialogProvider> person;
    {
      std::lock_guard lock(m_mu);
      if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
        prepared = true;
      }
      person = m_person;
    }
    if (!prepared && person) answer = person->Show(request);
    static const char* const kKinds[] = {"BrowseFolder", "OpenFile", "SaveFile"};
    Json::Value line;
    line["dialog"] = kKinds[static_cast<int>(request.kind)];
    line["title"] = Utf8FromUtf16(request.title);
    line["filter"] = Utf8FromUtf16(request.filter);
    line["answer"] = answer ? Json::Value(Utf8FromUtf16(*answer)) : Json::Value();
    PrintLine(line);
    return answer;
  }
  void Queue(std::optional<std::u16string> answer) {
    std::lock_guard lock(m_mu);
    m_answers.push_back(std::move(answer));
  }
  void SetPerson(std::shared_ptr<DialogProvider> person) {
    std::lock_guard lock(m_mu);
    m_person = std::move(person);
  }

 private:
  std::mutex m_mu;
  std::deque<std::optional<std::u16string>> m_answers;
  std::shared_ptr<DialogProvider> m_person;  // GTK's chooser with --show
};

HostDialogs& Provider() {
  static std::shared_ptr<HostDialogs> provider = [] {
    auto p = std::make_shared<HostDialogs>();
    SetDialogProvider(p);
    return p;
  }();
  return *provider;
}

}  // namespace

bool DialogStep(Host&, const StepLine& step) {
  if (JsonBool(step, "cancel")) Provider().Queue(std::nullopt);
  else if (JsonHas(step, "answer")) Provider().Queue(Utf16FromUtf8(JsonString(step, "answer")));
  else return false;
  return true;
}

bool UsePersonDialogs(Host& host, std::string* error) {
  // While the person chooses, the page's call waits and the control's
  // messages and the window go on.
  auto gtk = GtkDialogs::OnOwnThread(
      [&host](const std::function<bool()>& done) {
        while (!done()) {
          PumpUntil(done, std::chrono::milliseconds(16));
          if (host.show) host.show->Poll();
        }
      },
      error);
  if (!gtk) return false;
  Provider().SetPerson(std::move(gtk));
  return true;
}

void StopPersonDialogs() { Provider().SetPerson(nullptr); }
