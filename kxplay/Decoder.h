// libavcodec decoders of the stream's two codecs: H.264 pictures and G.711
// A-law sound. One thread uses a decoder at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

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

  // Decodes one frame's payload; `onFrame` sees each frame that comes out.
  // False when the data cannot be decoded.
  bool Decode(const uint8_t* data, size_t size, const std::function<void(const AVFrame&)>& onFrame);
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
