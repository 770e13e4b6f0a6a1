#include "param/UserWait.h"

namespace {
thread_local std::atomic<bool>* t_flag = nullptr;
}

UserWait::UserWait() : m_flag(t_flag) {
  if (m_flag) m_flag->store(true);
}

UserWait::~UserWait() {
  if (m_flag) m_flag->store(false);
}

void UserWait::BindThread(std::atomic<bool>* flag) { t_flag = flag; }
