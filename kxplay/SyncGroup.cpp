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
  m_shownUs = 0;
  m_firstHeld = ClockTime{};
  // A new play: what members did in the last one says nothing of this one.
  for (auto& entry : m_slots) {
    entry.second.holds = false;
    entry.second.gotFrames = false;
    entry.second.ended = false;
  }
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
  if (!m_started || !m_anchored) return 0;
  const uint64_t us = ClockUs(Now());
  // The clock may run up to half a frame span of wall time past a member's
  // next frame (at 16x, 8 frames): the played time keeps within a frame
  // span of the newest frame given or held, so that it never reads past
  // the end of what was recorded.
  uint64_t newest = m_shownUs;
  for (const auto& entry : m_slots)
    if (entry.second.holds && !entry.second.ended) newest = std::max(newest, entry.second.nextUs);
  return newest ? std::min(us, newest + FrameSpanUs()) : us;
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

uint64_t SyncGroup::FrameSpanUs() const { return 1000000ULL / static_cast<uint64_t>(std::max(1, m_fps)); }

SyncGroup::State SyncGroup::StateOf(const Slot& slot, ClockTime now, uint64_t clockUs, uint64_t lastUs) {
  if (slot.ended) return slot.gotFrames ? State::kEnded : State::kEmpty;
  if (!slot.gotFrames) return State::kWaiting;
  if (!slot.holds) return now < slot.dryAt + kDryWait ? State::kDry : State::kStalled;
  if (CatchingUp(slot.nextUs, lastUs)) return State::kCatching;
  if (FarAhead(slot.nextUs, clockUs)) return State::kAhead;
  return State::kPlaying;
}

// The table at the top of SyncGroup.h, row by row.
SyncGroup::Course SyncGroup::Decide(ClockTime now, uint64_t clockUs) const {
  if (m_endPosted) return Course::kEnd;
  bool anyPlays = false, anyStands = false;
  for (const auto& entry : m_slots) {
    switch (StateOf(entry.second, now, clockUs, m_lastUs)) {
      case State::kPlaying:
      case State::kAhead:
        anyPlays = true;
        break;
      case State::kDry:
      case State::kStalled:
      case State::kCatching:
        anyStands = true;
        break;
      case State::kWaiting:
      case State::kEnded:
      case State::kEmpty:
        break;
    }
  }
  return !anyPlays && anyStands ? Course::kStand : Course::kRun;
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

void SyncGroup::Stand(ClockTime now) {
  // Nobody plays, so nobody is kept waiting: each dry member's wait starts
  // again from now, and the first back waits for the others as for any
  // member that ran dry, so that all go on level.
  for (auto& entry : m_slots)
    if (entry.second.gotFrames && !entry.second.ended && !entry.second.holds) entry.second.dryAt = now;
  if (!m_clock.Paused()) m_clock.Anchor(now, m_lastUs);
}

uint64_t SyncGroup::ClockUs(ClockTime now) {
  const Course course = Decide(now, m_clock.NowUs(now));
  if (course == Course::kEnd) {
    m_clock.Anchor(now, m_endUs);
    return m_lastUs = m_endUs;
  }
  if (course == Course::kStand) Stand(now);
  const uint64_t us = m_clock.NowUs(now);
  if (m_clock.Paused()) return m_lastUs = us;
  // Members far ahead wait for the clock or a jump and do not hold it; one
  // a little behind holds it while it plays its way there, one further
  // behind (than where the clock stood when last read) skips to it instead
  // (Due). One that ran dry holds it where it stopped, a while.
  uint64_t slowest = UINT64_MAX;
  for (const auto& entry : m_slots) {
    const Slot& slot = entry.second;
    const State state = StateOf(slot, now, us, m_lastUs);
    if ((state == State::kPlaying || state == State::kDry) && !FarAhead(slot.nextUs, us) &&
        !CatchingUp(slot.nextUs, m_lastUs))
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
    Reopen(now);
  }
  slot.holds = true;
  slot.nextUs = us;
  slot.gotFrames = true;
  if (fps > 0) m_fps = fps;
  if (!m_anchored) {
    if (m_firstHeld == ClockTime{}) m_firstHeld = now;
    // Members with nothing at the place (ended already) are not waited for.
    const bool all =
        std::all_of(m_slots.begin(), m_slots.end(), [](const auto& e) { return e.second.holds || e.second.ended; });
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
  if (due <= now) {
    m_shownUs = std::max(m_shownUs, us);
    return true;
  }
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
  if (m_started && m_anchored && Decide(now, m_clock.NowUs(now)) == Course::kStand) Stand(now);
}

void SyncGroup::Moved(KxPlayer member) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_slots.find(member);
  if (it == m_slots.end()) return;
  Slot& slot = it->second;
  slot.holds = false;
  slot.gotFrames = false;
  // Its end is the new place's to come; the group's too.
  slot.ended = false;
  Reopen(Now());
  if (slot.place == m_place) {
    // It moved already to the place the group plays: this is a new seek.
    ++m_place;
    m_placeAt = ClockTime{};
    m_shownUs = 0;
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
    if (!EndIfAllEnded()) return;
    window = m_window;
    message = m_message;
    context = m_context;
  }
  if (window) PostMessageW(window, message, KXPLAY_MSG_END, reinterpret_cast<LPARAM>(context));
}

void SyncGroup::Reopen(ClockTime now) {
  if (!m_endPosted) return;
  // From the end, not from when the clock was last read there.
  m_clock.Anchor(now, m_endUs);
  m_endPosted = false;
}

bool SyncGroup::EndIfAllEnded() {
  // A member whose frames are still to come has not ended; one with nothing
  // at the place has, and waits for the others.
  if (!std::all_of(m_slots.begin(), m_slots.end(), [](const auto& e) { return e.second.ended; })) return false;
  m_endPosted = true;
  // Where the recording ended: the newest picture given, and where the
  // played time read already, up to a frame span past it.
  uint64_t newest = m_shownUs;
  if (newest == 0)
    for (const auto& entry : m_slots)
      if (entry.second.gotFrames) newest = std::max(newest, entry.second.nextUs);
  m_endUs = newest ? std::max(newest, std::min(m_lastUs, newest + FrameSpanUs())) : m_lastUs;
  return true;
}

}  // namespace kxplay
