#include "param/UserWait.h"

#include <utility>

namespace {
thread_local std::atomic<bool>* t_flag = nullptr;
thread_local std::function<void()> t_raised;
}  // namespace

UserWait::UserWait() : m_flag(t_flag) {
  if (!m_flag) return;
  m_flag->store(true);
  if (t_raised) t_raised();
}

UserWait::~UserWait() {
  if (m_flag) m_flag->store(false);
}

void UserWait::BindThread(std::atomic<bool>* flag, std::function<void()> raised) {
  t_flag = flag;
  t_raised = std::move(raised);
}
