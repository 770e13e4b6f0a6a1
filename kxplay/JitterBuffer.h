// The frames a player holds between the network and its decoder. Play
// starts once the cushion is filled (frames spanning the depth, or the
// first frame having waited that long) and then follows the timestamps,
// so uneven arrival turns into even play. Time is passed in, so the rules
// can be tested without waiting. Not thread-safe: the player locks it.
//
// Live play bounds its latency: when the newest frame held lies more than
// the cushion plus kLatencyMargin past the one about to be shown (after a
// stall whose backlog comes in a burst, or a start on a busy machine), the
// buffer drops what lies before its newest key frame and plays the frames
// still older than the cushion at once, without their sound, so that the
// picture is back to the cushion's distance from the newest frame.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include "kxplay/FramePool.h"
#include "kxplay/FrameRing.h"
#include "kxplay/PlayClock.h"
#include "sdk/KxFrame.h"
#include "sdk/KxPlay.h"

namespace kxplay {

class SyncGroup;

struct HeldFrame {
  kxframe::Header header;
  FrameBytes payload;
  ClockTime arrival;
};

class JitterBuffer {
 public:
  static constexpr size_t kCapacity = 200;  // frames; some 4 s of video and sound at 25 fps
  // Past the cushion, how far the newest frame held may run ahead of the
  // one shown before live play skips ahead.
  static constexpr std::chrono::milliseconds kLatencyMargin{300};

  // Depth 0 (or disabled) plays each frame on arrival.
  void SetCushion(bool enable, int depthMs);
  // False when full: the frame is not taken.
  bool Push(HeldFrame frame);
  bool Full() const { return m_frames.full(); }
  // The next frame due by `now`. When none is, `wake` is when one will be
  // (or far ahead when the buffer is empty).
  bool Pop(ClockTime now, HeldFrame& out, ClockTime& wake);
  // Drops what is held; the frames' buffers go back to the pool.
  void Clear();
  // Where frames' bytes are kept: the player copies into its buffers and
  // gives them back once a frame has played.
  FramePool& Pool() { return m_pool; }
  size_t Size() const { return m_frames.size(); }
  // Whether a new frame can change when the next one is due: the player
  // need not be woken for frames queued behind a timed one.
  bool Waiting() const { return !m_playing || m_depthMs == 0 || m_frames.size() <= 1; }
  // True once after play with a cushion ran dry.
  bool TakeUnderrun();
  // True once when the group said the picture shown should go (a gap).
  bool TakeBlank();

  // Recorded playback: the frames' pace times `rate`; paused, nothing is
  // due but the frames up to the next picture after each Step.
  void SetRate(ClockTime now, double rate) { m_clock.SetRate(now, rate); }
  void SetPaused(ClockTime now, bool paused) { m_clock.SetPaused(now, paused); }
  bool Paused() const { return m_clock.Paused(); }
  void Step() { m_step = true; }
  // Paced by the timestamps even without a cushion.
  void SetPaced(bool paced) { m_paced = paced; }
  // Live play: the latency is bounded (above).
  void SetBounded(bool bounded) { m_bounded = bounded; }
  // Frames dropped to keep the bound.
  uint64_t Skipped() const { return m_skipped; }
  // Told the time of each picture dropped to keep the bound (called from
  // Pop), so that the stream's frame rate still counts it.
  void OnSkippedPicture(std::function<void(uint64_t timestampUs)> told) { m_onSkippedPicture = std::move(told); }
  // A member of a group plays by the group's clock instead (null: its own).
  void SetGroup(std::shared_ptr<SyncGroup> group, KxPlayer self);

 private:
  FramePool m_pool;
  FrameRing<HeldFrame, kCapacity> m_frames;
  int m_depthMs = 0;
  bool m_playing = false;
  bool m_underrun = false;
  bool m_blank = false;
  PlayClock m_clock;
  bool m_step = false;
  bool m_paced = false;
  bool m_bounded = false;
  uint64_t m_skipped = 0;
  std::function<void(uint64_t)> m_onSkippedPicture;
  // After a skip, frames from here up to the clock's anchor are late: they
  // play at once. None while it is UINT64_MAX. Without a clock (no cushion)
  // the late frames end before m_lateUntilUs.
  uint64_t m_lateFromUs = UINT64_MAX;
  uint64_t m_lateUntilUs = 0;
  std::shared_ptr<SyncGroup> m_group;
  KxPlayer m_self = 0;

  bool PopPaused(HeldFrame& out, ClockTime now, ClockTime& wake);
  // Skips ahead when the latency is past its bound; `clocked`: play follows
  // the clock (else every frame is due on arrival).
  void Bound(ClockTime now, bool clocked);
  void DropFront();
  bool PopInGroup(ClockTime now, HeldFrame& out, ClockTime& wake);
  // A member too far behind its group's clock (at `clockUs`) goes there:
  // what lies before the newest key frame at or before it is dropped (all
  // that lies before it when none is held). False when nothing was.
  bool SkipBehind(uint64_t clockUs);
  // After such a skip: frames up to the next key frame cannot be decoded.
  bool m_awaitKey = false;
};

}  // namespace kxplay
