#include "kxplay/Decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <mutex>

namespace kxplay {

Decoder::Decoder(Kind kind) {
  // A broken stream is reported through the player's code 21, not on stderr.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
  const AVCodec* codec = avcodec_find_decoder(kind == kH264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_PCM_ALAW);
  if (!codec) return;
  m_ctx = avcodec_alloc_context3(codec);
  m_frame = av_frame_alloc();
  m_packet = av_packet_alloc();
  if (!m_ctx || !m_frame || !m_packet) return;
  // One thread per player: many players decode side by side, and a
  // decoder's own threads would only add latency.
  m_ctx->thread_count = 1;
  if (kind == kAlaw) {
    m_ctx->sample_rate = 8000;
    av_channel_layout_default(&m_ctx->ch_layout, 1);
  }
  if (avcodec_open2(m_ctx, codec, nullptr) < 0) avcodec_free_context(&m_ctx);
}

Decoder::~Decoder() {
  av_packet_free(&m_packet);
  av_frame_free(&m_frame);
  avcodec_free_context(&m_ctx);
}

bool Decoder::Decode(const uint8_t* data, size_t size, const std::function<void(AVFrame&)>& onFrame,
                     AVBufferRef* buffer) {
  if (!m_ctx || !m_frame || !m_packet || size == 0) return false;
  // The packet only lends the buffer: libavcodec takes a reference of its
  // own for as long as it reads the data, and the caller keeps its own.
  m_packet->buf = buffer;
  m_packet->data = const_cast<uint8_t*>(data);
  m_packet->size = static_cast<int>(size);
  int r = avcodec_send_packet(m_ctx, m_packet);
  m_packet->buf = nullptr;
  m_packet->data = nullptr;
  m_packet->size = 0;
  if (r < 0) return false;
  for (;;) {
    r = avcodec_receive_frame(m_ctx, m_frame);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    onFrame(*m_frame);
    av_frame_unref(m_frame);
  }
}

void Decoder::Flush() {
  if (m_ctx) avcodec_flush_buffers(m_ctx);
}

void SamplesOf(const AVFrame& frame, double gain, std::vector<int16_t>& out) {
  out.clear();
  if (frame.format != AV_SAMPLE_FMT_S16) return;
  const int16_t* in = reinterpret_cast<const int16_t*>(frame.data[0]);
  out.reserve(static_cast<size_t>(frame.nb_samples));
  for (int i = 0; i < frame.nb_samples; ++i) out.push_back(static_cast<int16_t>(in[i] * gain));
}

}  // namespace kxplay
