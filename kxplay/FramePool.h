// The byte buffers that frames wait in between the network and the decoder,
// used again and again: a live player takes no memory from the heap per
// frame once it has seen its stream's larger frames. Each buffer is
// reference-counted the way libavcodec counts its own, and zero-padded at
// the end as the decoder needs, so the decoder reads it in place rather
// than copying every frame into a buffer of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct AVBufferRef;

namespace kxplay {

// One frame's bytes in a pooled buffer; empty when default-made or moved from.
class FrameBytes {
 public:
  FrameBytes() = default;
  ~FrameBytes();
  FrameBytes(FrameBytes&& other) noexcept;
  FrameBytes& operator=(FrameBytes&& other) noexcept;
  FrameBytes(const FrameBytes&) = delete;
  FrameBytes& operator=(const FrameBytes&) = delete;

  const uint8_t* data() const;
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // The buffer the bytes lie in (null when empty), for a decoder's packet.
  AVBufferRef* Buffer() const { return m_buffer; }

 private:
  friend class FramePool;
  AVBufferRef* m_buffer = nullptr;
  size_t m_size = 0;
};

// Not thread-safe: its owner locks it.
class FramePool {
 public:
  FramePool() = default;
  ~FramePool();
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;

  // A copy of `size` bytes in a spare buffer that fits, else in a new one;
  // empty when `size` is 0 or no memory is left.
  FrameBytes Copy(const uint8_t* data, size_t size);
  // Takes a frame's buffer back once its bytes are no longer needed.
  void Give(FrameBytes&& bytes);
  size_t Spares() const { return m_spares.size(); }
  // The bytes the pool's spare buffers take.
  size_t SpareBytes() const;

 private:
  std::vector<AVBufferRef*> m_spares;
};

}  // namespace kxplay
