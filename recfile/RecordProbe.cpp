/*
 * Measures recordings in two ways: ProbeRecording decodes the video and counts its pictures, while
 * HeldSeconds works from the stored times alone. Both look at the first four bytes of the file
 * rather than its name to recognise the kxrecord container, which is walked frame by frame here;
 * other content goes to libavformat. Both decoding paths feed one PictureCounter, which must be
 * sent a null packet at the end to give up the pictures it still holds.
 */
#include "recfile/RecordProbe.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "recfile/RecordWriter.h"
#include "sdk/KxFrame.h"
#include "sdk/KxRecordFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace recfile {
namespace {

// Decodes H.264 packets and counts the pictures.
class PictureCounter {
 public:
  // `par` is null for ".kf" files, which have no demuxer to supply parameters; the decoder then
  // has to learn the picture size from the stream itself. When opening fails, avcodec_free_context
  // also sets m_ctx to null, and that is what Ok() tests. Send must not be called unless Ok() is
  // true.
  explicit PictureCounter(const AVCodecParameters* par) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    m_ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (m_ctx && par) avcodec_parameters_to_context(m_ctx, par);
    if (m_ctx && avcodec_open2(m_ctx, codec, nullptr) < 0) avcodec_free_context(&m_ctx);
    m_frame = av_frame_alloc();
  }
  ~PictureCounter() {
    av_frame_free(&m_frame);
    avcodec_free_context(&m_ctx);
  }
  bool Ok() const { return m_ctx && m_frame; }
  // Takes out every picture that is ready after each packet, so the decoder has room for the next
  // one. One packet may yield no picture or several, since the decoder holds pictures back to
  // reorder them. A refused packet is skipped without ending the probe, and the size kept is that
  // of the last picture.
  void Send(const AVPacket* pkt, ProbeResult& out) {
    if (avcodec_send_packet(m_ctx, pkt) < 0) return;
    while (avcodec_receive_frame(m_ctx, m_frame) >= 0) {
      ++out.pictures;
      out.width = m_frame->width;
      out.height = m_frame->height;
    }
  }

 private:
  AVCodecContext* m_ctx = nullptr;
  AVFrame* m_frame = nullptr;
};

bool ProbeKf(const std::vector<uint8_t>& file, ProbeResult& out) {
  const size_t n = file.size();
  if (n < kxrecord::kHeaderSize || le::U32(file.data(), n, 0) != kxrecord::kMagic) return false;
  out.format = "kf";
  out.channel = static_cast<int>(le::U32(file.data(), n, 24));
  size_t at = le::U16(file.data(), n, 6);
  PictureCounter counter(nullptr);
  if (!counter.Ok()) return false;
  AVPacket* pkt = av_packet_alloc();
  kxframe::Header h;
  uint64_t firstUs = 0, lastUs = 0;
  int frames = 0, fps = 0;
  while (at + kxframe::kHeaderSize <= n) {
    const size_t size = le::U32(file.data(), n, at + 16);
    // The loop condition guarantees that a whole frame header fits, so this subtraction cannot
    // wrap below zero. A frame cut by the end of the file ends the walk, and the pictures before
    // it still count.
    if (size > n - at - kxframe::kHeaderSize ||
        !kxframe::Parse(file.data() + at, static_cast<int64_t>(kxframe::kHeaderSize + size), h))
      break;
    if (h.kind == kxframe::kVideo) {
      if (frames++ == 0) firstUs = h.timestampUs;
      lastUs = h.timestampUs;
      fps = h.fps;
    }
    // The payload is copied because the decoder may read a little past the end of its input;
    // av_new_packet allocates the padding for that.
    if (h.kind == kxframe::kVideo && av_new_packet(pkt, static_cast<int>(h.size)) >= 0) {
      std::copy_n(file.data() + at + kxframe::kHeaderSize, h.size, pkt->data);
      counter.Send(pkt, out);
      av_packet_unref(pkt);
    }
    at += kxframe::kHeaderSize + h.size;
  }
  counter.Send(nullptr, out);
  av_packet_free(&pkt);
  // The last frame's time is when it starts, so one frame's length is added: 50 frames at 25 fps,
  // 40000 us apart, span 1.96 s and give 2.0 s.
  if (frames) out.seconds = static_cast<double>(lastUs - firstUs) / 1e6 + (fps ? 1.0 / fps : 0);
  return out.pictures > 0;
}

// First to last video frame of a ".kf" file, plus one frame.
std::optional<double> KfSeconds(std::ifstream& in) {
  uint8_t header[kxrecord::kHeaderSize];
  // The caller has already read the magic, so the stream is not at its start.
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  std::streamoff at = le::U16(header, sizeof header, 6);
  // Optional rather than 0, so that a first frame stamped 0 is still taken as the first.
  std::optional<uint64_t> firstUs;
  uint64_t lastUs = 0;
  int fps = 0;
  for (;;) {
    uint8_t h[kxframe::kHeaderSize];
    in.seekg(at);
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) break;
    // The header alone: the frame's bytes need not be read for its time.
    const uint32_t size = le::U32(h, sizeof h, 16);
    if (le::U32(h, sizeof h, 0) != kxframe::kMagic || size > kxframe::kMaxPayload) break;
    if (le::U8(h, sizeof h, 4) == kxframe::kVideo) {
      const uint64_t us = le::U64(h, sizeof h, 8);
      if (!firstUs) firstUs = us;
      lastUs = us;
      fps = le::U8(h, sizeof h, 7);
    }
    at += static_cast<std::streamoff>(kxframe::kHeaderSize + size);
  }
  if (!firstUs) return std::nullopt;
  return static_cast<double>(lastUs - *firstUs) / 1e6 + (fps ? 1.0 / fps : 0);
}

}  // namespace

std::optional<double> HeldSeconds(const std::string& hostPath) {
  {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return std::nullopt;
    char magic[4] = {};
    in.read(magic, 4);
    if (in.gcount() == 4 && le::U32(magic, 4, 0) == kxrecord::kMagic) return KfSeconds(in);
  }
  // Raw H.264 keeps no times: the demuxer would make them up.
  if (ContainerForName(hostPath) == Container::RawH264) return std::nullopt;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, hostPath.c_str(), nullptr, nullptr) < 0) return std::nullopt;
  std::optional<double> seconds;
  const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  // The name can mislead: raw H.264 under an ".mp4" name passes the check above but is recognised
  // here by its demuxer.
  if (v >= 0 && std::string_view(fmt->iformat->name) != "h264") {
    const AVRational base = fmt->streams[v]->time_base;
    std::optional<int64_t> first;
    int64_t end = 0;
    AVPacket* pkt = av_packet_alloc();
    while (pkt && av_read_frame(fmt, pkt) >= 0) {
      // AVI gives its pictures decode times only.
      const int64_t at = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
      if (pkt->stream_index == v && at != AV_NOPTS_VALUE) {
        // Packets come in decode order, so times may jump back. With times 0, 120, 40, 80 and a
        // duration of 40 each, first is 0 and end is 160, not the 120 that the last packet would
        // give.
        if (!first || at < *first) first = at;
        end = std::max(end, at + std::max<int64_t>(pkt->duration, 0));
      }
      av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    if (first) seconds = static_cast<double>(end - *first) * av_q2d(base);
  }
  avformat_close_input(&fmt);
  return seconds;
}

bool ProbeRecording(const std::string& hostPath, ProbeResult& out) {
  // Send adds to the count, so a result used before must start again from zero.
  out = ProbeResult{};
  {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return false;
    char magic[4] = {};
    in.read(magic, 4);
    if (in.gcount() == 4 && le::U32(magic, 4, 0) == kxrecord::kMagic) {
      in.seekg(0);
      std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return ProbeKf(file, out);
    }
  }
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, hostPath.c_str(), nullptr, nullptr) < 0) return false;
  bool ok = false;
  if (avformat_find_stream_info(fmt, nullptr) >= 0) {
    const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v >= 0) {
      out.format = fmt->iformat->name;
      const AVStream* st = fmt->streams[v];
      // The two durations use different units: the stream's counts in its own time base, the
      // container's in AV_TIME_BASE.
      if (st->duration > 0) out.seconds = static_cast<double>(st->duration) * av_q2d(st->time_base);
      else if (fmt->duration > 0) out.seconds = static_cast<double>(fmt->duration) / AV_TIME_BASE;
      PictureCounter counter(fmt->streams[v]->codecpar);
      AVPacket* pkt = av_packet_alloc();
      while (counter.Ok() && av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == v) counter.Send(pkt, out);
        av_packet_unref(pkt);
      }
      if (counter.Ok()) counter.Send(nullptr, out);
      av_packet_free(&pkt);
      ok = out.pictures > 0;
    }
  }
  avformat_close_input(&fmt);
  return ok;
}

}  // namespace recfile
