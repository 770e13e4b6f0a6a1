// The download calls and their test controls.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "kxnet/Download.h"
#include "kxnet/Handles.h"
#include "kxnet/TestHooks.h"
#include "platform/Fs.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

namespace {

// The text of a fixed field: up to its first zero, at most `width` bytes.
std::string Field(const char* field, size_t width) {
  if (!field) return {};
  return std::string(field, strnlen(field, width));
}

KxHandle StartDownload(const char* call, DownloadJob job, const std::string& name, const RecordTime& begin,
                       const RecordTime& end) {
  TestHooks::Injection injection;
  if (TestHooks::Get().TakeInjection(call, injection)) {
    LogCall(call, 0);
    return injection.result;
  }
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
  // The file must be possible before the start is granted.
  FILE* probe = source ? std::fopen((*host + ".part").c_str(), "wb") : nullptr;
  if (!probe) {
    LogCall(call, 0, job.channel, job.streamType, name);
    return 0;
  }
  std::fclose(probe);
  job.hostPath = *host;
  job.link = link;
  job.speed = index.downloadSpeed;
  job.failAtPercent = Downloads::Get().failNext.exchange(-1);
  KxHandle handle = Handles::Get().Reserve();
  LogCall(call, handle, job.channel, job.streamType, name);
  auto download = std::make_shared<Download>(handle, std::move(job), std::move(source));
  Downloads::Get().Put(download);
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

int StopDownload(const char* call, KxHandle* handle, bool oldKind) {
  LogCall(call, handle ? *handle : 0);
  if (!handle) return 0;
  auto found = Downloads::Get().Take(*handle, oldKind);
  if (!found) return 0;
  found->Stop();
  return 1;
}

}  // namespace

extern "C" KxHandle KxNetStartDownloadByTime(KxHandle login, const DownloadByTimeParam* p) {
  if (!p) return StartDownload("KxNetStartDownloadByTime", DownloadJob{}, {}, RecordTime{}, RecordTime{});
  DownloadJob job = JobOf(login, p->Channel, p->StreamType, p->Callback, p->User);
  return StartDownload("KxNetStartDownloadByTime", std::move(job), Field(p->FileName, sizeof p->FileName), p->Begin,
                       p->End);
}

extern "C" KxHandle KxNetStartDownloadByFile(KxHandle login, const DownloadByFileParam* p) {
  const char* call = "KxNetStartDownloadByFile";
  if (!p || !p->File) return StartDownload(call, DownloadJob{}, {}, RecordTime{}, RecordTime{});
  DownloadJob job = JobOf(login, p->Channel, p->StreamType, p->Callback, p->User);
  if (p->BackInfo) std::memcpy(job.backInfo.data(), p->BackInfo, job.backInfo.size());
  return StartDownload(call, std::move(job), Field(p->NameBlock, 256), p->File->Begin, p->File->End);
}

extern "C" KxHandle KxNetStartNewDownloadRecordEx(KxHandle login, const NewDownloadParam* p) {
  const char* call = "KxNetStartNewDownloadRecordEx";
  if (!p || !p->File) return StartDownload(call, DownloadJob{}, {}, RecordTime{}, RecordTime{});
  DownloadJob job = JobOf(login, p->Channel, p->StreamType, p->Callback, p->User);
  job.oldKind = true;
  // The password at byte 264 is the device's business; it is neither kept nor logged.
  return StartDownload(call, std::move(job), Field(p->NameBlock, 260), p->File->Begin, p->File->End);
}

extern "C" int KxNetStopDownloadFile(KxHandle* download) {
  return StopDownload("KxNetStopDownloadFile", download, false);
}
extern "C" int KxNetStopDownloadRecord(KxHandle* download) {
  return StopDownload("KxNetStopDownloadRecord", download, true);
}

extern "C" void KxNetTestFailNextDownload(int atPercent) { Downloads::Get().failNext = std::clamp(atPercent, 0, 99); }
extern "C" int KxNetTestOpenDownloads() { return Downloads::Get().Count(); }
