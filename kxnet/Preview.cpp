#include "kxnet/Preview.h"

#include <algorithm>

#include "kxnet/Connection.h"
#include "sdk/KxFrame.h"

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
  m_next.clear();
  m_buffer.clear();
  if (!m_param.AutoConnect) {
    m_phase = kEnded;
    return;
  }
  m_phase = kConnecting;
  m_connectReported = false;
  Schedule(::Now() + std::chrono::milliseconds(kRetryMs));
}

bool Preview::LinkHeld(ClockTime now) const {
  return m_stalled || m_source->LinkHeld(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_baseTime));
}

bool Preview::Film(ClockTime now) {
  for (;;) {
    if (m_next.empty() && !m_source->Next(m_next, m_nextUs)) return false;
    if (m_rebase) {
      // The stream's first frame is stamped when it is read, after the loop
      // it comes from was made: it is filmed now, not when this tick began.
      now = std::max(now, ::Now());
      m_baseTime = now;
      m_baseUs = m_nextUs;
      m_rebase = false;
    }
    if (DueOf(m_nextUs) > now + std::chrono::milliseconds(1)) return true;
    kxframe::Header h;
    const bool key =
        kxframe::Parse(m_next.data(), static_cast<int64_t>(m_next.size()), h) && h.kind == kxframe::kVideo && h.key;
    m_buffer.push_back(Filmed{std::move(m_next), m_nextUs, key});
    m_next.clear();
    DropOverflow();
  }
}

// Whole groups go from the front, so that what is kept still decodes; with
// no later key frame held, the group goes on filling until one comes.
void Preview::DropOverflow() {
  const uint64_t keep = std::chrono::duration_cast<std::chrono::microseconds>(kLinkBuffer).count();
  int64_t dropped = 0;
  while (m_buffer.back().us - m_buffer.front().us > keep) {
    auto key = std::find_if(m_buffer.begin() + 1, m_buffer.end(), [](const Filmed& f) { return f.key; });
    if (key == m_buffer.end()) break;
    dropped += key - m_buffer.begin();
    m_buffer.erase(m_buffer.begin(), key);
  }
  if (dropped == 0) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stats.dropped += dropped;
}

void Preview::Stream() {
  auto connection = m_connection.lock();
  if (m_dropped || !connection || connection->Link() != m_link) return Lose();
  const ClockTime now = ::Now();
  // Filmed even while the link is held: the camera does not wait for it.
  if (!Film(now)) return Lose();
  if (LinkHeld(now)) return Schedule(now + std::chrono::milliseconds(kRetryMs / 5));
  while (!m_buffer.empty()) {
    if (m_firstDue) {
      Report(KXNET_PREVIEW_STREAMING);
      m_firstDue = false;
    }
    const Bytes& frame = m_buffer.front().bytes;
    const int answer =
        m_param.DataCallback ? m_param.DataCallback(frame.data(), static_cast<int>(frame.size()), m_param.User) : 0;
    if (answer == KXNET_PREVIEW_BUFFER_FULL) {
      // Kept, and offered again; the camera films on meanwhile.
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_stats.refused;
      }
      return Schedule(now + std::chrono::milliseconds(kFullRetryMs));
    }
    Count(frame.size());
    m_buffer.pop_front();
  }
  Schedule(DueOf(m_nextUs));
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
