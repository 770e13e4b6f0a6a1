// A table of open handles that belong to a login (previews, talks): each
// entry has Handle(), Login() and Stop(), and ends when its login does.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>
#include "sdk/KxNet.h"

namespace kxnet {

template <typename T>
class LoginTable {
 public:
  void Put(std::shared_ptr<T> entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries[entry->Handle()] = std::move(entry);
  }
  std::shared_ptr<T> Find(KxHandle handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(handle);
    return it == m_entries.end() ? nullptr : it->second;
  }
  // Removes the entry (when `login` is given, only one started on it); the
  // caller stops it.
  std::shared_ptr<T> Take(KxHandle handle, KxHandle login = 0) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(handle);
    if (it == m_entries.end() || (login != 0 && it->second->Login() != login)) return nullptr;
    auto found = std::move(it->second);
    m_entries.erase(it);
    return found;
  }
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
    for (auto& entry : stopping) entry->Stop();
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
