/*
 * Runs one record play on its own strand. Start posts Open, which opens the stream and schedules
 * Send; Send delivers frames in turns and schedules its own next turn until the end, a refusal, a
 * reposition or a lost link breaks the chain. Resume and Replay start it again. The phase, flags
 * and stream are touched only on the strand and need no lock, while the figures are read from
 * other threads too and go through the mutex.
 */
#include "kxnet/RecordPlay.h"

#include "kxnet/Connection.h"

namespace kxnet {
namespace {
// Frames per turn of the play's thread; between turns it yields a little, so
// a stop or a control call never waits long.
constexpr int kBatch = 16;
constexpr int kTurnMs = 1;
}  // namespace

RecordPlay::RecordPlay(KxHandle handle, KxHandle login, const RecordPlayParam& param,
                       std::weak_ptr<Connection> connection, uint32_t seek)
    : m_handle(handle),
      m_login(login),
      m_param(param),
      m_connection(std::move(connection)),
      m_seek(seek),
      m_strand(Strand::Create()) {
  m_stats.control = param.PlayControl;
}

RecordPlay::~RecordPlay() { m_strand->Stop(); }

void RecordPlay::Start() {
  std::weak_ptr<RecordPlay> weak = weak_from_this();
  // The task holds a weak pointer, so a queued turn does not keep a dropped play alive. It needs a
  // shared_ptr owner to exist already, so the constructor could not post this.
  m_strand->Post([weak] {
    if (auto self = weak.lock()) self->Open();
  });
}

void RecordPlay::Stop() { m_strand->Stop(); }

// The change runs under the mutex, which is not recursive: it must not call Note or Stats.
void RecordPlay::Note(const std::function<void(RecordPlayStats&)>& change) {
  std::lock_guard<std::mutex> lock(m_mutex);
  change(m_stats);
}

RecordPlayStats RecordPlay::Stats() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_stats;
}

void RecordPlay::Report(int status) {
  if (m_param.StatusCallback) m_param.StatusCallback(status, m_param.User);
}

void RecordPlay::Schedule(int delayMs) {
  // One queued turn at most, or a Replay during a running play would start a second chain of
  // Sends. The turn already queued keeps its own delay.
  if (m_queued) return;
  m_queued = true;
  std::weak_ptr<RecordPlay> weak = weak_from_this();
  m_strand->PostAfter(delayMs, [weak] {
    if (auto self = weak.lock()) {
      // Cleared first, because Send schedules the next turn itself and Schedule would ignore it.
      self->m_queued = false;
      self->Send();
    }
  });
}

void RecordPlay::Open() {
  Report(KXNET_PREVIEW_CONNECTING);
  auto connection = m_connection.lock();
  m_link = connection ? connection->Link() : nullptr;
  m_stream = m_link ? m_link->OpenRecording(static_cast<int>(m_param.Channel), m_param.StreamType, m_param.RecordType)
                    : nullptr;
  if (!m_stream) {
    m_link.reset();
    m_phase = kEnded;
    return Report(KXNET_PREVIEW_FAILED);
  }
  m_stream->SetKeyOnly(m_param.PlayControl != 0);
  // The stream's end is exclusive: with an End of 23:59:59, the added second lets that last second
  // play.
  m_stream->Seek(RecordSeconds(m_param.Begin), RecordSeconds(m_param.End) + 1, m_seek);
  m_phase = kSending;
  Schedule(0);
}

void RecordPlay::Resume() {
  std::weak_ptr<RecordPlay> weak = weak_from_this();
  m_strand->Post([weak] {
    auto self = weak.lock();
    if (!self || !self->m_waiting) return;
    self->m_waiting = false;
    self->Note([](RecordPlayStats& s) { s.waiting = false; });
    self->Schedule(0);
  });
}

void RecordPlay::Control(int code) {
  // Set at once on the caller's thread, so the figure shows the code before the stream follows it.
  Note([&](RecordPlayStats& s) { s.control = code; });
  std::weak_ptr<RecordPlay> weak = weak_from_this();
  m_strand->Post([weak, code] {
    auto self = weak.lock();
    if (self && self->m_stream) self->m_stream->SetKeyOnly(code != 0);
  });
}

void RecordPlay::Reposition(int64_t from, int64_t to, uint32_t seek) {
  std::weak_ptr<RecordPlay> weak = weak_from_this();
  m_strand->Post([weak, from, to, seek] {
    auto self = weak.lock();
    // No stream is left after a failed open or a lost link. A play that reached its end still has
    // one and can play again.
    if (!self || !self->m_stream) return;
    self->m_stream->Seek(from, to, seek);
    // A refused frame of the old place must not be the first one sent from the new.
    self->m_pending.clear();
    self->m_endSent = false;
    self->m_lost = false;
    self->m_held = true;
    self->m_phase = kSending;
  });
}

void RecordPlay::Replay() {
  std::weak_ptr<RecordPlay> weak = weak_from_this();
  m_strand->Post([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->m_held = false;
    self->m_waiting = false;
    self->Note([](RecordPlayStats& s) { s.waiting = false; });
    self->Schedule(0);
  });
}

void RecordPlay::Hold() {
  const ClockTime now = Now();
  if (now >= m_holdUntil) {
    // Cleared before Send, which would otherwise come straight back here.
    m_holdUntil = ClockTime{};
    return Send();
  }
  if (m_stream->ReadAhead()) return Schedule(0);
  // Rounded up: with 0.4 ms left the turn comes after 1 ms, where 0 would spin until the hold is
  // over.
  Schedule(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(m_holdUntil - now).count()));
}

void RecordPlay::Send() {
  // A refusal waits for a request, a reposition for a replay.
  if (m_phase != kSending || m_waiting || m_held) return;
  // A hold lasts across a reposition, as the recorder is still stalled.
  if (m_holdUntil != ClockTime{}) return Hold();
  auto connection = m_connection.lock();
  // The stream belongs to the link it was opened on, so a different link on the same connection
  // ends the play as well.
  if (!connection || connection->Link() != m_link) {
    m_phase = kEnded;
    m_stream.reset();
    m_link.reset();
    return Report(KXNET_PREVIEW_LOST);
  }
  for (int i = 0; i < kBatch; ++i) {
    // After a refusal the frame is still here and is offered again before another is read.
    if (m_pending.empty()) {
      if (!m_stream->Next(m_pending)) {
        // A second that cannot be had ends the place too, so that a player
        // waiting for its frames (a synchronous group) waits no longer.
        m_lost = m_stream->Failed();
        m_stream->End(m_pending, m_lost);
        // Stays set if the end frame is refused, so the play ends on the turn that delivers it.
        m_endSent = true;
      }
      // A stalled recorder: the frame goes out once the hold is over.
      if (const int holdMs = m_stream->TakeHold(); holdMs > 0) {
        m_holdUntil = Now() + std::chrono::milliseconds(holdMs);
        return Hold();
      }
    }
    // Comes before the first offer, even of an end frame, and is not repeated after a refusal or a
    // reposition.
    if (m_firstDue) {
      Report(KXNET_PREVIEW_STREAMING);
      m_firstDue = false;
    }
    // Without a data callback each frame counts as taken, and the play runs through to its end.
    const int taken = m_param.DataCallback
                          ? m_param.DataCallback(m_pending.data(), static_cast<int>(m_pending.size()), m_param.User)
                          : 1;
    if (taken == 0) {
      m_waiting = true;
      Note([](RecordPlayStats& s) {
        ++s.refused;
        s.waiting = true;
      });
      return;
    }
    Note([](RecordPlayStats& s) { ++s.delivered; });
    m_pending.clear();
    if (m_endSent) {
      m_phase = kEnded;
      return Report(m_lost ? static_cast<int>(KXNET_PREVIEW_LOST) : static_cast<int>(KXNET_RECORD_PLAY_END));
    }
  }
  Schedule(kTurnMs);
}

}  // namespace kxnet
