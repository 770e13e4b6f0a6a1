// A synchronous playback group: the clock its master owns and its members
// play by. Members ask it, from their threads, whether their next frame is
// due; the master's calls move the clock (start, speed, pause, step). Its
// lock is a leaf: nothing is called while it is held.
//
// What the group does follows from what its members do, in one place
// (Decide), which returns the whole course; the other calls only carry it
// out. A member is in one of these states (StateOf):
//
//   waiting    no frame yet of the place played: the start, a seek. From
//              its pane's seek (Asked: the player numbered it) until its
//              stream's first frame or its end there that answers that
//              number (Moved), it is waiting at the new place; the player
//              drops what it held of the old one and every frame, mark and
//              end of an older seek, so nothing of those is shown, waited for
//              or taken for a move. One whose stream gave nothing for
//              kDryWait when it was asked (quiet) holds no gather
//   playing    holds its next frame, within reach of the clock
//   ahead      holds a frame more than kJump ahead (a gap in its recording)
//   catching   holds a frame more than kCatchUp behind the clock
//   dry        got frames, holds none now, ran dry less than kDryWait ago
//              (between two frames of a stream that comes just in time, too)
//   stalled    got frames, holds none now, ran dry kDryWait ago or more
//   ended      played its end after frames
//   empty      ended before any frame: nothing recorded at the place
//
// and the group, by the mix of its members' states (first row that fits):
//
//   mix                                  course
//   1 every member ended or empty        end: posted once; the clock stays
//                                        where the recording ended (below)
//   2 the place has no clock yet         gather: the clock stands until every
//     (a start, a seek)                  member but a quiet one holds frames
//                                        of the place or has ended there, or
//                                        kDryWait after the first did; then
//                                        start: at the earliest frame held
//   3 some playing                       run, held for the slowest playing
//                                        or dry member
//   4 some ahead, some dry or catching   run, held for the dry ones (so it
//                                        stands where they stopped, kDryWait
//                                        at most: no jump past them)
//   5 some ahead                         jump to the earliest frame held
//   6 else (dry, stalled, catching;      stand; the dry members' waits start
//     waiting with ended or empty)       again
//
// Running, the clock waits for its slowest member: it never runs more than
// half a frame span (of wall time) past the next frame of a playing member,
// nor of a dry one (that holds it where it stopped, kDryWait at most), so a
// member whose thread is held up (a first key frame, a busy machine) holds
// the others back instead of falling behind them; past the wait the others
// play on without a member whose stream stalls. The clock never goes back
// but by a seek or a new start: a member whose frames come behind it (its
// stream came back from where it stopped; its first frames came after the
// gather) plays them at once up to kCatchUp behind, and further behind goes
// to the group's place instead (Due's `behindTo`), dropping what lies before
// its newest key frame at or before the clock undecoded.
//
// When nobody plays (every member that played ran dry, a recorder whose
// every channel stalls, the only one left is catching up or still to bring
// its first frames after the others ended) nobody is kept waiting: the
// clock stands, however long, and each dry member's wait starts again
// meanwhile, so that the first back waits for the others as for any member
// that ran dry; those back within that wait go on level, nothing skipped,
// and one back later catches up as any late member does. An empty member
// neither holds nor stands the clock and waits for the others to end; a
// waiting one keeps the end off. A member ahead in a gap while the clock
// runs, before any picture of the place, is told to go blank (Due).
//
// Seeks come from the panes, one member at a time on the UI thread; each
// one opens the place anew (Asked), so two seeks 30 ms apart, or a start and
// a seek, gather once more at the place sought last, and the moves of the
// first never reach the group. A move nobody numbered (a caller that names
// no seek numbers) is still a seek: a member that brought something since
// it last moved opens a new place by moving (Moved).
//
// The played time (NowUs) is the clock's, but never more than a frame span
// past the newest frame any member was given or holds, so it never reads
// past the end of what was recorded (when the member that held the newest
// goes, it stays where it read); while a place gathers it stays where the
// clock stood; at the end it stays there (at least at the newest
// picture played); and it goes back only by a seek or a new start.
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
  // recording) or for a jump of the whole group.
  static constexpr auto kJump = std::chrono::seconds(2);
  // A member whose buffer ran dry holds the clock this long, and a place's
  // clock starts this long after its first frames at the latest. Its stream's next frames are seldom further off (a recorder's next
  // second, a busy machine: up to 1.5 s seen on two loaded cores, which at
  // 16x is 24 s of recording); without the wait the others would run on
  // meanwhile, and a member catching up would gain only by what its stream
  // is faster than play.
  static constexpr auto kDryWait = std::chrono::seconds(3);
  // A member this far behind the clock skips to it rather than play its way
  // there: some 50 pictures, which a player decodes in a fraction of a
  // second.
  static constexpr auto kCatchUp = std::chrono::seconds(2);

  void Join(KxPlayer member);
  // The member goes; the group may end with it (the others all ended).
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
  // With `blank`: set, once a place, when the member holds frames far ahead
  // of the running clock (a gap in its recording) and nothing of the place
  // was due yet: what it shows of the place it left goes, until its frames
  // come.
  bool Due(KxPlayer member, uint64_t us, int fps, ClockTime now, ClockTime& wake, uint64_t& behindTo,
           bool* blank = nullptr);
  // The member holds no frame (at `now`).
  void Empty(KxPlayer member, ClockTime now);
  // The member's caller moves its stream (a start, a seek: the player's
  // seek number): a new place, which gathers anew. The member is waiting
  // there, whatever it held of the place left, until it moves; unless its
  // stream had been quiet for kDryWait, the gather waits for it.
  void Asked(KxPlayer member);
  // The member's stream brought the first frame of the place it was last
  // asked to, or its end there: its frames are of that place from now on. A
  // move it was not asked for (its caller numbers no seek) of a member that
  // brought something since it last moved opens a new place, and the others
  // that brought anything of the old one are waiting there until they move.
  void Moved(KxPlayer member);
  // The member played its end frame: after its frames, or before any
  // (nothing recorded at the place). The group ends once every member has.
  void Ended(KxPlayer member);

 private:
  struct Slot {
    ClockTime since{};   // when it last moved or was asked to (zero: none yet)
    bool holds = false;  // has a frame waiting
    uint64_t nextUs = 0;
    bool gotFrames = false;
    bool ended = false;
    bool owes = false;     // asked to move and not there yet: it moves too
    bool quiet = false;    // its stream gave nothing for kDryWait when it was asked: the gather goes on without it
    bool given = false;    // a picture of the place was due
    bool blanked = false;  // told to go black while in a gap
    ClockTime dryAt{};     // when it last ran dry
  };
  enum class State { kWaiting, kPlaying, kAhead, kCatching, kDry, kStalled, kEnded, kEmpty };
  // What the group does, by the mix of its members' states: the table's
  // rows. `us` is where it starts or jumps to, or (run) the next frame of
  // the slowest member it is held for (UINT64_MAX: none).
  struct Course {
    enum Kind { kEnd, kGather, kStart, kRun, kJump, kStand } kind;
    uint64_t us = UINT64_MAX;
  };
  // A member's state at `now`, the clock reading `clockUs`.
  State StateOf(const Slot& slot, ClockTime now, uint64_t clockUs) const;
  Course Decide(ClockTime now) const;
  // Carries out what Decide says; the clock's media time now.
  uint64_t ClockUs(ClockTime now);
  // Every member ended: posts the end once (true: the caller posts it now).
  bool PostEnd(ClockTime now);
  void Post();
  // The group plays again after its end (a seek): it may end again.
  void Reopen(ClockTime now);
  // A seek: the place has no clock yet, and gathers.
  void OpenPlace(ClockTime now);
  uint64_t FrameSpanUs() const;

  std::mutex m_mutex;
  std::map<KxPlayer, Slot> m_slots;
  PlayClock m_clock;
  bool m_started = false;
  bool m_anchored = false;  // the clock has had a place since the start
  bool m_gathering = true;  // the place played has no clock yet
  uint64_t m_lastUs = 0;    // the clock's time last read: a hold never moves it back
  uint64_t m_readUs = 0;    // the played time last read at this place
  bool m_endPosted = false;
  uint64_t m_endUs = 0;  // where the clock stays once every member ended
  // The newest picture any member was given at this place (0: none yet):
  // the played time keeps within a frame span of it.
  uint64_t m_shownUs = 0;
  // When the first frames of the place played came (zero: none yet).
  ClockTime m_placeAt{};
  int m_fps = 25;
  HWND m_window = nullptr;
  UINT m_message = 0;
  void* m_context = nullptr;
};

}  // namespace kxplay
