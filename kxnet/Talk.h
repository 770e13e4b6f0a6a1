// One two-way talk handle: the device's end of the talk on a login's link,
// whose sound goes to the caller's callback every 40 ms on the talk's own
// thread, and whose ear takes what the caller sends. The talk follows its
// link: when the link drops it falls silent and hears nothing more.
#pragma once
#include <memory>
#include <mutex>
#include "kxnet/DeviceModel.h"
#include "kxnet/Strand.h"
#include "sdk/KxNet.h"

namespace kxnet {

class Connection;

class Talk : public std::enable_shared_from_this<Talk> {
 public:
  Talk(KxHandle handle, KxHandle login, const DualTalkParam& param, std::weak_ptr<Connection> connection,
       std::shared_ptr<DeviceLink> link, std::unique_ptr<TalkStream> stream);
  ~Talk();

  KxHandle Handle() const { return m_handle; }
  KxHandle Login() const { return m_login; }
  void Start();
  // Returns when no callback of this talk runs or will run.
  void Stop();
  // False when the link is down or the frame is no sound.
  bool Send(const uint8_t* frame, size_t length);

 private:
  void Tick(ClockTime due);
  bool LinkUp();

  const KxHandle m_handle;
  const KxHandle m_login;
  const DualTalkParam m_param;
  const std::weak_ptr<Connection> m_connection;
  const std::shared_ptr<DeviceLink> m_link;  // the link the talk was opened on
  std::shared_ptr<Strand> m_strand;
  std::mutex m_streamMutex;  // one caller hears at a time
  std::unique_ptr<TalkStream> m_stream;
  Bytes m_frame;  // the strand's own
};

}  // namespace kxnet
