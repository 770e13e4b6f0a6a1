#include "kxnet/Preview.h"

#include "kxnet/Connection.h"

namespace kxnet {
namespace {
const int kRetryMs = 100;     // between attempts to get the stream back
const int kFullRetryMs = 10;  // between offers of a refused frame
const auto kRateWindow = std::chrono::seconds(2);
}  // namespace

Preview::Preview(KxHandle handle, KxHandle login, const PreviewParam& param, std::weak_ptr<Connection> connection)
    : m_handle(handle),
      m_login(login),
      m_param(param),
      m_connection(std::move(connection)),
      m_strand(Strand::Create()) {}

Preview::~Preview() { m_strand->Stop(); }

void Preview::Start() {
  std::weak_ptr<Preview> weak = weak_from_this();
  m_strand->Post([weak] {
    if (auto self = weak.lock()) self->Tick();
  });
}

void Preview::Stop() { m_strand->Stop(); }

void Preview::Schedule(ClockTime due) {
  // The strand's tasks die with it, so a weak reference keeps no preview
  // alive past its stop.
  std::weak_ptr<Preview> weak = weak_from_this();
  m_strand->PostAt(due, [weak] {
    if (auto self = weak.lock()) self->Tick();
  });
}

void Preview::Report(int status) {
  if (m_param.StatusCallback) m_param.StatusCallback(status, m_param.User);
}

void Preview::Tick() {
  if (m_phase == kConnecting) Connect();
  else if (m_phase == kStreaming) Stream();
}

void Preview::Connect() {
  if (!m_connectReported) {
    Report(KXNET_PREVIEW_CONNECTING);
    m_connectReported = true;
  }
  auto connection = m_connection.lock();
  std::shared_ptr<DeviceLink> link = connection && !m_dropped ? connection->Link() : nullptr;
  if (link) {
    m_source = link->OpenStream(static_cast<int>(m_param.Channel), m_param.StreamType);
    if (!m_source) {
      Report(KXNET_PREVIEW_FAILED);
      m_phase = kEnded;
      return;
    }
    m_link = std::move(link);
    m_phase = kStreaming;
    m_firstDue = true;
    m_rebase = true;
    Schedule(::Now());
    return;
  }
  if (!m_param.AutoConnect) {
    Report(KXNET_PREVIEW_FAILED);
    m_phase = kEnded;
    return;
  }
  Schedule(::Now() + std::chrono::milliseconds(kRetryMs));
}

void Preview::Lose() {
  Report(KXNET_PREVIEW_LOST);
  m_source.reset();
  m_link.reset();
  m_pending.clear();
  if (!m_param.AutoConnect) {
    m_phase = kEnded;
    return;
  }
  m_phase = kConnecting;
  m_connectReported = false;
  Schedule(::Now() + std::chrono::milliseconds(kRetryMs));
}

void Preview::Stream() {
  auto connection = m_connection.lock();
  if (m_dropped || !connection || connection->Link() != m_link) return Lose();
  const ClockTime now = ::Now();
  if (m_stalled) {
    m_rebase = true;
    return Schedule(now + std::chrono::milliseconds(kRetryMs / 5));
  }
  if (m_pending.empty() && !m_source->Next(m_pending, m_pendingUs)) return Lose();
  if (m_rebase) {
    m_baseTime = now;
    m_baseUs = m_pendingUs;
    m_rebase = false;
  }
  const auto due = m_baseTime + std::chrono::microseconds(m_pendingUs - m_baseUs);
  if (due > now + std::chrono::milliseconds(1)) return Schedule(due);
  if (m_firstDue) {
    Report(KXNET_PREVIEW_STREAMING);
    m_firstDue = false;
  }
  int answer = m_param.DataCallback
                   ? m_param.DataCallback(m_pending.data(), static_cast<int>(m_pending.size()), m_param.User)
                   : 0;
  if (answer == KXNET_PREVIEW_BUFFER_FULL) {
    // Kept, and offered again; the stream then runs on from there, late.
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_stats.refused;
    }
    m_rebase = true;
    return Schedule(now + std::chrono::milliseconds(kFullRetryMs));
  }
  Count(m_pending.size());
  m_pending.clear();
  Schedule(now);
}

void Preview::Count(size_t bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const ClockTime now = ::Now();
  if (m_stats.delivered++ == 0) m_firstSent = now;
  m_sent.emplace_back(now, bytes);
  while (!m_sent.empty() && now - m_sent.front().first > kRateWindow) m_sent.pop_front();
}

uint64_t Preview::BitRate() {
  std::lock_guard<std::mutex> lock(m_mutex);
  const ClockTime now = ::Now();
  while (!m_sent.empty() && now - m_sent.front().first > kRateWindow) m_sent.pop_front();
  if (m_sent.empty()) return 0;
  uint64_t bytes = 0;
  for (const auto& s : m_sent) bytes += s.second;
  // A young stream is measured over its own life, not over the whole window.
  auto span = std::min<ClockTime::duration>(kRateWindow,
                                            std::max<ClockTime::duration>(now - m_firstSent, std::chrono::seconds(1)));
  return bytes * 8 * 1000000ULL /
         static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(span).count());
}

PreviewStats Preview::Stats() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_stats;
}

}  // namespace kxnet
