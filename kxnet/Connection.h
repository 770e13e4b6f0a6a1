// One login handle: a connection to a device (or a save-password operation)
// with its own callback thread. Logs in, reports status codes, delivers the
// device's messages, reconnects after a drop when asked to, and feeds the
// alarm subscriptions started on it.
#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "kxnet/DeviceModel.h"
#include "kxnet/ReplyHold.h"
#include "kxnet/Strand.h"
#include "sdk/KxNet.h"

namespace kxnet {

class AlarmSubscription;

struct ConnectionConfig {
  bool savePassword = false;
  LoginRequest login;  // the password stays in memory for reconnections
  Bytes passwordBlock;
  bool autoReconnect = false;
  KxNetMessageCallback onMessage = nullptr;
  KxNetStatusCallback onStatus = nullptr;
  void* user = nullptr;
};

class Connection : public LinkListener, public std::enable_shared_from_this<Connection> {
 public:
  Connection(KxHandle handle, ConnectionConfig config, DeviceModel& model);
  ~Connection() override;

  KxHandle Handle() const { return m_handle; }
  bool IsSavePassword() const { return m_config.savePassword; }
  // The device and user the connection logs in to.
  const LoginRequest& Request() const { return m_config.login; }
  // Starts the first attempt; with early replies, returns after its status.
  void Start();
  // Returns when no callback of this handle (nor of a subscription started
  // on it) runs or will run, and no other thread is inside a call on it.
  void Stop();
  bool Stopped() const { return m_stopped.load(); }

  // The current link, null while not logged in.
  std::shared_ptr<DeviceLink> Link();
  bool LoggedIn();
  void SetAutoReconnect(bool on);
  // Test controls: the link drops with `status` and stays down until restored.
  bool DropLink(int status);
  void RestoreLink();

  void Attach(const std::shared_ptr<AlarmSubscription>& subscription);
  void Detach(const AlarmSubscription* subscription);

  // Brackets a synchronous call; false when the handle is stopping.
  bool BeginCall();
  void EndCall();

  void OnDeviceMessage(uint16_t code, Bytes payload, int delayMs) override;
  void OnAlarmReport(std::string json, uint8_t reportType, int delayMs) override;
  void OnAlarmParam(std::string json, int delayMs) override;
  void OnLinkLost(int status) override;

 private:
  void Attempt();
  void LinkLost(int status, uint64_t generation);
  void Report(int status);
  void DeliverMessage(uint64_t generation, uint16_t code, const Bytes& payload);
  void OnAlarm(std::string json, bool report, uint8_t reportType, int delayMs);
  void NotifySubscriptionsLocked(int state);
  std::vector<std::shared_ptr<AlarmSubscription>> Subscriptions();
  // Under m_mutex: schedules the next attempt unless one is pending.
  bool ScheduleRetryLocked();

  const KxHandle m_handle;
  const ConnectionConfig m_config;
  DeviceModel& m_model;
  ReplyHold m_hold;  // of the login's status
  std::shared_ptr<Strand> m_strand;
  std::atomic<bool> m_stopped{false};
  std::atomic<uint64_t> m_linkGeneration{0};

  std::mutex m_mutex;  // guards everything below
  std::condition_variable m_cv;
  std::shared_ptr<DeviceLink> m_link;
  bool m_loggedIn = false;
  bool m_autoReconnect;
  bool m_linkBlocked = false;
  bool m_attemptPending = false;
  bool m_outageReported = false;
  bool m_firstReportDone = false;
  int m_lastStatus = 0;
  std::vector<std::weak_ptr<AlarmSubscription>> m_subscriptions;
  std::multiset<std::thread::id> m_callers;
};

}  // namespace kxnet
