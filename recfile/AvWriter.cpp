#include "recfile/AvWriter.h"

#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace recfile {
namespace {

// The parameter sets (SPS, PPS) of an Annex B access unit, with their start
// codes: the muxer's stream description.
std::vector<uint8_t> ParameterSets(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  size_t i = 0;
  auto nextStart = [&](size_t from) {
    for (size_t k = from; k + 3 <= size; ++k)
      if (data[k] == 0 && data[k + 1] == 0 && data[k + 2] == 1) return k;
    return size;
  };
  i = nextStart(0);
  while (i < size) {
    const size_t body = i + 3;
    size_t next = nextStart(body);
    size_t end = next;
    while (end > body && data[end - 1] == 0) --end;  // the zero of a four-byte start code
    if (body < size) {
      const int type = data[body] & 0x1F;
      if (type == 7 || type == 8) {
        const uint8_t start[] = {0, 0, 0, 1};
        out.insert(out.end(), start, start + 4);
        out.insert(out.end(), data + body, data + end);
      }
    }
    i = next;
  }
  return out;
}

class AvWriter : public RecordWriter {
 public:
  AvWriter(const char* format, std::string path, const VideoInfo& info)
      : m_format(format), m_path(std::move(path)), m_info(info) {}
  ~AvWriter() override { Free(); }

  bool Open() {
    if (avformat_alloc_output_context2(&m_ctx, nullptr, m_format, m_path.c_str()) < 0 || !m_ctx) return false;
    return avio_open(&m_ctx->pb, m_path.c_str(), AVIO_FLAG_WRITE) >= 0;
  }

  bool WriteVideo(const uint8_t* data, size_t size, bool key, uint64_t) override {
    if (!m_ctx || m_failed) return false;
    if (!m_started) {
      if (!key) return true;  // a file starts at a key frame
      if (!Start(data, size)) return Fail();
    }
    AVPacket* pkt = av_packet_alloc();
    if (!pkt || av_new_packet(pkt, static_cast<int>(size)) < 0) {
      av_packet_free(&pkt);
      return Fail();
    }
    std::copy(data, data + size, pkt->data);
    pkt->stream_index = 0;
    pkt->pts = pkt->dts = m_frames++;
    pkt->duration = 1;
    if (key) pkt->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(pkt, AVRational{1, m_info.fps}, m_ctx->streams[0]->time_base);
    const int r = av_interleaved_write_frame(m_ctx, pkt);
    av_packet_free(&pkt);
    return r >= 0 || Fail();
  }

  bool Close() override {
    if (!m_ctx) return false;
    bool ok = m_started && !m_failed && av_write_trailer(m_ctx) >= 0;
    Free();
    return ok;
  }

 private:
  bool Start(const uint8_t* data, size_t size) {
    AVStream* st = avformat_new_stream(m_ctx, nullptr);
    if (!st) return false;
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = AV_CODEC_ID_H264;
    st->codecpar->width = m_info.width;
    st->codecpar->height = m_info.height;
    st->time_base = AVRational{1, m_info.fps};
    st->avg_frame_rate = AVRational{m_info.fps, 1};
    std::vector<uint8_t> sets = ParameterSets(data, size);
    if (!sets.empty()) {
      st->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!st->codecpar->extradata) return false;
      std::copy(sets.begin(), sets.end(), st->codecpar->extradata);
      st->codecpar->extradata_size = static_cast<int>(sets.size());
    }
    if (avformat_write_header(m_ctx, nullptr) < 0) return false;
    m_started = true;
    return true;
  }
  bool Fail() {
    m_failed = true;
    return false;
  }
  void Free() {
    if (!m_ctx) return;
    if (m_ctx->pb) avio_closep(&m_ctx->pb);
    avformat_free_context(m_ctx);
    m_ctx = nullptr;
  }

  const char* m_format;
  const std::string m_path;
  const VideoInfo m_info;
  AVFormatContext* m_ctx = nullptr;
  bool m_started = false;
  bool m_failed = false;
  int64_t m_frames = 0;
};

}  // namespace

std::unique_ptr<RecordWriter> CreateAvWriter(const char* format, const std::string& hostPath, const VideoInfo& info) {
  if (info.fps <= 0 || info.width <= 0 || info.height <= 0) return nullptr;
  auto writer = std::make_unique<AvWriter>(format, hostPath, info);
  if (!writer->Open()) return nullptr;
  return writer;
}

}  // namespace recfile
