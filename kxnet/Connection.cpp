#include "kxnet/Connection.h"

#include <chrono>
#include "kxnet/AlarmSubscription.h"
#include "kxnet/ReplyHold.h"

namespace kxnet {

Connection::Connection(KxHandle handle, ConnectionConfig config, DeviceModel& model)
    : m_handle(handle),
      m_config(std::move(config)),
      m_model(model),
      m_hold(m_config.savePassword ? "KxNetStartSavePasword" : "KxNetConnectionStartEx"),
      m_strand(Strand::Create()),
      m_autoReconnect(m_config.autoReconnect) {}

Connection::~Connection() {
  m_strand->Stop();
  if (m_link) m_link->Close();
}

void Connection::Start() {
  std::shared_ptr<Connection> self = shared_from_this();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_attemptPending = true;
  }
  m_strand->Post([self] { self->Attempt(); });
  if (!EarlyReplies()) return;
  // Bounded, so a reply held by a test cannot hang the caller for good. The
  // bound is real time: it guards against a stuck thread, it is no device
  // delay, and a test clock standing still must not turn it into a hang.
  std::unique_lock<std::mutex> lock(m_mutex);
  m_cv.wait_for(lock, std::chrono::seconds(5), [this] { return m_firstReportDone || m_stopped; });
  // What the device pushes at once with the login is delivered before the
  // start returns as well: a marker after those pushes ends the wait.
  auto flushed = std::make_shared<bool>(false);
  lock.unlock();
  bool posted = m_strand->Post([self, flushed] {
    std::lock_guard<std::mutex> guard(self->m_mutex);
    *flushed = true;
    self->m_cv.notify_all();
  });
  lock.lock();
  if (posted) m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return *flushed || m_stopped; });
}

void Connection::Stop() {
  std::shared_ptr<DeviceLink> link;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped.exchange(true)) return;
    link = std::move(m_link);
    m_loggedIn = false;
    m_cv.notify_all();
  }
  m_hold.Cancel();
  if (link) link->Close();  // wakes calls blocked in the device
  m_strand->Stop();
  for (auto& subscription : Subscriptions()) subscription->Stop();
  // Calls on other threads may still be delivering records; a call on this
  // thread (a stop from inside a callback) cannot be waited for.
  std::unique_lock<std::mutex> lock(m_mutex);
  m_cv.wait(lock, [this] { return m_callers.size() == m_callers.count(std::this_thread::get_id()); });
}

std::shared_ptr<DeviceLink> Connection::Link() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_loggedIn ? m_link : nullptr;
}

bool Connection::LoggedIn() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_loggedIn;
}

bool Connection::BeginCall() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_stopped) return false;
  m_callers.insert(std::this_thread::get_id());
  return true;
}

void Connection::EndCall() {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_callers.find(std::this_thread::get_id());
  if (it != m_callers.end()) m_callers.erase(it);
  m_cv.notify_all();
}

bool Connection::ScheduleRetryLocked() {
  if (m_attemptPending || m_stopped || !m_autoReconnect || m_lastStatus == KXNET_STATUS_BAD_LOGIN ||
      m_config.savePassword)
    return false;
  m_attemptPending = true;
  std::shared_ptr<Connection> self = shared_from_this();
  m_strand->PostAfter(ReconnectDelayMs(), [self] { self->Attempt(); });
  return true;
}

void Connection::SetAutoReconnect(bool on) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_autoReconnect = on;
  if (on && !m_loggedIn && m_outageReported) ScheduleRetryLocked();
}

bool Connection::DropLink(int status) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loggedIn) return false;
    m_linkBlocked = true;
  }
  OnLinkLost(status);
  return true;
}

void Connection::RestoreLink() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_linkBlocked = false;
  if (m_loggedIn || m_attemptPending || m_stopped || !m_autoReconnect) return;
  m_attemptPending = true;
  std::shared_ptr<Connection> self = shared_from_this();
  m_strand->Post([self] { self->Attempt(); });
}

void Connection::Attempt() {
  bool blocked;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_attemptPending = false;
    if (m_stopped) return;
    blocked = m_linkBlocked;
  }
  if (!m_hold.Pass()) return;
  if (m_config.savePassword) {
    Report(m_model.SavePassword(m_config.login.address, m_config.login.port, m_config.passwordBlock));
    return;
  }
  // Pushes the device queues during the login belong to the new link.
  ++m_linkGeneration;
  LoginResult result;
  if (blocked) result.status = KXNET_STATUS_UNREACHABLE;
  else result = m_model.Login(m_config.login, this);

  if (result.status == KXNET_STATUS_LOGGED_IN && result.link) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_stopped) {
        m_link = result.link;
        m_loggedIn = true;
        m_outageReported = false;
        m_lastStatus = result.status;
        result.link = nullptr;
        NotifySubscriptionsLocked(1);
      }
    }
    if (result.link) {  // stopped meanwhile
      result.link->Close();
      return;
    }
    Report(KXNET_STATUS_LOGGED_IN);
    return;
  }
  if (result.link) result.link->Close();
  if (result.status == KXNET_STATUS_LOGGED_IN) result.status = KXNET_STATUS_UNREACHABLE;
  bool report;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // One report per outage, silent retries after it; but a refused
    // account ends the retries, which the caller is told.
    report = !m_outageReported || result.status == KXNET_STATUS_BAD_LOGIN;
    m_outageReported = true;
    m_lastStatus = result.status;
    ScheduleRetryLocked();
  }
  if (report) Report(result.status);
}

void Connection::OnLinkLost(int status) {
  uint64_t generation = m_linkGeneration.load();
  std::shared_ptr<Connection> self = weak_from_this().lock();
  if (!self) return;  // going away: its link is being closed
  m_strand->Post([self, status, generation] { self->LinkLost(status, generation); });
}

void Connection::LinkLost(int status, uint64_t generation) {
  std::shared_ptr<DeviceLink> link;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loggedIn || generation != m_linkGeneration.load()) return;
    link = std::move(m_link);
    m_loggedIn = false;
    ++m_linkGeneration;  // drops pushes still queued for the old link
    m_outageReported = true;
    m_lastStatus = status;
    NotifySubscriptionsLocked(2);
  }
  // The drop is said before closing the link fails what was waiting on it
  // (a camera's PTZ answer), so that a page hears the cause first.
  Report(status);
  if (link) link->Close();
  std::lock_guard<std::mutex> lock(m_mutex);
  ScheduleRetryLocked();
}

void Connection::Report(int status) {
  if (m_config.onStatus) m_config.onStatus(status, m_config.user);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_firstReportDone = true;
  m_cv.notify_all();
}

void Connection::OnDeviceMessage(uint16_t code, Bytes payload, int delayMs) {
  uint64_t generation = m_linkGeneration.load();
  std::shared_ptr<Connection> self = weak_from_this().lock();
  if (!self) return;
  m_strand->PostAfter(delayMs, [self, generation, code, payload = std::move(payload)] {
    self->DeliverMessage(generation, code, payload);
  });
}

void Connection::DeliverMessage(uint64_t generation, uint16_t code, const Bytes& payload) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loggedIn || generation != m_linkGeneration.load()) return;
  }
  if (m_config.onMessage)
    m_config.onMessage(code, payload.empty() ? nullptr : payload.data(), static_cast<uint32_t>(payload.size()),
                       m_config.user);
}

// Alarm pushes go to the subscriptions open when they are due, so those
// started from the login callback get the pushes scripted for the login.
void Connection::OnAlarmReport(std::string json, uint8_t reportType, int delayMs) {
  OnAlarm(std::move(json), true, reportType, delayMs);
}

void Connection::OnAlarmParam(std::string json, int delayMs) { OnAlarm(std::move(json), false, 0, delayMs); }

void Connection::OnAlarm(std::string json, bool report, uint8_t reportType, int delayMs) {
  uint64_t generation = m_linkGeneration.load();
  std::shared_ptr<Connection> self = weak_from_this().lock();
  if (!self) return;
  m_strand->PostAfter(delayMs, [self, generation, json = std::move(json), report, reportType] {
    {
      std::lock_guard<std::mutex> lock(self->m_mutex);
      if (!self->m_loggedIn || generation != self->m_linkGeneration.load()) return;
    }
    for (auto& subscription : self->Subscriptions()) {
      if (report) subscription->PostReport(json, reportType, 0);
      else subscription->PostParam(json, 0);
    }
  });
}

void Connection::Attach(const std::shared_ptr<AlarmSubscription>& subscription) {
  {
    // Link states are posted under the lock, so each subscription sees
    // them in the order the link went up and down.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stopped) {
      m_subscriptions.push_back(subscription);
      if (m_loggedIn) subscription->PostLinkState(1);
      return;
    }
  }
  subscription->Stop();
}

void Connection::Detach(const AlarmSubscription* subscription) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();) {
    auto alive = it->lock();
    if (!alive || alive.get() == subscription) it = m_subscriptions.erase(it);
    else ++it;
  }
}

std::vector<std::shared_ptr<AlarmSubscription>> Connection::Subscriptions() {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::shared_ptr<AlarmSubscription>> list;
  for (auto& weak : m_subscriptions)
    if (auto alive = weak.lock()) list.push_back(std::move(alive));
  return list;
}

void Connection::NotifySubscriptionsLocked(int state) {
  for (auto& weak : m_subscriptions)
    if (auto alive = weak.lock()) alive->PostLinkState(state);
}

}  // namespace kxnet
