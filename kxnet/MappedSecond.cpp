#include "kxnet/MappedSecond.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace kxnet {
namespace {

void* SystemMap(size_t length) {
  return mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

std::atomic<const PageCalls*> g_calls{nullptr};

const PageCalls& Calls() {
  const PageCalls* calls = g_calls.load();
  return calls ? *calls : SystemPageCalls();
}

const uintptr_t kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));

// Hands the whole pages in [begin, end) back to the system; the addresses
// stay, and read as zeros if touched again.
void ReleasePages(uintptr_t begin, uintptr_t end) {
  begin = (begin + kPage - 1) / kPage * kPage;
  end = end / kPage * kPage;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace

const PageCalls& SystemPageCalls() {
  static const PageCalls calls{&SystemMap, &munmap};
  return calls;
}

void SetPageCalls(const PageCalls* calls) { g_calls = calls; }

std::shared_ptr<const MappedSecond> MappedSecond::Map(const EncodedLoop& loop) {
  const size_t count = std::min(loop.frames.size(), loop.key.size());
  size_t bytes = 0;
  for (size_t i = 0; i < count; ++i) bytes += loop.frames[i].size();
  const size_t length = (count + 1) * sizeof(uint64_t) + count + bytes;
  void* base = Calls().map(length);
  const bool mapped = base != MAP_FAILED;
  // At the process's mapping limit (reached by other code's small mappings:
  // seconds side by side merge), the heap holds it rather than the play
  // failing.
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

// At the mapping limit the memory must still go back. Seconds mapped side by
// side merge into one mapping, and cutting one out of its middle makes two,
// which the system then refuses: the pages are released where the mapping
// stays. The heap keeps a freed block for reuse, so a second kept there
// releases its whole pages before it is freed.
MappedSecond::~MappedSecond() {
  const auto begin = reinterpret_cast<uintptr_t>(m_base);
  if (m_mapped) {
    // A mapping is whole pages, the last one's tail included.
    if (Calls().unmap(m_base, m_length) != 0) ReleasePages(begin, begin + m_length + kPage - 1);
  } else {
    ReleasePages(begin, begin + m_length);
    std::free(m_base);
  }
}

}  // namespace kxnet
