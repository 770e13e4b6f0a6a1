// One record play: a channel's recordings in a span delivered to the
// caller's data callback on the play's own thread as fast as it takes them,
// pausing on a refusal until asked again, movable to another span, with the
// preview's status codes and 211 at the end (sdk/KxNet.h). Its start and
// each reposition carry the caller's seek number, which comes back on the
// first frame of that place.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include "kxnet/DeviceModel.h"
#include "kxnet/RecordedStream.h"
#include "kxnet/Strand.h"
#include "sdk/KxNet.h"

namespace kxnet {

class Connection;

struct RecordPlayStats {
  int64_t delivered = 0;  // frames the callback took
  int64_t refused = 0;    // frames it refused
  bool waiting = false;   // paused on a refusal
  int control = 0;        // the device play-control code
};

class RecordPlay : public std::enable_shared_from_this<RecordPlay> {
 public:
  RecordPlay(KxHandle handle, KxHandle login, const RecordPlayParam& param, std::weak_ptr<Connection> connection,
             uint32_t seek = 0);
  ~RecordPlay();

  KxHandle Handle() const { return m_handle; }
  KxHandle Login() const { return m_login; }
  void Start();
  // Returns when no callback of this play runs or will run.
  void Stop();
  // Each of these is carried out on the play's thread, in call order.
  void Resume();
  void Control(int code);
  void Reposition(int64_t from, int64_t to, uint32_t seek = 0);
  void Replay();
  RecordPlayStats Stats();

 private:
  enum Phase { kOpening, kSending, kEnded };

  void Open();
  void Send();
  void Schedule(int delayMs);
  // While a stalled recorder holds its play: reads the recording ahead a
  // second a turn, then waits out the rest of the hold.
  void Hold();
  void Report(int status);
  void Note(const std::function<void(RecordPlayStats&)>& change);

  const KxHandle m_handle;
  const KxHandle m_login;
  const RecordPlayParam m_param;
  const std::weak_ptr<Connection> m_connection;
  const uint32_t m_seek;  // of the start
  std::shared_ptr<Strand> m_strand;

  // Owned by the strand's thread.
  Phase m_phase = kOpening;
  bool m_queued = false;    // a Send is scheduled
  bool m_waiting = false;   // a frame was refused: nothing until asked
  bool m_held = false;      // repositioned: nothing until replayed
  bool m_firstDue = true;   // 209 goes with the first frame
  bool m_endSent = false;   // the end frame went out
  bool m_lost = false;      // ... because a second could not be had
  ClockTime m_holdUntil{};  // a stall holds the play until then
  std::shared_ptr<DeviceLink> m_link;
  std::unique_ptr<RecordedStream> m_stream;
  Bytes m_pending;  // the frame to deliver next (kept while refused)

  std::mutex m_mutex;  // guards the figures
  RecordPlayStats m_stats;
};

}  // namespace kxnet
