// {"host":"dialog","answer":"C:/x.bin"} answers the next file or folder
// dialog with that path; {"host":"dialog","cancel":true} cancels it. Every
// dialog the control opens prints {"dialog":kind,"title":...,"filter":...,
// "answer":...}; one with no prepared answer is cancelled, as headless.
#include <deque>
#include <memory>
#include <optional>

#include "common/Json.h"
#include "platform/Text.h"
#include "host/Host.h"
#include "host/Steps.h"
#include "platform/Dialogs.h"

namespace {

class HostDialogs : public DialogProvider {
 public:
  std::optional<std::u16string> Show(const DialogRequest& request) override {
    std::optional<std::u16string> answer;
    if (!m_answers.empty()) {
      answer = m_answers.front();
      m_answers.pop_front();
    }
    static const char* const kKinds[] = {"BrowseFolder", "OpenFile", "SaveFile"};
    Json::Value line;
    line["dialog"] = kKinds[static_cast<int>(request.kind)];
    line["title"] = Utf8FromUtf16(request.title);
    line["filter"] = Utf8FromUtf16(request.filter);
    line["answer"] = answer ? Json::Value(Utf8FromUtf16(*answer)) : Json::Value();
    PrintLine(line);
    return answer;
  }
  void Queue(std::optional<std::u16string> answer) { m_answers.push_back(std::move(answer)); }

 private:
  std::deque<std::optional<std::u16string>> m_answers;  // the user-interface thread's only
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

bool DialogStep(Host&, const Json::Value& step) {
  if (JsonBool(step, "cancel")) Provider().Queue(std::nullopt);
  else if (JsonHas(step, "answer")) Provider().Queue(Utf16FromUtf8(JsonString(step, "answer")));
  else return false;
  return true;
}
