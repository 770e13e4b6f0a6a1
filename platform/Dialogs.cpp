/*
 * Keeps one process-wide dialog provider behind a mutex, with a headless one standing in while
 * none is set, and implements the scripted provider, whose requests and answers share a mutex of
 * their own.
 */
#include "platform/Dialogs.h"

namespace {
class HeadlessDialogs : public DialogProvider {
 public:
  std::optional<std::u16string> Show(const DialogRequest&) override { return std::nullopt; }
};

std::mutex g_dialogsMu;
std::shared_ptr<DialogProvider> g_provider;
}  // namespace

DialogProvider& Dialogs() {
  static HeadlessDialogs headless;
  std::lock_guard lock(g_dialogsMu);
  return g_provider ? *g_provider : headless;
}

std::shared_ptr<DialogProvider> SetDialogProvider(std::shared_ptr<DialogProvider> provider) {
  std::lock_guard lock(g_dialogsMu);
  // After the swap the parameter holds the old provider, which is returned to the caller.
  std::swap(g_provider, provider);
  return provider;
}

std::optional<std::u16string> ScriptedDialogs::Show(const DialogRequest& request) {
  std::lock_guard lock(m_mu);
  m_requests.push_back(request);
  // The request is already recorded, even when no answer is left.
  if (m_answers.empty()) return std::nullopt;
  auto answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

void ScriptedDialogs::Answer(std::optional<std::u16string> answer) {
  std::lock_guard lock(m_mu);
  m_answers.push_back(std::move(answer));
}

std::vector<DialogRequest> ScriptedDialogs::Requests() {
  std::lock_guard lock(m_mu);
  return m_requests;
}
