/*
 * Wraps a copied H.264 stream in a container, with libavformat doing the muxing and an OutFile
 * doing the actual file access through callbacks. Open sets up the context and its I/O, the first
 * key frame writes the header, later pictures become packets, and Close writes the trailer. After
 * each flush that succeeds the file is marked whole, and Close uses that mark to decide whether a
 * recording that failed midway is still worth keeping. The first error sticks and stops further
 * writes.
 */
#include "recfile/AvWriter.h"

#include <string_view>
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
  // Finds the next three-byte start code at or after `from`, or returns `size` when there is none,
  // which ends the loop below and closes the last unit.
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
      // The low five bits of a unit's first byte are its type: 0x67 gives 7, an SPS, and 0x68
      // gives 8, a PPS.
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

constexpr int kIoBuffer = 64 * 1024;

// MP4 is written fragmented: an empty moov first, then a fragment (moof and
// mdat) per key frame, so that every fragment written is readable without
// the trailer.
constexpr const char* kMp4Flags = "frag_keyframe+empty_moov+default_base_moof";

class AvWriter : public RecordWriter {
 public:
  AvWriter(const char* format, std::string path, const VideoInfo& info)
      : m_format(format), m_path(std::move(path)), m_info(info) {}
  ~AvWriter() override { Free(); }

  // Must succeed before any other call. On failure the destructor frees whatever was already
  // allocated.
  bool Open() {
    if (avformat_alloc_output_context2(&m_ctx, nullptr, m_format, m_path.c_str()) < 0 || !m_ctx) return false;
    m_out = OutFile::Create(m_path);
    // The buffer has to come from av_malloc, since libavformat may free or replace it. Until
    // avio_alloc_context succeeds it is still ours to free.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!m_out || !buffer) {
      av_free(buffer);
      return false;
    }
    // The 1 makes the context writable, and there is no read callback. `this` is handed over as
    // the opaque pointer, so the writer must not move while the context lives.
    m_ctx->pb = avio_alloc_context(buffer, kIoBuffer, 1, this, nullptr, &AvWriter::WritePacket, &AvWriter::SeekPacket);
    if (!m_ctx->pb) {
      av_free(buffer);
      return false;
    }
    m_ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
  }

  bool WriteVideo(const uint8_t* data, size_t size, bool key, uint64_t) override {
    if (!m_ctx || m_error != WriteError::None) return false;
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
    // Time is the picture's number, not the caller's timestamp, so playback runs at a constant
    // rate. Equal pts and dts mean pictures must arrive in display order, without reordering.
    pkt->pts = pkt->dts = m_frames++;
    pkt->duration = 1;
    if (key) pkt->flags |= AV_PKT_FLAG_KEY;
    // The muxer may have replaced the stream's time base while writing the header. At 30 fps,
    // picture 3 becomes 1536 if the base is now 1/15360.
    av_packet_rescale_ts(pkt, AVRational{1, m_info.fps}, m_ctx->streams[0]->time_base);
    const int r = av_write_frame(m_ctx, pkt);
    av_packet_free(&pkt);
    // Output is buffered, so the muxer can report success although a callback failed; Written
    // looks at the I/O context and the file as well.
    if (r < 0 || !Written()) return Fail();
    // A key frame closed the fragment before it: what reached the file is
    // whole pictures.
    if (key && !Flush()) return Fail();
    return true;
  }

  bool Close() override {
    if (!m_ctx) return false;
    if (m_started && m_error == WriteError::None && (av_write_trailer(m_ctx) < 0 || !Flush())) Fail();
    // After an error the file is kept only if something beyond the header was marked whole. This
    // is worked out before Free, which drops m_out.
    const bool kept = m_started && (m_error == WriteError::None || m_out->Whole() > m_headerEnd);
    const bool closed = m_out->Close();
    Free();
    return kept && closed;
  }

  WriteError Error() const override { return m_error; }

 private:
  static int WritePacket(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<AvWriter*>(opaque);
    // The muxer sees ENOSPC for any failed write; Fail takes the real reason from the file.
    return self->m_out->Write(buf, static_cast<size_t>(size)) ? size : AVERROR(ENOSPC);
  }
  static int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<AvWriter*>(opaque);
    // With AVSEEK_SIZE libavformat asks for the size and expects no seek. AVSEEK_FORCE is only a
    // hint, so it is masked off to leave a plain whence.
    if (whence & AVSEEK_SIZE) return self->m_out->Size();
    return self->m_out->Seek(offset, whence & ~AVSEEK_FORCE);
  }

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
      // libavcodec's parsers may read past the end of extradata, hence the zeroed padding, which
      // extradata_size leaves out. The stream's parameters own the block and it is freed with the
      // context.
      st->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!st->codecpar->extradata) return false;
      std::copy(sets.begin(), sets.end(), st->codecpar->extradata);
      st->codecpar->extradata_size = static_cast<int>(sets.size());
    }
    AVDictionary* options = nullptr;
    if (std::string_view(m_format) == "mp4") av_dict_set(&options, "movflags", kMp4Flags, 0);
    const int r = avformat_write_header(m_ctx, &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (r < 0 || !Flush()) return false;
    // Taken after the flush, so that the mark covers the whole header.
    m_headerEnd = m_out->Whole();
    m_started = true;
    return true;
  }
  bool Written() const { return m_ctx->pb->error >= 0 && m_out->Error() == WriteError::None; }
  // Hands what the muxer wrote to the file and marks it whole.
  bool Flush() {
    avio_flush(m_ctx->pb);
    if (!Written()) return false;
    m_out->MarkWhole();
    return true;
  }
  // Keeps the first error, preferring the file's own reason to the general Failed. Returns false
  // so that callers can return it directly.
  bool Fail() {
    if (m_error == WriteError::None)
      m_error = m_out && m_out->Error() != WriteError::None ? m_out->Error() : WriteError::Failed;
    return false;
  }
  // Drops the context without writing what it still holds.
  void Free() {
    if (!m_ctx) return;
    if (m_ctx->pb) {
      // The buffer is freed through the context, because libavformat may have swapped the one Open
      // allocated. A null m_ctx then marks the writer closed: WriteVideo and a second Close return
      // false.
      av_freep(&m_ctx->pb->buffer);
      avio_context_free(&m_ctx->pb);
    }
    avformat_free_context(m_ctx);
    m_ctx = nullptr;
    m_out.reset();
  }

  const char* m_format;
  const std::string m_path;
  const VideoInfo m_info;
  AVFormatContext* m_ctx = nullptr;
  std::unique_ptr<OutFile> m_out;
  bool m_started = false;
  WriteError m_error = WriteError::None;
  int64_t m_frames = 0;
  int64_t m_headerEnd = 0;
};

}  // namespace

std::unique_ptr<RecordWriter> CreateAvWriter(const char* format, const std::string& hostPath, const VideoInfo& info) {
  // fps becomes the denominator of the time base, so zero must not get through.
  if (info.fps <= 0 || info.width <= 0 || info.height <= 0) return nullptr;
  auto writer = std::make_unique<AvWriter>(format, hostPath, info);
  if (!writer->Open()) return nullptr;
  return writer;
}

}  // namespace recfile
