// What the device-library benchmarks share: the span of video, the
// process's CPU time and memory, recorders that send camera-like streams,
// and the baseline every player must pay: decoding with libavcodec, then
// scaling and converting each picture to its pane's size in BGRA with
// libswscale.
#pragma once
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "common/Json.h"
#include "kxnet/H264Loop.h"
#include "kxnet/Profile.h"
#include "kxnet/SimDevice.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

namespace kxbench {

// KX_BENCH_SECONDS, default 10.
inline int Seconds() {
  const char* s = std::getenv("KX_BENCH_SECONDS");
  int n = s ? std::atoi(s) : 10;
  return n > 0 ? n : 10;
}

// KX_BENCH_ROUNDS, default 4: how many slices a span is cut into when a
// bench alternates its whole path and its baseline (path first in odd
// rounds, baseline first in even ones), so that both meet the same
// machine: on a shared machine the cost of the same work drifts by a
// sixth from one span of seconds to the next.
inline int Rounds() {
  const char* s = std::getenv("KX_BENCH_ROUNDS");
  int n = s ? std::atoi(s) : 4;
  return n > 0 ? n : 4;
}

// The profile of the built-in recorder (its accounts and recordings) under
// another name and address, its streams camera-like: main `mainWidth` x
// `mainHeight`, sub 704 x 576, both a key frame every `gop` frames, at the
// usual bit rates for their sizes.
inline std::string CameraRecorder(const char* name, const char* address, int port, int channels, int mainWidth,
                                  int mainHeight, int gop) {
  Json::Value profile;
  JsonParse(kxnet::DefaultProfileText(), profile);
  profile["name"] = name;
  profile["address"] = address;
  profile["port"] = port;
  profile.removeMember("p2pId");
  profile["channels"] = channels;
  profile["deviceInfo"]["PreviewNum"] = channels;
  Json::Value streams(Json::arrayValue);
  for (auto [w, h] : {std::pair{mainWidth, mainHeight}, std::pair{704, 576}}) {
    Json::Value s;
    s["width"] = w;
    s["height"] = h;
    s["fps"] = 25;
    s["gop"] = gop;
    s["encoding"] = "camera";
    streams.append(s);
  }
  profile["streams"] = streams;
  return JsonWrite(profile);
}

// The settings of the loop a device of this profile sends on a channel,
// so that a bench makes it before anything is measured.
inline kxnet::LoopSpec StreamOf(const std::string& profileText, int channel, int streamType) {
  kxnet::DeviceProfile profile;
  std::string error;
  kxnet::LoopSpec spec;
  if (kxnet::ParseProfile(profileText, profile, error)) kxnet::StreamSpecOf(profile, channel, streamType, spec);
  return spec;
}

// A login to a simulated device as the built-in admin, once it is logged in.
inline KxHandle LoginTo(const char* address, uint32_t port) {
  ConnectionParam login{};
  login.Address = address;
  login.Port = port;
  login.UserName = "admin";
  login.Password = "admin123";
  login.Fixed = 1;
  KxHandle handle = KxNetConnectionStartEx(&login);
  while (handle && !KxNetTestIsLoggedIn(handle)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return handle;
}

// A login to the built-in recorder.
inline KxHandle LoginToDemoRecorder() { return LoginTo("127.0.0.1", 6000); }

inline double ProcessCpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The calling thread's CPU time.
inline double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The process's resident memory in bytes, freed memory first handed back so
// that what earlier runs freed does not hide what is in use now.
inline double ResidentBytes() {
  malloc_trim(0);
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Where a baseline pane's pictures go.
struct PaneSize {
  int width = 0;
  int height = 0;
};

// The baseline of one pane: decodes frames 0 to count-1 (H.264 access
// units) on this thread, each picture then scaled and converted to the
// pane's size in BGRA into one image kept for the run (area averaging when
// the picture shrinks, else bilinear: the filters of the player's own
// scaler, so that both pay for the same picture quality; an odd width one
// column narrower, as a careful player scales it: libswscale's generic
// path for odd widths costs some four times as much); a pane of no size
// (one not on show) only decodes. Paced at `fps` as players play, else back
// to back. Adds the pictures to `shown`; `put`, when given, gets each scaled
// picture (its rows, their stride, its width and height), for a baseline
// that also puts it on a screen.
using PutPicture = std::function<void(const uint8_t* bgra, int stride, int width, int height)>;
inline void DecodeAndScale(int count, const std::function<std::span<const uint8_t>(int)>& frameAt, int fps, bool paced,
                           PaneSize pane, std::atomic<int64_t>& shown, const PutPicture& put = {}) {
  // Rows aligned as av_image_alloc aligns them: libswscale's vector code
  // wants that, and any player's image would have it.
  uint8_t* dst[4] = {nullptr, nullptr, nullptr, nullptr};
  int dstStride[4] = {0, 0, 0, 0};
  if (pane.width > 1) pane.width &= ~1;
  if (pane.width > 0 && av_image_alloc(dst, dstStride, pane.width, pane.height, AV_PIX_FMT_BGRA, 64) < 0) return;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->thread_count = 1;
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* sws = nullptr;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    if (paced) std::this_thread::sleep_until(start + std::chrono::milliseconds(1000LL * i / fps));
    const std::span<const uint8_t> data = frameAt(i);
    packet->data = const_cast<uint8_t*>(data.data());
    packet->size = static_cast<int>(data.size());
    avcodec_send_packet(ctx, packet);
    while (avcodec_receive_frame(ctx, frame) == 0) {
      if (pane.width <= 0) {
        ++shown;
        continue;
      }
      const int filter = pane.width <= frame->width && pane.height <= frame->height ? SWS_AREA : SWS_BILINEAR;
      sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 pane.width, pane.height, AV_PIX_FMT_BGRA, filter, nullptr, nullptr, nullptr);
      if (!sws || sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride) <= 0) continue;
      if (put) put(dst[0], dstStride[0], pane.width, pane.height);
      ++shown;
    }
  }
  sws_freeContext(sws);
  av_freep(&dst[0]);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
}

// The benchmarks of a program whose device is added from this profile text.
inline int RunWithDevice(int argc, char** argv, const std::string& profile) {
  KxNetInit();
  KxNetTestAddProfile(profile.c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  KxNetRelease();
  return 0;
}

}  // namespace kxbench
