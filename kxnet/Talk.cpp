/*
 * Runs the two directions of a talk over one stream. Start posts the first Tick on the strand;
 * each Tick fills m_frame, hands it to the callback and posts the next, while Send feeds the
 * stream on the calling thread. Both check LinkUp first, and a Tick that finds the link gone posts
 * no successor, which ends the chain.
 */
#include "kxnet/Talk.h"

#include "kxnet/Connection.h"

namespace kxnet {
namespace {
const auto kFrameSpan = std::chrono::milliseconds(40);
}  // namespace

Talk::Talk(KxHandle handle, KxHandle login, const DualTalkParam& param, std::weak_ptr<Connection> connection,
           std::shared_ptr<DeviceLink> link, std::unique_ptr<TalkStream> stream)
    : m_handle(handle),
      m_login(login),
      m_param(param),
      m_connection(std::move(connection)),
      m_link(std::move(link)),
      m_strand(Strand::Create()),
      m_stream(std::move(stream)) {}

Talk::~Talk() { m_strand->Stop(); }

void Talk::Start() {
  // The queued task holds the talk weakly; a strong pointer would form a cycle through m_strand.
  std::weak_ptr<Talk> weak = weak_from_this();
  const ClockTime first = ::Now();
  m_strand->PostAt(first, [weak, first] {
    if (auto self = weak.lock()) self->Tick(first);
  });
}

void Talk::Stop() { m_strand->Stop(); }

bool Talk::LinkUp() {
  auto connection = m_connection.lock();
  return connection && !connection->Stopped() && connection->Link() == m_link;
}

void Talk::Tick(ClockTime due) {
  if (!LinkUp()) return;  // silent from now on
  m_stream->Speak(m_frame);
  if (m_param.AudioCallback) m_param.AudioCallback(m_frame.data(), static_cast<int>(m_frame.size()), m_param.User);
  // Frames keep their 40 ms rhythm; after a hold-up the rhythm starts again.
  ClockTime next = due + kFrameSpan;
  // A tick due at 0 that ends at 30 ms posts 40; one that ends at 95 posts 135, not a burst of
  // late frames.
  if (next < ::Now()) next = ::Now() + kFrameSpan;
  std::weak_ptr<Talk> weak = weak_from_this();
  m_strand->PostAt(next, [weak, next] {
    if (auto self = weak.lock()) self->Tick(next);
  });
}

bool Talk::Send(const uint8_t* frame, size_t length) {
  if (!LinkUp()) return false;
  // Orders callers of Send among themselves; Speak runs without this lock.
  std::lock_guard<std::mutex> lock(m_streamMutex);
  return m_stream->Hear(frame, length);
}

}  // namespace kxnet
