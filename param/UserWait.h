// A page that waits for the user on the worker (a modal dialog) says so
// while it waits: the synchronous write of the user-interface thread then
// answers at once instead of waiting for the page lock behind the dialog,
// which may need that very thread.
#pragma once
#include <atomic>
#include <functional>

class UserWait {
 public:
  // Raises the flag of the calling thread's manager, if it has one, for
  // the object's life.
  UserWait();
  ~UserWait();
  UserWait(const UserWait&) = delete;
  UserWait& operator=(const UserWait&) = delete;

  // The flag that waits on this thread raise, and what to call once it is
  // raised (a manager's worker binds its own).
  static void BindThread(std::atomic<bool>* flag, std::function<void()> raised = {});

 private:
  std::atomic<bool>* m_flag;
};
