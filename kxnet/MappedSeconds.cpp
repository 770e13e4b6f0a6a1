/*
 * Keeps a queue of encoded seconds in anonymous mappings, each second written as one contiguous
 * record and several records sharing a block. Push appends to the open block, or maps a new one
 * when the record does not fit, and TakeFront hands over the oldest. A Second is a pointer into
 * its block plus a share in owning it, so the block is unmapped once m_open and the last Second
 * have let go. Blocks fill front to back: room left by a second that was taken off is not written
 * again.
 */
#include "kxnet/MappedSeconds.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>

namespace kxnet {

// A kept second in its block: this, then the end of each frame in the
// second's bytes (uint32_t each), then whether each is a key frame (a byte
// each), then the frames' bytes.
struct MappedSeconds::Record {
  int64_t at = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t fps = 0;
  uint32_t frames = 0;
  uint64_t bytes = 0;

  const uint32_t* Ends() const { return reinterpret_cast<const uint32_t*>(this + 1); }
  const uint8_t* Keys() const { return reinterpret_cast<const uint8_t*>(Ends() + frames); }
  const uint8_t* Data() const { return Keys() + frames; }
  static size_t SizeFor(size_t frames, size_t bytes) {
    return sizeof(Record) + frames * (sizeof(uint32_t) + 1) + bytes;
  }
};

namespace {

std::atomic<size_t> g_mapped{0};

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

class MappedSeconds::Block {
 public:
  static std::shared_ptr<Block> Map(size_t size) {
    size = RoundUp(size, static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    g_mapped += size;
    return std::shared_ptr<Block>(new Block(static_cast<uint8_t*>(base), size));
  }
  ~Block() {
    munmap(m_base, m_size);
    g_mapped -= m_size;
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  // Room for `bytes` more, aligned for a record; null when they do not fit.
  uint8_t* Take(size_t bytes) {
    const size_t at = RoundUp(m_used, alignof(Record));
    // With `at` checked first the subtraction cannot wrap, and no sum of `at` and `bytes` is
    // formed that could overflow.
    if (at > m_size || m_size - at < bytes) return nullptr;
    m_used = at + bytes;
    return m_base + at;
  }

 private:
  Block(uint8_t* base, size_t size) : m_base(base), m_size(size) {}
  uint8_t* const m_base;
  const size_t m_size;
  size_t m_used = 0;
};

int64_t MappedSeconds::Second::At() const { return m_record->at; }
size_t MappedSeconds::Second::Frames() const { return m_record->frames; }
// The stored ends are running totals, so a frame starts where the one before it ended. Frames of
// 1000, 1001 and 1002 bytes have the ends 1000, 2001 and 3003: frame 1 starts at 1000 and is 1001
// bytes long. The index is not checked and must be below Frames().
const uint8_t* MappedSeconds::Second::Data(size_t frame) const {
  return m_record->Data() + (frame == 0 ? 0 : m_record->Ends()[frame - 1]);
}
size_t MappedSeconds::Second::Size(size_t frame) const {
  return m_record->Ends()[frame] - (frame == 0 ? 0 : m_record->Ends()[frame - 1]);
}
bool MappedSeconds::Second::Key(size_t frame) const { return m_record->Keys()[frame] != 0; }
int MappedSeconds::Second::Width() const { return m_record->width; }
int MappedSeconds::Second::Height() const { return m_record->height; }
int MappedSeconds::Second::Fps() const { return m_record->fps; }
size_t MappedSeconds::Second::Bytes() const { return m_record->bytes; }

bool MappedSeconds::Push(int64_t at, const EncodedLoop& chunk) {
  const size_t frames = chunk.frames.size();
  size_t bytes = 0;
  for (const kxnet::Bytes& frame : chunk.frames) bytes += frame.size();
  // The ends are 32 bits wide, so larger totals are refused, and the copy loop below reads one key
  // flag per frame.
  if (chunk.key.size() != frames || bytes > std::numeric_limits<uint32_t>::max()) return false;
  const size_t size = Record::SizeFor(frames, bytes);
  uint8_t* place = m_open ? m_open->Take(size) : nullptr;
  if (!place) {
    std::shared_ptr<Block> block = Block::Map(std::max(kBlockBytes, size));
    if (!block) return false;
    m_open = std::move(block);  // the last one stays mapped while its seconds do
    // This fits: the new block is empty and at least `size` long, so the record starts at its
    // base.
    place = m_open->Take(size);
  }
  auto* record = new (place) Record();
  record->at = at;
  record->width = chunk.width;
  record->height = chunk.height;
  record->fps = chunk.fps;
  record->frames = static_cast<uint32_t>(frames);
  record->bytes = bytes;
  auto* ends = const_cast<uint32_t*>(record->Ends());
  auto* keys = const_cast<uint8_t*>(record->Keys());
  auto* data = const_cast<uint8_t*>(record->Data());
  size_t end = 0;
  for (size_t i = 0; i < frames; ++i) {
    if (!chunk.frames[i].empty()) std::memcpy(data + end, chunk.frames[i].data(), chunk.frames[i].size());
    end += chunk.frames[i].size();
    ends[i] = static_cast<uint32_t>(end);
    keys[i] = chunk.key[i] ? 1 : 0;
  }
  Second second;
  second.m_block = m_open;
  second.m_record = record;
  m_seconds.push_back(std::move(second));
  m_bytes += bytes;
  return true;
}

// The list must not be empty. The second is moved out before the pop so that its block is still
// mapped when Bytes() reads the record.
MappedSeconds::Second MappedSeconds::TakeFront() {
  Second second = std::move(m_seconds.front());
  m_seconds.pop_front();
  m_bytes -= second.Bytes();
  // With nothing left to keep, no block is held for the next second: each
  // goes as soon as the seconds in it have.
  if (m_seconds.empty()) m_open.reset();
  return second;
}

void MappedSeconds::Clear() {
  m_seconds.clear();
  m_open.reset();
  m_bytes = 0;
}

size_t MappedSeconds::MappedBytes() { return g_mapped.load(); }

}  // namespace kxnet
