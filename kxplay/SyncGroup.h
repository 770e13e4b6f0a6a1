// A synchronous playback group: the clock its master owns and its members
// play by. Members ask it, from their threads, whether their next frame is
// due; the master's calls move the clock (start, speed, pause, step). Its
// lock is a leaf: nothing is called while it is held.
//
// What the group does follows from what its members do, in one place
// (Decide). A member is in one of these states (StateOf):
//
//   waiting    no frame yet of the place played (the start, a seek)
//   playing    holds its next frame, within reach of the clock
//   ahead      holds a frame more than kJump ahead (a gap in its recording)
//   catching   holds a frame more than kCatchUp behind the clock
//   dry        got frames, holds none now, ran dry less than kDryWait ago
//   stalled    got frames, holds none now, ran dry kDryWait ago or more
//   ended      played its end after frames
//   empty      ended before any frame: nothing recorded at the place
//
// and the group, by the mix of its members' states (first row that fits):
//
//   mix                                     clock                          end
//   every member ended or empty             stays at the end (below)       posted once
//   some playing                            runs, held for the slowest     -
//   else some ahead                         runs; jumps to the earliest    -
//                                           once every holder is ahead
//   else some dry, stalled or catching      stands where it is; the dry    -
//                                           members' waits start again
//   else (waiting, with ended or empty)     runs                           -
//
// Running, the clock waits for its slowest member: it never runs more than
// half a frame span (of wall time) past the next frame of a playing member,
// nor of a dry one (that holds it where it stopped, kDryWait at most), so a
// member whose thread is held up (a first key frame, a busy machine) holds
// the others back instead of falling behind them; past the wait the others
// play on without a member whose stream stalls. A catching member's frames
// (its stream came back from where it stopped, behind the clock) play at
// once: up to kCatchUp behind while the clock stands for it, further
// behind it goes to the group's place instead (Due's `behindTo`), dropping
// what lies before its newest key frame at or before the clock undecoded.
//
// When nobody plays (every member that played ran dry, a recorder whose
// every channel stalls, or the only one left is catching up after the
// others ended) nobody is kept waiting: the clock stands, however long,
// and each dry member's wait starts again meanwhile, so that the first back
// waits for the others as for any member that ran dry; those back within
// that wait go on level, nothing skipped, and one back later catches up as
// any late member does. An empty member neither holds nor stands the clock
// and waits for the others to end; a waiting one keeps the end off.
//
// The played time (NowUs) is the clock's, but never more than a frame span
// past the newest picture any member was given, so it never reads past the
// end of what was recorded; at the end it stays there (at least at the
// newest picture played), and it goes back only by a seek or a new start.
//
// A member's first frames of a place (the start, a seek) that come after the
// clock ran on without it are waited for as long as a member that ran dry:
// within kDryWait of the group's first frames of that place, the clock goes
// back to them; later, it does not, and the member catches up as above.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>
#include "kxplay/PlayClock.h"
#include "kxplay/PlayModes.h"
#include "platform/WinTypes.h"
#include "sdk/KxPlay.h"

namespace kxplay {

class SyncGroup {
 public:
  // Frames this far ahead of the clock wait for it (a gap in that member's
  // recording) or for a jump of the whole group. A member's first frames of
  // a place this far behind it take the clock back to them (a seek back, or
  // a member late to a place), within kDryWait.
  static constexpr auto kJump = std::chrono::seconds(2);
  // The clock starts this long after the first member holds frames, even
  // if some never do.
  static constexpr auto kGather = std::chrono::milliseconds(1500);
  // A member whose buffer ran dry holds the clock this long, and the first
  // frames of a place that come this late at most take it back. Its stream's
  // next frames are seldom further off (a recorder's next second, a busy
  // machine: up to 1.5 s seen on two loaded cores, which at 16x is 24 s of
  // recording); without the wait the others would run on meanwhile, and a
  // member catching up would gain only by what its stream is faster than
  // play.
  static constexpr auto kDryWait = std::chrono::seconds(3);
  // A member this far behind the clock skips to it rather than play its way
  // there: some 50 pictures, which a player decodes in a fraction of a
  // second.
  static constexpr auto kCatchUp = std::chrono::seconds(2);

  void Join(KxPlayer member);
  void Leave(KxPlayer member);
  std::vector<KxPlayer> Members();

  void Start();
  void Stop();
  bool Started();
  void SetMessage(HWND window, UINT message, void* context);
  // A play mode of the master; false for an unknown one.
  bool SetMode(int mode);
  // The group's media time now; 0 before it plays.
  uint64_t NowUs();
  // Plays at 1x, not paused: members give sound.
  bool Normal();

  // Member side. Whether the member's next frame (timestamp `us`, frame
  // rate `fps`) is due at `now`; else `wake` is when to ask again. Not due,
  // with `behindTo` the clock's media time (else 0): the frame lies more than
  // kCatchUp behind a clock that does not wait for it; the member drops what
  // lies before its newest key frame at or before `behindTo` and plays on
  // from there at once.
  bool Due(KxPlayer member, uint64_t us, int fps, ClockTime now, ClockTime& wake, uint64_t& behindTo);
  // The member holds no frame (at `now`).
  void Empty(KxPlayer member, ClockTime now);
  // The member dropped what it held to play from another place (a seek):
  // its next frames count as its first of that place. The first member moved
  // since it last was starts a new place; the others' moves join it.
  void Moved(KxPlayer member);
  // The member played its end frame: after its frames, or before any
  // (nothing recorded at the place). The group ends once every member has.
  void Ended(KxPlayer member);

 private:
  struct Slot {
    bool holds = false;  // has a frame waiting
    uint64_t nextUs = 0;
    bool gotFrames = false;
    bool ended = false;
    ClockTime dryAt{};   // when it last ran dry
    unsigned place = 0;  // the place (m_place) it last moved to
  };
  enum class State { kWaiting, kPlaying, kAhead, kCatching, kDry, kStalled, kEnded, kEmpty };
  // What the group does, by the mix of its members' states.
  enum class Course { kEnd, kRun, kStand };
  // A member's state at `now`, the clock reading `clockUs` and last read
  // at `lastUs`.
  static State StateOf(const Slot& slot, ClockTime now, uint64_t clockUs, uint64_t lastUs);
  Course Decide(ClockTime now, uint64_t clockUs) const;
  static bool FarAhead(uint64_t us, uint64_t clockUs);
  static bool FarBehind(uint64_t us, uint64_t clockUs);
  // Too far behind to play its way to the clock.
  static bool CatchingUp(uint64_t us, uint64_t clockUs);
  void AnchorAtEarliest(ClockTime now);
  // While nobody plays: the clock stands, and the dry members' waits start
  // anew.
  void Stand(ClockTime now);
  // The clock's media time now, held back for the slowest member.
  uint64_t ClockUs(ClockTime now);
  // Every member has ended: the end is posted once (true: post it now).
  bool EndIfAllEnded();
  // The group plays again after its end (a seek): it may end again.
  void Reopen(ClockTime now);
  uint64_t FrameSpanUs() const;

  std::mutex m_mutex;
  std::map<KxPlayer, Slot> m_slots;
  PlayClock m_clock;
  bool m_started = false;
  bool m_anchored = false;
  uint64_t m_lastUs = 0;  // the clock's time last read: a hold never moves it back
  bool m_endPosted = false;
  uint64_t m_endUs = 0;  // where the clock stays once every member ended
  // The newest picture any member was given at this place (0: none yet):
  // the played time keeps within a frame span of it.
  uint64_t m_shownUs = 0;
  ClockTime m_firstHeld{};
  // The place the group plays: counts the seeks; and when the clock started
  // there, or the first member brought frames of it (zero: none yet).
  unsigned m_place = 0;
  ClockTime m_placeAt{};
  int m_fps = 25;
  HWND m_window = nullptr;
  UINT m_message = 0;
  void* m_context = nullptr;
};

}  // namespace kxplay
