// The download calls and their test controls.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "kxnet/Download.h"
#include "kxnet/Handles.h"
#include "kxnet/Tasks.h"
#include "kxnet/Calls.h"
#include "platform/Fs.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

namespace {

// The test control: the next download fails this far (-1: none).
std::atomic<int> g_failNext{-1};

// The text of a fixed field: up to its first zero, at most `width` bytes.
std::string Field(const char* field, size_t width) {
  if (!field) return {};
  return std::string(field, strnlen(field, width));
}

KxHandle StartDownload(DownloadJob job, const std::string& name, const RecordTime& begin, const RecordTime& end) {
  job.begin = RecordSeconds(begin);
  job.end = RecordSeconds(end);
  auto connection = Handles::Get().FindConnection(job.login);
  auto link = connection && !connection->IsSavePassword() && !connection->Stopped() ? connection->Link() : nullptr;
  RecordIndex index;
  int channels = 0;
  std::optional<std::string> host = name.empty() ? std::nullopt : Fs::HostPath(name);
  std::unique_ptr<RecordedStream> source;
  if (link && host && job.end > job.begin && link->Recordings(index, channels) && job.channel >= 0 &&
      job.channel < channels)
    source = link->OpenRecording(job.channel, job.streamType, -1);
  // What a record play of the span shows; a span without recordings has nothing to download.
  if (source) source->Seek(job.begin, job.end);
  if (source && source->SpanSeconds() == 0) source.reset();
  // The file must be possible before the start is granted. The probe goes
  // again at once: an empty part a kill left behind could not be told from
  // another program's.
  FILE* probe = source ? FsCreateFile(*host + ".part") : nullptr;
  if (!probe) return 0;
  std::fclose(probe);
  std::remove((*host + ".part").c_str());
  job.hostPath = *host;
  job.link = link;
  job.speed = index.downloadSpeed;
  job.failAtPercent = g_failNext.exchange(-1);
  KxHandle handle = Handles::Get().Reserve();
  auto download = std::make_shared<Download>(handle, std::move(job), std::move(source));
  Downloads().Put(download);
  download->Start();
  return handle;
}

DownloadJob JobOf(KxHandle login, int channel, uint8_t streamType, KxNetDownloadCallback callback, void* user) {
  DownloadJob job;
  job.login = login;
  job.channel = channel;
  job.streamType = streamType;
  job.callback = callback;
  job.user = user;
  return job;
}

int StopDownload(KxHandle* handle, bool oldKind) {
  if (!handle) return 0;
  auto found = Downloads().TakeIf(*handle, [oldKind](const Download& d) { return d.OldKind() == oldKind; });
  if (!found) return 0;
  found->Stop();
  return 1;
}

}  // namespace

KxHandle kxnet::calls::StartDownloadByTime(KxHandle login, const DownloadByTimeParam* p) {
  if (!p) return 0;
  DownloadJob job = JobOf(login, p->Channel, p->StreamType, p->Callback, p->User);
  return StartDownload(std::move(job), Field(p->FileName, sizeof p->FileName), p->Begin, p->End);
}

KxHandle kxnet::calls::StartDownloadByFile(KxHandle login, const DownloadByFileParam* p) {
  if (!p || !p->File) return 0;
  DownloadJob job = JobOf(login, p->Channel, p->StreamType, p->Callback, p->User);
  if (p->BackInfo) std::memcpy(job.backInfo.data(), p->BackInfo, job.backInfo.size());
  return StartDownload(std::move(job), Field(p->NameBlock, 256), p->File->Begin, p->File->End);
}

KxHandle kxnet::calls::StartNewDownloadRecordEx(KxHandle login, const NewDownloadParam* p) {
  if (!p || !p->File) return 0;
  DownloadJob job = JobOf(login, p->Channel, p->StreamType, p->Callback, p->User);
  job.oldKind = true;
  // The password at byte 264 is the device's business; it is neither kept nor logged.
  return StartDownload(std::move(job), Field(p->NameBlock, 260), p->File->Begin, p->File->End);
}

int kxnet::calls::StopDownloadFile(KxHandle* download) { return StopDownload(download, false); }
int kxnet::calls::StopDownloadRecord(KxHandle* download) { return StopDownload(download, true); }

void kxnet::ForgetDownloadFault() { g_failNext = -1; }

extern "C" void KxNetTestFailNextDownload(int atPercent) { g_failNext = std::clamp(atPercent, 0, 99); }
extern "C" int KxNetTestOpenDownloads() { return Downloads().Count(); }
