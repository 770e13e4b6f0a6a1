#include "kxnet/MappedSecond.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kxnet {

std::shared_ptr<const MappedSecond> MappedSecond::Map(const EncodedLoop& loop) {
  const size_t count = std::min(loop.frames.size(), loop.key.size());
  size_t bytes = 0;
  for (size_t i = 0; i < count; ++i) bytes += loop.frames[i].size();
  const size_t length = (count + 1) * sizeof(uint64_t) + count + bytes;
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  const bool mapped = base != MAP_FAILED;
  // Past the process's count of mappings (some tens of thousands of seconds
  // kept), the heap holds it rather than the play failing.
  if (!mapped) base = std::malloc(length);
  if (!base) return nullptr;
  std::shared_ptr<MappedSecond> second(new MappedSecond());
  second->m_mapped = mapped;
  second->m_base = base;
  second->m_length = length;
  second->m_count = count;
  auto* offsets = static_cast<uint64_t*>(base);
  auto* keys = reinterpret_cast<uint8_t*>(offsets + count + 1);
  uint8_t* data = keys + count;
  uint64_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    offsets[i] = at;
    keys[i] = loop.key[i] ? 1 : 0;
    if (!loop.frames[i].empty()) std::memcpy(data + at, loop.frames[i].data(), loop.frames[i].size());
    at += loop.frames[i].size();
  }
  offsets[count] = at;
  second->m_offsets = offsets;
  second->m_keys = keys;
  second->m_data = data;
  second->width = loop.width;
  second->height = loop.height;
  second->fps = loop.fps;
  return second;
}

MappedSecond::~MappedSecond() {
  if (m_mapped) munmap(m_base, m_length);
  else std::free(m_base);
}

}  // namespace kxnet
