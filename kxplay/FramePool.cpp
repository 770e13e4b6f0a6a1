#include "kxplay/FramePool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
}

namespace kxplay {
namespace {

// More spares than a full jitter buffer holds are never needed again.
constexpr size_t kMaxSpares = 256;

// Buffer sizes come in a few steps per doubling, so that a buffer grown
// for one frame also takes the frames a little larger than it.
size_t Rounded(size_t need) {
  const size_t step = std::max<size_t>(std::bit_floor(need) / 4, 1024);
  return (need + step - 1) / step * step;
}

}  // namespace

FrameBytes::~FrameBytes() { av_buffer_unref(&m_buffer); }

FrameBytes::FrameBytes(FrameBytes&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

FrameBytes& FrameBytes::operator=(FrameBytes&& other) noexcept {
  if (this != &other) {
    av_buffer_unref(&m_buffer);
    m_buffer = std::exchange(other.m_buffer, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

const uint8_t* FrameBytes::data() const { return m_buffer ? m_buffer->data : nullptr; }

FramePool::~FramePool() {
  for (AVBufferRef*& buffer : m_spares) av_buffer_unref(&buffer);
}

FrameBytes FramePool::Copy(const uint8_t* data, size_t size) {
  FrameBytes bytes;
  if (size == 0) return bytes;
  const size_t need = size + AV_INPUT_BUFFER_PADDING_SIZE;
  // The smallest spare that fits; a spare the decoder still reads is left.
  size_t best = m_spares.size();
  for (size_t i = 0; i < m_spares.size(); ++i) {
    AVBufferRef* b = m_spares[i];
    if (b->size >= need && av_buffer_is_writable(b) && (best == m_spares.size() || b->size < m_spares[best]->size))
      best = i;
  }
  if (best < m_spares.size()) {
    bytes.m_buffer = m_spares[best];
    m_spares[best] = m_spares.back();
    m_spares.pop_back();
  } else {
    // A new one; the smaller spares stay for the smaller frames, so the
    // pool comes to hold what the stream needs at its peak and no more is
    // made.
    bytes.m_buffer = av_buffer_alloc(Rounded(need));
    if (!bytes.m_buffer) return bytes;
  }
  std::memcpy(bytes.m_buffer->data, data, size);
  std::memset(bytes.m_buffer->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  bytes.m_size = size;
  return bytes;
}

void FramePool::Give(FrameBytes&& bytes) {
  if (!bytes.m_buffer) return;
  if (m_spares.size() >= kMaxSpares) return;  // freed with `bytes`
  if (m_spares.capacity() == 0) m_spares.reserve(32);
  m_spares.push_back(std::exchange(bytes.m_buffer, nullptr));
  bytes.m_size = 0;
}

size_t FramePool::SpareBytes() const {
  size_t total = 0;
  for (const AVBufferRef* b : m_spares) total += b->size;
  return total;
}

}  // namespace kxplay
