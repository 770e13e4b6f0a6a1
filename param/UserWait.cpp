/*
 * Holds the calling thread's binding in thread-local variables: BindThread fills them, and a
 * UserWait built later on that thread raises the flag before running the callback, so the callback
 * already finds it set.
 */
#include "param/UserWait.h"

#include <utility>

namespace {
thread_local std::atomic<bool>* t_flag = nullptr;
thread_local std::function<void()> t_raised;
thread_local std::stop_token t_stopping;
}  // namespace

UserWait::UserWait() : m_flag(t_flag) {
  if (!m_flag) return;
  m_flag->store(true);
  if (t_raised) t_raised();
}

UserWait::~UserWait() {
  if (m_flag) m_flag->store(false);
}

std::stop_token UserWait::Stopping() const { return t_stopping; }

void UserWait::BindThread(std::atomic<bool>* flag, std::function<void()> raised, std::stop_token stopping) {
  t_flag = flag;
  t_raised = std::move(raised);
  t_stopping = std::move(stopping);
}
