// libavcodec decoders of the stream's two codecs: H.264 pictures and G.711
// A-law sound. One thread uses a decoder at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace kxplay {

class Decoder {
 public:
  enum Kind { kH264, kAlaw };
  explicit Decoder(Kind kind);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Decodes one frame's payload; `onFrame` sees each frame that comes out
  // and may take its references (av_frame_move_ref). False when the data
  // cannot be decoded. With the buffer the data lies in (zero-padded, see
  // FramePool), the decoder reads it in place instead of copying it.
  bool Decode(const uint8_t* data, size_t size, const std::function<void(AVFrame&)>& onFrame,
              AVBufferRef* buffer = nullptr);
  // Forgets the pictures it refers to (after frames were dropped).
  void Flush();

 private:
  AVCodecContext* m_ctx = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
};

// The 16-bit samples of a decoded sound frame, scaled by `gain` (0 to 1).
void SamplesOf(const AVFrame& frame, double gain, std::vector<int16_t>& out);

}  // namespace kxplay
