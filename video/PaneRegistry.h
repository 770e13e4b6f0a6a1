// The video panes that library callbacks may reach. A pane's callbacks
// (preview data and status, the player's draw callback and messages) carry
// its token, never its address: a token that was closed finds nobody, and
// closing waits for the callbacks already inside the pane. Tokens are never
// 0 and never reused.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

class CBasicVideoDlg;

class CPaneRegistry {
 public:
  static std::uintptr_t Open(CBasicVideoDlg* pane);
  // After it returns no callback runs with the pane; it waits for those
  // running. Never call it from inside a callback of the same token.
  static void Close(std::uintptr_t token);
  // Runs `f` with the pane while it is held open; false when it is gone.
  static bool With(std::uintptr_t token, const std::function<void(CBasicVideoDlg&)>& f);
  static std::size_t OpenCount();

  static void* AsContext(std::uintptr_t token) { return reinterpret_cast<void*>(token); }
  static std::uintptr_t FromContext(void* context) { return reinterpret_cast<std::uintptr_t>(context); }

 private:
  struct Entry {
    CBasicVideoDlg* pane = nullptr;
    int busy = 0;  // callbacks inside the pane now
    bool closing = false;
  };
  static std::mutex s_mutex;
  static std::condition_variable s_idle;
  static std::map<std::uintptr_t, Entry> s_panes;
  static std::uintptr_t s_next;
};
