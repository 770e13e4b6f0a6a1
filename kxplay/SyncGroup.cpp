#include "kxplay/SyncGroup.h"

#include <algorithm>
#include "platform/MessageQueue.h"

namespace kxplay {
namespace {
constexpr auto kPoll = std::chrono::milliseconds(40);
constexpr uint64_t kJumpUs = std::chrono::duration_cast<std::chrono::microseconds>(SyncGroup::kJump).count();
constexpr uint64_t kCatchUpUs = std::chrono::duration_cast<std::chrono::microseconds>(SyncGroup::kCatchUp).count();

bool FarAhead(uint64_t us, uint64_t clockUs) { return us > clockUs + kJumpUs; }
// Too far behind to play its way to the clock.
bool CatchingUp(uint64_t us, uint64_t clockUs) { return us + kCatchUpUs < clockUs; }
}  // namespace

void SyncGroup::Join(KxPlayer member) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_slots[member];
}

void SyncGroup::Leave(KxPlayer member) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The last member that played may go after the others ended.
    if (m_slots.erase(member) == 0 || !PostEnd(Now())) return;
  }
  Post();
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
  m_gathering = true;
  m_endPosted = false;
  m_shownUs = 0;
  m_readUs = 0;
  m_placeAt = ClockTime{};
  // A new play: what members did in the last one says nothing of this one.
  const ClockTime now = Now();
  for (auto& entry : m_slots) entry.second = Slot{.since = now};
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
      m_clock.StepTo(m_clock.NowUs(now) + FrameSpanUs());
      return true;
    case PlayMode::kUnknown:
      break;
  }
  return false;
}

uint64_t SyncGroup::NowUs() {
  const ClockTime now = Now();
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_started || !m_anchored) return 0;
  const uint64_t us = ClockUs(now);
  if (m_gathering) return m_lastUs;
  // The clock may run up to half a frame span of wall time past a member's
  // next frame (at 16x, 8 frames): the played time keeps within a frame
  // span of the newest frame given or held, so that it never reads past
  // the end of what was recorded; and it never goes back at one place.
  uint64_t newest = m_shownUs;
  for (const auto& entry : m_slots)
    if (entry.second.holds && !entry.second.ended && !entry.second.owes) newest = std::max(newest, entry.second.nextUs);
  const uint64_t played = newest ? std::min(us, newest + FrameSpanUs()) : us;
  return m_readUs = std::max(m_readUs, played);
}

bool SyncGroup::Normal() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_clock.Paused() && m_clock.Rate() == 1;
}

uint64_t SyncGroup::FrameSpanUs() const { return 1000000ULL / static_cast<uint64_t>(std::max(1, m_fps)); }

SyncGroup::State SyncGroup::StateOf(const Slot& slot, ClockTime now, uint64_t clockUs) const {
  if (slot.owes) return State::kWaiting;
  if (slot.ended) return slot.gotFrames ? State::kEnded : State::kEmpty;
  if (!slot.gotFrames) return State::kWaiting;
  if (!slot.holds) return now < slot.dryAt + kDryWait ? State::kDry : State::kStalled;
  // Behind where the clock stood when last read: a hold never moves it back.
  if (CatchingUp(slot.nextUs, m_lastUs)) return State::kCatching;
  if (FarAhead(slot.nextUs, clockUs)) return State::kAhead;
  return State::kPlaying;
}

// The table at the top of SyncGroup.h, row by row.
SyncGroup::Course SyncGroup::Decide(ClockTime now) const {
  const uint64_t clockUs = m_clock.NowUs(now);
  int count[8] = {};
  uint64_t earliest = UINT64_MAX, slowest = UINT64_MAX, dryest = UINT64_MAX;
  bool gathered = true;  // every member holds frames of the place or ended there
  for (const auto& entry : m_slots) {
    const Slot& slot = entry.second;
    const State state = StateOf(slot, now, clockUs);
    ++count[static_cast<int>(state)];
    if ((state == State::kWaiting && !slot.quiet) || state == State::kDry || state == State::kStalled) gathered = false;
    if (slot.holds && state != State::kWaiting) earliest = std::min(earliest, slot.nextUs);
    // A dry one holds the clock where it stopped, unless that lies too far
    // behind (it ran dry catching up) or ahead (in a gap) to play its way.
    const bool within = !CatchingUp(slot.nextUs, m_lastUs) && !FarAhead(slot.nextUs, clockUs);
    if (state == State::kPlaying || (state == State::kDry && within)) slowest = std::min(slowest, slot.nextUs);
    if (state == State::kDry && within) dryest = std::min(dryest, slot.nextUs);
  }
  auto any = [&](State state) { return count[static_cast<int>(state)] > 0; };
  const int ended = count[static_cast<int>(State::kEnded)] + count[static_cast<int>(State::kEmpty)];
  // 1. Every member ended or empty.
  if (m_endPosted || (!m_slots.empty() && ended == static_cast<int>(m_slots.size())))
    return {Course::kEnd, m_endPosted ? m_endUs : UINT64_MAX};
  // 2. The place has no clock yet: it starts once all are there, or the
  // first has waited as long as for a member that ran dry.
  if (m_gathering) {
    if (earliest == UINT64_MAX) return {Course::kGather};
    if (gathered || now >= m_placeAt + kDryWait) return {Course::kStart, earliest};
    return {Course::kGather};
  }
  // 3. Some playing: held for the slowest.
  if (any(State::kPlaying)) return {Course::kRun, slowest};
  // 4. Frames ahead wait for the dry ones: no jump past where they stopped.
  if (any(State::kAhead) && (any(State::kDry) || any(State::kCatching))) return {Course::kRun, dryest};
  // 5. Only frames far ahead: the group jumps to them.
  if (any(State::kAhead)) return {Course::kJump, earliest};
  // 6. Nobody plays, nobody is kept waiting.
  return {Course::kStand};
}

uint64_t SyncGroup::ClockUs(ClockTime now) {
  const Course course = Decide(now);
  switch (course.kind) {
    case Course::kEnd:
      m_clock.Anchor(now, course.us != UINT64_MAX ? course.us : m_lastUs);
      return m_lastUs = m_clock.NowUs(now);
    case Course::kGather:
      // The clock stands where it was (nowhere yet at the start).
      if (!m_clock.Paused()) m_clock.Anchor(now, m_lastUs);
      return m_lastUs;
    case Course::kStart:
    case Course::kJump:
      m_clock.Anchor(now, course.us);
      m_anchored = true;
      m_gathering = false;
      return m_lastUs = course.us;
    case Course::kStand:
      // Each dry member's wait starts again from now, and the first back
      // waits for the others as for any member that ran dry: all go on level.
      for (auto& entry : m_slots)
        if (entry.second.gotFrames && !entry.second.ended && !entry.second.holds) entry.second.dryAt = now;
      if (!m_clock.Paused()) m_clock.Anchor(now, m_lastUs);
      return m_lastUs;
    case Course::kRun:
      break;
  }
  const uint64_t us = m_clock.NowUs(now);
  if (m_clock.Paused()) return m_lastUs = us;
  // At most half a frame span (of wall time) past the slowest one's next
  // frame, and never back from where it was read.
  const auto lead = static_cast<uint64_t>(500000.0 / std::max(1, m_fps) * m_clock.Rate());
  if (course.us == UINT64_MAX || us <= course.us + lead) return m_lastUs = std::max(us, m_lastUs);
  const uint64_t held = std::max(course.us + lead, m_lastUs);
  m_clock.Anchor(now, held);
  return m_lastUs = held;
}

bool SyncGroup::Due(KxPlayer member, uint64_t us, int fps, ClockTime now, ClockTime& wake, uint64_t& behindTo,
                    bool* blank) {
  std::lock_guard<std::mutex> lock(m_mutex);
  wake = now + kPoll;
  behindTo = 0;
  if (blank) *blank = false;
  auto it = m_slots.find(member);
  if (it == m_slots.end() || !m_started) return false;
  Slot& slot = it->second;
  // Frames of the place the group left: neither shown nor waited for.
  if (slot.owes) return false;
  if (slot.ended) {
    // Frames after its end: the member was moved (a seek); the group can end again.
    slot.ended = false;
    Reopen(now);
  }
  slot.holds = true;
  slot.nextUs = us;
  slot.gotFrames = true;
  slot.quiet = false;
  if (fps > 0) m_fps = fps;
  if (m_placeAt == ClockTime{}) m_placeAt = now;
  const uint64_t clockUs = ClockUs(now);
  if (m_gathering) return false;
  // Behind the clock (the member's stream came back from where it stopped,
  // or its first frames came after the others started) it plays at once
  // while the clock stands for it; too far behind for that, it skips to the
  // clock, which runs on meanwhile. Far ahead, it waits for the clock or a
  // jump.
  if (CatchingUp(us, clockUs)) {
    behindTo = clockUs;
    return false;
  }
  if (FarAhead(us, clockUs)) {
    // In a gap while the others play: what it showed of the place it left
    // goes, once.
    if (blank && !slot.given && !slot.blanked) *blank = slot.blanked = true;
    return false;
  }
  const ClockTime due = m_clock.WallFor(us);
  if (due <= now) {
    m_shownUs = std::max(m_shownUs, us);
    slot.given = true;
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
  // Members that ran dry ask again and again: the group follows its course
  // meanwhile (the clock stands for them) even when nobody reads it.
  if (m_started && m_anchored) ClockUs(now);
}

void SyncGroup::Asked(KxPlayer member) {
  const ClockTime now = Now();
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_slots.find(member);
  if (it == m_slots.end()) return;
  Slot& slot = it->second;
  // Its stream gave nothing for the wait and more: the new place does not
  // wait for it, it joins when its frames come.
  const ClockTime heard = slot.gotFrames ? slot.dryAt : slot.since;
  const bool quiet = slot.quiet || (!slot.ended && !slot.holds && heard != ClockTime{} && now >= heard + kDryWait);
  slot = Slot{};
  slot.owes = true;
  slot.quiet = quiet;
  slot.since = now;
  OpenPlace(now);
}

void SyncGroup::OpenPlace(ClockTime now) {
  m_placeAt = ClockTime{};
  m_gathering = true;
  m_shownUs = 0;
  m_readUs = 0;
  Reopen(now);
}

void SyncGroup::Moved(KxPlayer member) {
  const ClockTime now = Now();
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_slots.find(member);
  if (it == m_slots.end()) return;
  Slot& slot = it->second;
  const bool quiet = slot.quiet;
  // Owing, it joins the place the group plays.
  if (!slot.owes && (slot.gotFrames || slot.ended)) {
    // A move nobody numbered: a new place, and the others that brought
    // anything of this one move too, and are waiting at the new one until
    // they do.
    for (auto& entry : m_slots) entry.second.owes = entry.second.gotFrames || entry.second.ended;
    OpenPlace(now);
  }
  Reopen(now);
  slot = Slot{};
  slot.quiet = quiet;
  slot.since = now;
}

void SyncGroup::Ended(KxPlayer member) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_slots.find(member);
    const ClockTime now = Now();
    // The end of the place the group left is no end of this one.
    if (it == m_slots.end() || it->second.owes) return;
    it->second.ended = true;
    it->second.holds = false;
    if (!PostEnd(now)) return;
  }
  Post();
}

void SyncGroup::Post() {
  HWND window;
  UINT message;
  void* context;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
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
  m_lastUs = m_endUs;
  m_endPosted = false;
}

bool SyncGroup::PostEnd(ClockTime now) {
  if (!m_started || m_endPosted || Decide(now).kind != Course::kEnd) return false;
  m_endPosted = true;
  // Where the recording ended: the newest picture given, and where the
  // played time read already, up to a frame span past it.
  uint64_t newest = m_shownUs;
  if (newest == 0)
    for (const auto& entry : m_slots)
      if (entry.second.gotFrames) newest = std::max(newest, entry.second.nextUs);
  const uint64_t at = m_gathering ? m_lastUs : std::max(m_lastUs, m_readUs);
  m_endUs = newest ? std::max(newest, std::min(at, newest + FrameSpanUs())) : m_lastUs;
  m_clock.Anchor(now, m_endUs);
  m_lastUs = m_endUs;
  return true;
}

}  // namespace kxplay
