#include "kxplay/SyncGroup.h"

#include <algorithm>
#include "platform/MessageQueue.h"

namespace kxplay {
namespace {
constexpr auto kPoll = std::chrono::milliseconds(40);
}  // namespace

void SyncGroup::Join(KxPlayer member) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_slots[member];
}

void SyncGroup::Leave(KxPlayer member) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_slots.erase(member);
}

std::vector<KxPlayer> SyncGroup::Members() {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<KxPlayer> all;
  for (const auto& entry : m_slots) all.push_back(entry.first);
  return all;
}

void SyncGroup::Start() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_started) return;
  m_started = true;
  m_anchored = false;
  m_endPosted = false;
  m_firstHeld = ClockTime{};
}

void SyncGroup::Stop() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_started = false;
  m_anchored = false;
}

bool SyncGroup::Started() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_started;
}

void SyncGroup::SetMessage(HWND window, UINT message, void* context) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_window = window;
  m_message = message;
  m_context = context;
}

bool SyncGroup::SetMode(int mode) {
  const PlayMode m = PlayModeOf(mode);
  const ClockTime now = Now();
  std::lock_guard<std::mutex> lock(m_mutex);
  switch (m.kind) {
    case PlayMode::kRate:
      m_clock.SetPaused(now, false);
      m_clock.SetRate(now, m.rate);
      return true;
    case PlayMode::kPause:
      m_clock.SetPaused(now, !m_clock.Paused());
      return true;
    case PlayMode::kStep:
      m_clock.SetPaused(now, true);
      // One frame span on; a member shows the picture whose time it reaches.
      m_clock.StepTo(m_clock.NowUs(now) + 1000000ULL / static_cast<uint64_t>(std::max(1, m_fps)));
      return true;
    case PlayMode::kUnknown:
      break;
  }
  return false;
}

uint64_t SyncGroup::NowUs() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_started && m_anchored ? ClockUs(Now()) : 0;
}

bool SyncGroup::Normal() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_clock.Paused() && m_clock.Rate() == 1;
}

namespace {
constexpr uint64_t kJumpUs = std::chrono::duration_cast<std::chrono::microseconds>(SyncGroup::kJump).count();
constexpr uint64_t kCatchUpUs = std::chrono::duration_cast<std::chrono::microseconds>(SyncGroup::kCatchUp).count();
}  // namespace

bool SyncGroup::FarAhead(uint64_t us, uint64_t clockUs) { return us > clockUs + kJumpUs; }

bool SyncGroup::FarBehind(uint64_t us, uint64_t clockUs) { return us + kJumpUs < clockUs; }

bool SyncGroup::CatchingUp(uint64_t us, uint64_t clockUs) { return us + kCatchUpUs < clockUs; }

bool SyncGroup::HoldsClock(const Slot& slot, ClockTime now) {
  return !slot.ended && (slot.holds || (slot.gotFrames && now < slot.dryAt + kDryWait));
}

void SyncGroup::AnchorAtEarliest(ClockTime now) {
  uint64_t earliest = UINT64_MAX;
  for (const auto& entry : m_slots)
    if (entry.second.holds) earliest = std::min(earliest, entry.second.nextUs);
  if (earliest == UINT64_MAX) return;
  m_clock.Anchor(now, earliest);
  m_anchored = true;
  m_lastUs = earliest;
}

bool SyncGroup::AllDry() const {
  bool dry = false;
  for (const auto& entry : m_slots) {
    const Slot& slot = entry.second;
    if (slot.holds) return false;
    dry = dry || (slot.gotFrames && !slot.ended);
  }
  return dry;
}

void SyncGroup::StandWhileAllDry(ClockTime now) {
  if (!m_started || !m_anchored || !AllDry()) return;
  // Nobody plays, so nobody is kept waiting: each member's wait starts
  // again from now, and the first back waits for the others as for any
  // member that ran dry, so that all go on level.
  for (auto& entry : m_slots)
    if (entry.second.gotFrames && !entry.second.ended) entry.second.dryAt = now;
  if (!m_clock.Paused()) m_clock.Anchor(now, m_lastUs);
}

uint64_t SyncGroup::ClockUs(ClockTime now) {
  // Every member ended: the clock stays at the end of the recording.
  if (m_endPosted) {
    m_clock.Anchor(now, m_endUs);
    return m_lastUs = m_endUs;
  }
  // Every member that played ran dry (a recorder whose every channel
  // stalls): the clock stands where they stopped until frames come again.
  StandWhileAllDry(now);
  const uint64_t us = m_clock.NowUs(now);
  if (m_clock.Paused()) return m_lastUs = us;
  // Members far ahead wait for the clock or a jump and do not hold it; one
  // a little behind holds it while it plays its way there, one further
  // behind (than where the clock stood when last read) skips to it instead
  // (Due). One that ran dry holds it where it stopped, a while.
  uint64_t slowest = UINT64_MAX;
  for (const auto& entry : m_slots) {
    const Slot& slot = entry.second;
    if (HoldsClock(slot, now) && !FarAhead(slot.nextUs, us) && !CatchingUp(slot.nextUs, m_lastUs))
      slowest = std::min(slowest, slot.nextUs);
  }
  const double lead = 500000.0 / std::max(1, m_fps) * m_clock.Rate();
  if (slowest == UINT64_MAX || us <= slowest + static_cast<uint64_t>(lead)) return m_lastUs = us;
  const uint64_t held = std::max(slowest + static_cast<uint64_t>(lead), m_lastUs);
  m_clock.Anchor(now, held);
  return m_lastUs = held;
}

bool SyncGroup::Due(KxPlayer member, uint64_t us, int fps, ClockTime now, ClockTime& wake, uint64_t& behindTo) {
  std::lock_guard<std::mutex> lock(m_mutex);
  wake = now + kPoll;
  behindTo = 0;
  auto it = m_slots.find(member);
  if (it == m_slots.end() || !m_started) return false;
  Slot& slot = it->second;
  const bool firstFrames = !slot.gotFrames;
  if (slot.ended) {
    // Frames after its end: the member was moved (a seek); the group can end again.
    slot.ended = false;
    m_endPosted = false;
  }
  slot.holds = true;
  slot.nextUs = us;
  slot.gotFrames = true;
  if (fps > 0) m_fps = fps;
  if (!m_anchored) {
    if (m_firstHeld == ClockTime{}) m_firstHeld = now;
    const bool all = std::all_of(m_slots.begin(), m_slots.end(), [](const auto& e) { return e.second.holds; });
    if (!all && now < m_firstHeld + kGather) return false;
    AnchorAtEarliest(now);
    m_placeAt = now;
  }
  if (firstFrames && m_placeAt == ClockTime{}) m_placeAt = now;
  uint64_t clockUs = ClockUs(now);
  if (firstFrames && FarBehind(us, clockUs) && now <= m_placeAt + kDryWait) {
    // The member's first frames of the place come after the clock ran past
    // them (a seek back; its thread started late on a busy machine): the
    // clock goes back for it, as it waits for any slow member, rather than
    // leave it waiting for a jump the others never make. Later than that (its
    // stream stalled) the others would stand as long as it was late: it
    // catches up as below instead.
    AnchorAtEarliest(now);
    clockUs = ClockUs(now);
  }
  // Frames behind the clock later on (the member ran dry and its stream came
  // back from where it stopped) are due at once: the member catches up while
  // the clock stands for it, rather than the clock going back, which would
  // show the others again what was seen already. Too far behind for that,
  // it skips to the clock, which runs on meanwhile.
  if (CatchingUp(us, clockUs)) {
    behindTo = clockUs;
    return false;
  }
  if (FarAhead(us, clockUs)) {
    // The group jumps once every member with frames is as far ahead (a
    // seek, a gap everywhere); until then this one waits.
    const bool allFar = std::all_of(m_slots.begin(), m_slots.end(), [&](const auto& e) {
      return !e.second.holds || FarAhead(e.second.nextUs, clockUs);
    });
    if (!allFar) return false;
    AnchorAtEarliest(now);
    clockUs = ClockUs(now);
    if (FarAhead(us, clockUs)) return false;
  }
  const ClockTime due = m_clock.WallFor(us);
  if (due <= now) return true;
  wake = std::min(due, wake);
  return false;
}

void SyncGroup::Empty(KxPlayer member, ClockTime now) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_slots.find(member);
  if (it == m_slots.end()) return;
  if (it->second.holds) {
    it->second.holds = false;
    it->second.dryAt = now;
  }
  // Members that ran dry ask again and again: the clock stands meanwhile
  // even when nobody reads it.
  StandWhileAllDry(now);
}

void SyncGroup::Moved(KxPlayer member) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_slots.find(member);
  if (it == m_slots.end()) return;
  Slot& slot = it->second;
  slot.holds = false;
  slot.gotFrames = false;
  if (slot.place == m_place) {
    // It moved already to the place the group plays: this is a new seek.
    ++m_place;
    m_placeAt = ClockTime{};
  }
  slot.place = m_place;
}

void SyncGroup::Ended(KxPlayer member) {
  HWND window = nullptr;
  UINT message = 0;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_slots.find(member);
    if (it == m_slots.end() || m_endPosted) return;
    it->second.ended = true;
    const bool all = std::all_of(m_slots.begin(), m_slots.end(),
                                 [](const auto& e) { return !e.second.gotFrames || e.second.ended; });
    if (!all) return;
    m_endPosted = true;
    // Where the recording ended: the newest frame any member played.
    m_endUs = 0;
    for (const auto& entry : m_slots)
      if (entry.second.gotFrames) m_endUs = std::max(m_endUs, entry.second.nextUs);
    window = m_window;
    message = m_message;
    context = m_context;
  }
  if (window) PostMessageW(window, message, KXPLAY_MSG_END, reinterpret_cast<LPARAM>(context));
}

}  // namespace kxplay
