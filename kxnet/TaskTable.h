// The table of one kind of running task (queries, previews, record plays,
// downloads, talks, remote tests): each entry has Handle(), Login() and
// Stop(), and ends when its login does. Handles come from the library's one
// pool (Handles::Reserve). Stops run outside the lock: a stop waits for the
// task's callbacks, which may call the library again.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>
#include "sdk/KxNet.h"

namespace kxnet {

template <typename T>
class TaskTable {
 public:
  void Put(std::shared_ptr<T> entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    KxHandle handle = entry->Handle();
    m_entries[handle] = std::move(entry);
  }
  std::shared_ptr<T> Find(KxHandle handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(handle);
    return it == m_entries.end() ? nullptr : it->second;
  }
  // Removes the entry when `accept` takes it; the caller stops it.
  template <typename Accept>
  std::shared_ptr<T> TakeIf(KxHandle handle, Accept accept) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(handle);
    if (it == m_entries.end() || !accept(*it->second)) return nullptr;
    auto found = std::move(it->second);
    m_entries.erase(it);
    return found;
  }
  std::shared_ptr<T> Take(KxHandle handle) {
    return TakeIf(handle, [](const T&) { return true; });
  }
  // Only an entry started on `login`.
  std::shared_ptr<T> Take(KxHandle handle, KxHandle login) {
    return TakeIf(handle, [login](const T& entry) { return entry.Login() == login; });
  }
  // A task whose login stopped ends as such (StopWithLogin) where it tells
  // that apart from a stop of its own.
  void StopForLogin(KxHandle login) {
    std::vector<std::shared_ptr<T>> stopping;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second->Login() == login) {
          stopping.push_back(std::move(it->second));
          it = m_entries.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& entry : stopping) {
      if constexpr (requires { entry->StopWithLogin(); }) entry->StopWithLogin();
      else entry->Stop();
    }
  }
  void StopAll() {
    std::map<KxHandle, std::shared_ptr<T>> stopping;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      stopping.swap(m_entries);
    }
    for (auto& entry : stopping) entry.second->Stop();
  }
  int Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_entries.size());
  }

 private:
  std::mutex m_mutex;
  std::map<KxHandle, std::shared_ptr<T>> m_entries;
};

}  // namespace kxnet
