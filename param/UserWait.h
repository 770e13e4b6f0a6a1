// A page that waits for the user on the worker (a modal dialog) says so
// while it waits: the synchronous write of the user-interface thread then
// answers at once instead of waiting for the page lock behind the dialog,
// which may need that very thread.
#pragma once
#include <atomic>
#include <functional>
#include <stop_token>

class UserWait {
 public:
  // Raises the flag of the calling thread's manager, if it has one, for
  // the object's life.
  UserWait();
  ~UserWait();
  UserWait(const UserWait&) = delete;
  UserWait& operator=(const UserWait&) = delete;

  // Stopped when the waiting is to end at once (the manager stops): a
  // dialog shown meanwhile takes it as its `cancel`.
  std::stop_token Stopping() const;

  // The flag that waits on this thread raise, what to call once it is
  // raised, and the stop that ends them (a manager's worker binds its own).
  static void BindThread(std::atomic<bool>* flag, std::function<void()> raised = {}, std::stop_token stopping = {});

 private:
  std::atomic<bool>* m_flag;
};
