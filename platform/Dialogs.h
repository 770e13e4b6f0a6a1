// Folder and file dialogs as a provider that hosts and tests replace.
// Headless, every dialog is cancelled; a scripted provider records what was
// asked (titles, filters) and gives prepared answers.
#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct DialogRequest {
  enum class Kind { BrowseFolder, OpenFile, SaveFile } kind = Kind::BrowseFolder;
  HWND owner = nullptr;
  std::u16string title;
  std::u16string filter;       // file dialogs: "Name|*.ext|...|" as the caller gives it
  std::u16string initialPath;  // starting folder or file name
  std::u16string defaultExt;
  // A stop asked for here ends the dialog as a Cancel, from any thread: the
  // one waiting for the answer is no longer kept waiting for the person.
  std::stop_token cancel;
};

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  // The chosen path, or nullopt when the user cancelled.
  virtual std::optional<std::u16string> Show(const DialogRequest& request) = 0;
};

// The provider in use (headless cancel by default) and its replacement;
// null restores the default. Returns the provider it replaces (null for the
// default).
DialogProvider& Dialogs();
std::shared_ptr<DialogProvider> SetDialogProvider(std::shared_ptr<DialogProvider> provider);

// Records every request and answers from a queue (cancel when empty).
class ScriptedDialogs : public DialogProvider {
 public:
  std::optional<std::u16string> Show(const DialogRequest& request) override;
  void Answer(std::optional<std::u16string> answer);
  std::vector<DialogRequest> Requests();

 private:
  std::mutex m_mu;
  std::deque<std::optional<std::u16string>> m_answers;
  std::vector<DialogRequest> m_requests;
};
