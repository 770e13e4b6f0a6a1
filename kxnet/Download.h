// One download: the recorded seconds of a span of a channel, the same
// pictures a record play of the span shows, written into a file faster than
// real time by the device's download speed, with progress and end codes on
// the download's own thread. The file grows as `<name>.part` and takes its
// name only when complete.
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "kxnet/DeviceModel.h"
#include "kxnet/RecordedStream.h"
#include "kxnet/ReplyHold.h"
#include "kxnet/Strand.h"
#include "recfile/RecordWriter.h"
#include "sdk/KxNet.h"

namespace kxnet {

struct DownloadJob {
  KxHandle login = 0;
  bool oldKind = false;  // started by KxNetStartNewDownloadRecordEx
  int channel = 0;
  int streamType = 0;
  int64_t begin = 0;  // seconds since 1970
  int64_t end = 0;
  std::string hostPath;  // the final name on the host
  std::array<uint8_t, 112> backInfo{};
  int speed = 8;
  int failAtPercent = -1;          // test control: fail once this far
  std::weak_ptr<DeviceLink> link;  // the link it was started on
  KxNetDownloadCallback callback = nullptr;
  void* user = nullptr;
};

class Download : public std::enable_shared_from_this<Download> {
 public:
  // `source` is sought to the job's span, which holds recorded seconds.
  Download(KxHandle handle, DownloadJob job, std::unique_ptr<RecordedStream> source);
  ~Download();

  KxHandle Handle() const { return m_handle; }
  bool OldKind() const { return m_job.oldKind; }
  KxHandle Login() const { return m_job.login; }
  void Start();
  // Returns when no callback runs or will run; an unfinished file is removed.
  void Stop();
  // Its login stopped: stops, and an unfinished download reports its failure
  // (295 with 101, then 290) on the caller's thread.
  void StopWithLogin();

 private:
  // Stop's work; true when the download had not finished.
  bool Halt();
  void Step();
  // False once the link it was started on is lost or its login stopped.
  bool LinkHeld() const;
  void Finish(bool ok);
  void ReportFailure();
  void Report(int code, int value);

  const KxHandle m_handle;
  const DownloadJob m_job;
  ReplyHold m_hold;  // a test holds every download's data
  std::shared_ptr<Strand> m_strand;
  std::atomic<bool> m_stopping{false};

  // Owned by the strand's thread (and by Stop once the strand is stopped).
  std::unique_ptr<RecordedStream> m_source;
  std::unique_ptr<recfile::RecordWriter> m_writer;
  int64_t m_total = 0;  // frames to write
  int64_t m_written = 0;
  ClockTime m_firstStep{};  // steps are due every kStepMs from here
  int64_t m_steps = 0;
  int m_percent = -10;  // reported in steps of 10
  bool m_done = false;
};

// The test reset: no download started from now on fails on purpose.
void ForgetDownloadFault();

}  // namespace kxnet
