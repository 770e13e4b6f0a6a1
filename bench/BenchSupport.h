// What the device-library benchmarks share: the span of video, the
// process's CPU time, and the baseline of decoding frames with libavcodec
// alone.
#pragma once
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

namespace kxbench {

// KX_BENCH_SECONDS, default 10.
inline int Seconds() {
  const char* s = std::getenv("KX_BENCH_SECONDS");
  int n = s ? std::atoi(s) : 10;
  return n > 0 ? n : 10;
}

// A login to the built-in recorder, once it is logged in.
inline KxHandle LoginToDemoRecorder() {
  ConnectionParam login{};
  login.Address = "127.0.0.1";
  login.Port = 6000;
  login.UserName = "admin";
  login.Password = "admin123";
  login.Fixed = 1;
  KxHandle handle = KxNetConnectionStartEx(&login);
  while (handle && !KxNetTestIsLoggedIn(handle)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return handle;
}

inline double ProcessCpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Decodes frames 0 to count-1 (H.264 access units) on this thread; paced at
// `fps` as players play, else back to back. Adds the pictures to `decoded`.
inline void DecodeFrames(int count, const std::function<const std::vector<uint8_t>&(int)>& frameAt, int fps, bool paced,
                         std::atomic<int64_t>& decoded) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->thread_count = 1;
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    if (paced) std::this_thread::sleep_until(start + std::chrono::milliseconds(1000 * i / fps));
    const auto& data = frameAt(i);
    packet->data = const_cast<uint8_t*>(data.data());
    packet->size = static_cast<int>(data.size());
    avcodec_send_packet(ctx, packet);
    while (avcodec_receive_frame(ctx, frame) == 0) ++decoded;
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
}

}  // namespace kxbench
