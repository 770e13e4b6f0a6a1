// One recorded second's frames in pages of their own, outside the
// allocator's heaps, unmapped when the last holder lets it go. What a
// simulated recorder keeps of its recordings (the seconds it plays, a held
// play's minutes read ahead) lives long beside the encoder's short-lived
// buffers: in the heap, it would pin pages between them that the allocator
// then keeps for good (the host keeps freed memory for reuse), and handing
// those back takes a trim that walks every heap under its lock, standing
// every thread that allocates meanwhile, the players among them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include "kxnet/H264Loop.h"

namespace kxnet {

// How a second's pages are got and given back: the system's mmap and
// munmap, unless a test puts in calls that refuse as the system does at the
// process's mapping limit.
struct PageCalls {
  void* (*map)(size_t length);              // MAP_FAILED when refused
  int (*unmap)(void* base, size_t length);  // -1 when refused
};
const PageCalls& SystemPageCalls();
void SetPageCalls(const PageCalls* calls);  // null: the system's

class MappedSecond {
 public:
  // The frames of `loop` copied into a mapping of their own (into the heap
  // when the system gives no more mappings); null when there is no memory.
  static std::shared_ptr<const MappedSecond> Map(const EncodedLoop& loop);
  MappedSecond(const MappedSecond&) = delete;
  MappedSecond& operator=(const MappedSecond&) = delete;
  // Gives the pages back to the system even where the mapping cannot go
  // (MappedSecond.cpp).
  ~MappedSecond();

  size_t Count() const { return m_count; }
  std::span<const uint8_t> Frame(size_t i) const {
    return {m_data + m_offsets[i], static_cast<size_t>(m_offsets[i + 1] - m_offsets[i])};
  }
  bool Key(size_t i) const { return m_keys[i] != 0; }
  // The frames' bytes, without the pages' rounding and the offsets.
  size_t Bytes() const { return m_offsets[m_count]; }
  int width = 0;
  int height = 0;
  int fps = 0;

 private:
  MappedSecond() = default;

  void* m_base = nullptr;  // offsets (count + 1), key flags (count), frames
  bool m_mapped = true;    // else from the heap
  size_t m_length = 0;
  size_t m_count = 0;
  const uint64_t* m_offsets = nullptr;
  const uint8_t* m_keys = nullptr;
  const uint8_t* m_data = nullptr;
};

}  // namespace kxnet
