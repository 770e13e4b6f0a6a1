// One live preview: a stream of a channel delivered to the caller's data
// callback on the preview's own thread, paced by the frames' timestamps on
// the process clock, with its status codes (sdk/KxNet.h). The preview
// follows its login: when the link drops the stream is lost, and with
// auto-connect it comes back once the login is logged in again.
//
// The camera films on whatever the link does: frames fall due at the pace
// they were filmed, from the stream's start, and wait in a buffer of the
// camera's until taken. While the link is stalled, or the caller refuses
// frames, the buffer keeps at most kLinkBuffer of them: what did not fit is
// dropped up to a key frame, so that the stream runs on from the present
// once the link is back, after a short burst of what was kept.
#pragma once
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include "kxnet/DeviceModel.h"
#include "kxnet/Strand.h"
#include "sdk/KxNet.h"

namespace kxnet {

class Connection;

struct PreviewStats {
  int64_t delivered = 0;  // frames the callback took
  int64_t refused = 0;    // offers answered "buffer full"
  int64_t dropped = 0;    // frames the camera's buffer had no room for
};

class Preview : public std::enable_shared_from_this<Preview> {
 public:
  // What the camera keeps of its stream while the link does not take it.
  static constexpr std::chrono::seconds kLinkBuffer{2};

  Preview(KxHandle handle, KxHandle login, const PreviewParam& param, std::weak_ptr<Connection> connection);
  ~Preview();

  KxHandle Handle() const { return m_handle; }
  KxHandle Login() const { return m_login; }
  void Start();
  // Returns when no callback of this preview runs or will run.
  void Stop();
  uint64_t BitRate();
  PreviewStats Stats();

  // Test controls. A stalled stream sends nothing and reports nothing; a
  // dropped one is lost (203) and stays down until restored.
  void Stall(bool on) { m_stalled = on; }
  void Drop() { m_dropped = true; }
  void Restore() { m_dropped = false; }

 private:
  enum Phase { kConnecting, kStreaming, kEnded };

  // A filmed frame waiting in the camera's buffer.
  struct Filmed {
    Bytes bytes;
    uint64_t us = 0;
    bool key = false;  // a video key frame: decoding can start there
  };

  void Tick();
  void Connect();
  void Stream();
  // Takes what the camera filmed by `now` into its buffer; false when the
  // stream cannot go on.
  bool Film(ClockTime now);
  void DropOverflow();
  bool LinkHeld(ClockTime now) const;
  ClockTime DueOf(uint64_t us) const { return m_baseTime + std::chrono::microseconds(us - m_baseUs); }
  void Lose();
  void Report(int status);
  void Schedule(ClockTime due);
  void Count(size_t bytes);

  const KxHandle m_handle;
  const KxHandle m_login;
  const PreviewParam m_param;
  const std::weak_ptr<Connection> m_connection;
  std::shared_ptr<Strand> m_strand;
  std::atomic<bool> m_stalled{false};
  std::atomic<bool> m_dropped{false};

  // Owned by the strand's thread.
  Phase m_phase = kConnecting;
  bool m_connectReported = false;
  bool m_firstDue = false;  // 209 goes with the next frame
  bool m_rebase = true;     // pace from the next frame on, as if it were the first
  std::shared_ptr<DeviceLink> m_link;
  std::unique_ptr<StreamSource> m_source;
  Bytes m_next;  // the next frame the camera films (not yet due)
  uint64_t m_nextUs = 0;
  std::deque<Filmed> m_buffer;  // filmed, not yet taken; the front is offered
  ClockTime m_baseTime;         // when the stream's first frame was filmed
  uint64_t m_baseUs = 0;

  std::mutex m_mutex;  // guards the figures below
  std::deque<std::pair<ClockTime, size_t>> m_sent;
  ClockTime m_firstSent{};
  PreviewStats m_stats;
};

}  // namespace kxnet
