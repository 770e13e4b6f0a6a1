#include "kxnet/H264Loop.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cmath>
#include <ctime>

namespace kxnet {
namespace {

std::string ClockText(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm parts{};
  localtime_r(&secs, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// Owns the encoder's objects for one run.
struct Encoder {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  ~Encoder() {
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
  }

  bool Open(const LoopSpec& spec) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return false;
    ctx = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!ctx || !frame || !packet) return false;
    ctx->width = spec.width;
    ctx->height = spec.height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->time_base = AVRational{1, spec.fps};
    ctx->framerate = AVRational{spec.fps, 1};
    ctx->gop_size = spec.gop;
    ctx->max_b_frames = 0;
    ctx->thread_count = 1;
    av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
    if (spec.encoding == LoopEncoding::kCamera) {
      // CABAC and the deblocking filter on, as cameras send; a constant bit
      // rate with one second of buffer, as they do. The preset only makes the
      // encoder quick: at a given bit rate it changes little for a decoder.
      const int64_t bps = 1000LL * (spec.kbps > 0 ? spec.kbps : CameraKbps(spec.width, spec.height));
      av_opt_set(ctx->priv_data, "preset", "superfast", 0);
      av_opt_set(ctx->priv_data, "profile", "main", 0);
      ctx->bit_rate = bps;
      ctx->rc_max_rate = bps;
      ctx->rc_buffer_size = static_cast<int>(bps);
    } else {
      av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
      av_opt_set(ctx->priv_data, "crf", "30", 0);
    }
    // Key frames exactly every gop frames; each carries its parameter sets.
    std::string params = "keyint=" + std::to_string(spec.gop) + ":min-keyint=" + std::to_string(spec.gop) +
                         ":scenecut=0:repeat-headers=1:log=-1";
    av_opt_set(ctx->priv_data, "x264-params", params.c_str(), 0);
    if (avcodec_open2(ctx, codec, nullptr) < 0) return false;
    frame->format = ctx->pix_fmt;
    frame->width = spec.width;
    frame->height = spec.height;
    if (av_frame_get_buffer(frame, 0) < 0) return false;
    sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR0, spec.width, spec.height, AV_PIX_FMT_YUV420P,
                         SWS_POINT, nullptr, nullptr, nullptr);
    return sws != nullptr;
  }

  // Sends one frame (null: flush) and collects what comes out.
  bool Feed(AVFrame* in, EncodedLoop& loop) {
    if (avcodec_send_frame(ctx, in) < 0) return false;
    for (;;) {
      int r = avcodec_receive_packet(ctx, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      loop.frames.emplace_back(packet->data, packet->data + packet->size);
      loop.key.push_back((packet->flags & AV_PKT_FLAG_KEY) != 0);
      av_packet_unref(packet);
    }
  }
};

// A camera's sensor grain on the luma plane: without it x264 spends almost
// nothing on a still card, whatever bit rate it is given.
void AddGrain(AVFrame& frame, int index) {
  uint32_t state = 0x9E3779B9u * static_cast<uint32_t>(index + 1);
  for (int y = 0; y < frame.height; ++y) {
    uint8_t* row = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
    for (int x = 0; x < frame.width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const int v = row[x] + static_cast<int>(state & 7) - 3;
      row[x] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
}

}  // namespace

int CameraKbps(int width, int height) {
  constexpr double kD1Pixels = 704.0 * 576.0;
  return static_cast<int>(std::lround(1500.0 * std::pow(width * static_cast<double>(height) / kD1Pixels, 0.6)));
}

int LoopLength(const LoopSpec& spec) {
  int gops = (spec.fps + spec.gop - 1) / spec.gop;
  return spec.gop * (gops < 2 ? 2 : gops);
}

std::shared_ptr<const EncodedLoop> EncodeLoop(const LoopSpec& spec) {
  const auto start = std::chrono::system_clock::now();
  return EncodeCard(spec, LoopLength(spec),
                    [&](int i) { return ClockText(start + std::chrono::milliseconds(1000LL * i / spec.fps)); });
}

bool EncodeCardInto(const LoopSpec& spec, int count, const std::function<std::string(int)>& clockOf,
                    EncodedLoop& loop) {
  Encoder enc;
  if (!enc.Open(spec)) return false;
  loop.width = spec.width;
  loop.height = spec.height;
  loop.fps = spec.fps;
  std::vector<uint8_t> bgra;
  CardText text = spec.text;
  for (int i = 0; i < count; ++i) {
    text.clock = clockOf(i);
    DrawTestCard(text, i, count, spec.width, spec.height, bgra);
    if (av_frame_make_writable(enc.frame) < 0) return false;
    const uint8_t* src[1] = {bgra.data()};
    const int srcStride[1] = {spec.width * 4};
    sws_scale(enc.sws, src, srcStride, 0, spec.height, enc.frame->data, enc.frame->linesize);
    if (spec.encoding == LoopEncoding::kCamera) AddGrain(*enc.frame, i);
    enc.frame->pts = i;
    // Forces the key frames where the loop wants them, whatever x264 decides.
    enc.frame->pict_type = i % spec.gop == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    enc.frame->key_frame = i % spec.gop == 0;
    if (!enc.Feed(enc.frame, loop)) return false;
  }
  return enc.Feed(nullptr, loop) && static_cast<int>(loop.frames.size()) == count;
}

std::shared_ptr<const EncodedLoop> EncodeCard(const LoopSpec& spec, int count,
                                              const std::function<std::string(int)>& clockOf) {
  // The frames are copied out once the encoder is gone. Collected while it
  // ran, they lie among its buffers, which its next run on this thread then
  // cannot reuse whole: a play that encodes second after second (a held play
  // reading ahead) grew its allocator's heap by about an encoder a second.
  EncodedLoop loop;
  if (!EncodeCardInto(spec, count, clockOf, loop)) return nullptr;
  return std::make_shared<const EncodedLoop>(loop);
}

}  // namespace kxnet
