/*
 * Saves a recorded stretch as a video file on the host, at a chosen multiple of playing speed, and
 * tells the job's callback how it goes. Start queues the first Step on the strand; each Step
 * writes the frames due by then and queues the next, until Finish or Halt ends the job. Frames go
 * to a ".part" file, which takes the requested name only once it is complete. m_done marks the job
 * as over, so that Step and Halt leave it alone afterwards.
 */
#include "kxnet/Download.h"

#include <cstdio>

#include "kxnet/Connection.h"
#include "kxnet/Handles.h"
#include "kxnet/ReplyHold.h"
#include "sdk/KxFrame.h"

namespace kxnet {
namespace {
const int kStepMs = 40;
std::string PartName(const std::string& path) { return path + ".part"; }
}  // namespace

Download::Download(KxHandle handle, DownloadJob job, std::unique_ptr<RecordedStream> source)
    : m_handle(handle),
      m_job(std::move(job)),
      m_hold("KxNetDownloadData"),
      m_strand(Strand::Create()),
      m_source(std::move(source)) {}

Download::~Download() { Stop(); }

void Download::Start() {
  // The queued step holds only a weak pointer, so it does not keep a dropped download alive. The
  // object must already be owned by a shared_ptr here, or the step would find nothing to run.
  std::weak_ptr<Download> weak = weak_from_this();
  m_strand->Post([weak] {
    if (auto self = weak.lock()) self->Step();
  });
}

void Download::Stop() { Halt(); }

// True only if this call cut the job short. StopWithLogin relies on that to report a failure once,
// and not after an ending already reported.
bool Download::Halt() {
  m_stopping = true;
  m_hold.Cancel();
  m_strand->Stop();
  if (m_done) return false;
  // Stopped midway: the partial file goes, no name ever held it.
  m_writer.reset();
  std::remove(PartName(m_job.hostPath).c_str());
  m_done = true;
  return true;
}

void Download::StopWithLogin() {
  if (Halt()) ReportFailure();
}

bool Download::LinkHeld() const {
  auto connection = Handles::Get().FindConnection(m_job.login);
  if (!connection || connection->Stopped()) return false;
  auto link = connection->Link();
  // A different link under the same login also ends the download. The null test matters because an
  // expired job link locks to null, which would equal a missing link.
  return link && link == m_job.link.lock();
}

void Download::Report(int code, int value) {
  if (m_job.callback) m_job.callback(code, value, 0, m_job.user);
}

void Download::Step() {
  if (m_done) return;
  if (!m_hold.Pass()) return;
  if (!LinkHeld()) return Finish(false);  // nothing more comes without the link
  if (m_steps == 0) m_firstStep = ::Now();
  ++m_steps;
  Bytes frame;
  kxframe::Header h;
  // Steps are paced from the first one, not from the end of the last, so
  // the time spent writing (and encoding seconds not yet played) does not
  // slow the download below its speed.
  int64_t due = 0;
  while (true) {
    // Running out of frames early still counts as success if the source did not fail and at least
    // one frame was written.
    if (!m_source->Next(frame)) return Finish(!m_source->Failed() && m_written > 0);
    if (!kxframe::Parse(frame.data(), static_cast<int64_t>(frame.size()), h)) return Finish(false);
    if (h.kind != kxframe::kVideo) continue;
    const int fps = h.fps ? h.fps : 25;
    if (!m_writer) {
      // A 20 s span at 25 fps gives 500 frames. The minimum of 1 keeps the percentage from
      // dividing by zero.
      m_total = std::max<int64_t>(1, m_source->SpanSeconds() * fps);
      recfile::VideoInfo info;
      info.width = h.width;
      info.height = h.height;
      info.fps = fps;
      info.startUs = static_cast<uint64_t>(m_job.begin) * 1000000ULL;
      info.channel = static_cast<uint32_t>(m_job.channel + 1);
      info.backInfo = m_job.backInfo;
      m_writer = recfile::CreateRecordWriter(recfile::ContainerForName(m_job.hostPath), PartName(m_job.hostPath), info);
      if (!m_writer) return Finish(false);
    }
    // Total frames owed by the end of this step, worked out once per step: at 25 fps and speed 4,
    // step 3 gives 3 * 25 * 4 * 40 / 1000 = 12. Each step owes at least one new frame, even where
    // the division gives 0.
    if (!due) due = std::max<int64_t>(m_written + 1, m_steps * fps * m_job.speed * kStepMs / 1000);
    if (!m_writer->WriteVideo(frame.data() + kxframe::kHeaderSize, h.size, h.key, h.timestampUs)) return Finish(false);
    ++m_written;
    // Held at 99, since 100 is reported only after the file has its final name.
    const int percent = static_cast<int>(std::min<int64_t>(99, m_written * 100 / m_total));
    if (m_job.failAtPercent >= 0 && percent >= m_job.failAtPercent) return Finish(false);
    if (m_written >= m_total) return Finish(true);
    // Reports only on entering another tenth: 19 to 20 does, 20 to 21 does not.
    if (percent / 10 != m_percent / 10) {
      m_percent = percent;
      Report(KXNET_DOWNLOAD_PROGRESS, percent);
      if (m_stopping) return;  // stopped from its own callback
    }
    if (m_written >= due) break;
  }
  std::weak_ptr<Download> weak = weak_from_this();
  m_strand->PostAt(m_firstStep + std::chrono::milliseconds(m_steps * kStepMs), [weak] {
    if (auto self = weak.lock()) self->Step();
  });
}

void Download::Finish(bool ok) {
  const std::string part = PartName(m_job.hostPath);
  // The order matters: the file must close without error before it is renamed, and a failure at
  // either point removes the partial file.
  ok = ok && m_writer && m_writer->Close();
  m_writer.reset();
  ok = ok && std::rename(part.c_str(), m_job.hostPath.c_str()) == 0;
  if (!ok) std::remove(part.c_str());
  // Set before the callbacks run, so a Stop made from inside one finds the job over and removes
  // nothing.
  m_done = true;
  if (!ok) return ReportFailure();
  Report(KXNET_DOWNLOAD_PROGRESS, 100);
  Report(KXNET_DOWNLOAD_COMPLETE, 0);
  Report(KXNET_DOWNLOAD_ENDED, 0);
}

void Download::ReportFailure() {
  Report(KXNET_DOWNLOAD_PROGRESS, KXNET_DOWNLOAD_FAILED);
  Report(KXNET_DOWNLOAD_ENDED, 0);
}

}  // namespace kxnet
