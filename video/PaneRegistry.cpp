#include "video/PaneRegistry.h"

std::mutex CPaneRegistry::s_mutex;
std::condition_variable CPaneRegistry::s_idle;
std::map<std::uintptr_t, CPaneRegistry::Entry> CPaneRegistry::s_panes;
std::uintptr_t CPaneRegistry::s_next = 1;

std::uintptr_t CPaneRegistry::Open(CBasicVideoDlg* pane) {
  std::lock_guard<std::mutex> lock(s_mutex);
  const std::uintptr_t token = s_next++;
  s_panes[token].pane = pane;
  return token;
}

void CPaneRegistry::Close(std::uintptr_t token) {
  std::unique_lock<std::mutex> lock(s_mutex);
  auto it = s_panes.find(token);
  if (it == s_panes.end()) return;
  it->second.closing = true;  // no callback enters from now on
  s_idle.wait(lock, [&] { return it->second.busy == 0; });
  s_panes.erase(it);
}

bool CPaneRegistry::With(std::uintptr_t token, const std::function<void(CBasicVideoDlg&)>& f) {
  CBasicVideoDlg* pane;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    auto it = s_panes.find(token);
    if (it == s_panes.end() || it->second.closing) return false;
    ++it->second.busy;
    pane = it->second.pane;
  }
  f(*pane);
  std::lock_guard<std::mutex> lock(s_mutex);
  auto it = s_panes.find(token);  // stays while busy
  if (--it->second.busy == 0) s_idle.notify_all();
  return true;
}

std::size_t CPaneRegistry::OpenCount() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_panes.size();
}
