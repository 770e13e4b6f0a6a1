/*
 * Finishes an AVI file in place by rebuilding its index and the counts and sizes that depend on
 * it. CompleteAvi finds the header and movi lists, walks the chunks in movi up to the last
 * complete one, and puts an idx1 index right after it. The picture count then goes into the
 * headers and the final lengths into the movi and RIFF sizes. All reading and checking is done
 * before the first write, so a file that is rejected is left unchanged.
 */
#include "recfile/AviIndex.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "sdk/LeBytes.h"

namespace recfile {
namespace {

constexpr uint32_t kKeyFrame = 0x10;  // AVIIF_KEYFRAME
constexpr uint32_t kHasIndex = 0x10;  // AVIF_HASINDEX
// Bounds the header list, whose size comes from the file, before it is read into memory.
constexpr size_t kHeaderLimit = 1 << 20;
constexpr size_t kPeek = 256;  // enough of a picture to find its first units

bool IsFourcc(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// One index entry in memory; it is written out field by field as 16 little-endian bytes.
struct Chunk {
  uint8_t id[4];
  uint32_t flags;
  uint32_t offset;  // from the movi list's type
  uint32_t size;
};

// Whether an H.264 picture starts a group: a parameter set or an IDR slice
// among its first units.
bool StartsGroup(const uint8_t* p, size_t n) {
  // Stops while a byte still follows the start code, since that byte holds the unit type: 0x65 &
  // 0x1F is 5, an IDR slice, and 0x67 gives 7, an SPS.
  for (size_t i = 0; i + 3 < n; ++i)
    if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
      const int type = p[i + 3] & 0x1F;
      if (type == 5 || type == 7) return true;
    }
  return false;
}

class AviFile {
 public:
  explicit AviFile(const std::string& path) : m_io(path, std::ios::in | std::ios::out | std::ios::binary) {
    std::error_code ec;
    m_size = std::filesystem::file_size(path, ec);
    if (ec) m_size = 0;
  }
  bool Ok() const { return static_cast<bool>(m_io); }
  uint64_t Size() const { return m_size; }
  std::optional<std::vector<uint8_t>> Read(uint64_t at, size_t n) {
    // Written as a subtraction so that a huge `at` or `n` cannot wrap around. It also rejects the
    // request before `n` bytes are allocated.
    if (at > m_size || n > m_size - at) return std::nullopt;
    std::vector<uint8_t> out(n);
    // A stream that has failed once refuses further work until its state is cleared.
    m_io.clear();
    m_io.seekg(static_cast<std::streamoff>(at));
    if (!m_io.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(n))) return std::nullopt;
    return out;
  }
  bool Write(uint64_t at, const void* data, size_t n) {
    m_io.clear();
    // Reads and writes share one stream, which needs a seek when switching from one to the other.
    m_io.seekp(static_cast<std::streamoff>(at));
    return static_cast<bool>(m_io.write(static_cast<const char*>(data), static_cast<std::streamsize>(n)));
  }
  bool WriteU32(uint64_t at, uint32_t v) {
    uint8_t b[4];
    le::PutU32(b, 4, 0, v);
    return Write(at, b, 4);
  }
  bool Flush() { return static_cast<bool>(m_io.flush()); }

 private:
  std::fstream m_io;
  uint64_t m_size = 0;
};

// Sets the picture counts in the header list `hdrl` (its bytes from the
// list's type on): the main header's, each video stream's length and the
// extended header's.
void CountPictures(std::vector<uint8_t>& hdrl, size_t from, size_t to, uint32_t pictures) {
  for (size_t at = from; at + 8 <= to;) {
    const uint8_t* c = hdrl.data() + at;
    const size_t size = le::U32(c, 8, 4);
    // A chunk claiming more than its list has left ends the walk; fields already set stay set.
    if (size > to - at - 8) return;
    const size_t data = at + 8;
    // The minimum sizes cover the last field touched: 16 + 4 = 20 here, and 32 + 4 = 36 for the
    // stream header.
    if (IsFourcc(c, "avih") && size >= 20) {
      le::PutU32(hdrl.data(), hdrl.size(), data + 12, le::U32(hdrl.data(), hdrl.size(), data + 12) | kHasIndex);
      le::PutU32(hdrl.data(), hdrl.size(), data + 16, pictures);
    } else if (IsFourcc(c, "strh") && size >= 36 && IsFourcc(hdrl.data() + data, "vids")) {
      le::PutU32(hdrl.data(), hdrl.size(), data + 32, pictures);
    } else if (IsFourcc(c, "dmlh") && size >= 4) {
      le::PutU32(hdrl.data(), hdrl.size(), data, pictures);
    } else if (IsFourcc(c, "LIST") && size >= 4) {
      // Skips the four bytes of the nested list's type, so the walk starts at its first chunk.
      CountPictures(hdrl, data + 4, data + size, pictures);
    }
    // RIFF chunks are padded to even length and the size leaves the pad out: a size of 5 advances
    // 8 + 5 + 1 = 14 bytes.
    at = data + size + (size & 1);
  }
}

}  // namespace

bool CompleteAvi(const std::string& hostPath) {
  AviFile f(hostPath);
  auto riff = f.Read(0, 12);
  if (!f.Ok() || !riff || !IsFourcc(riff->data(), "RIFF") || !IsFourcc(riff->data() + 8, "AVI ")) return false;
  // The top-level lists: the headers first, the pictures in movi.
  std::optional<uint64_t> hdrlAt, moviAt;
  uint64_t hdrlSize = 0;
  // Starts after the 12-byte RIFF header and stops at movi, whose stored size is not relied on.
  // Running out of file first means there is nothing to complete.
  for (uint64_t at = 12; !moviAt;) {
    auto head = f.Read(at, 12);
    if (!head) return false;
    const uint64_t size = le::U32(head->data(), 12, 4);
    if (IsFourcc(head->data(), "LIST") && IsFourcc(head->data() + 8, "hdrl")) hdrlAt = at, hdrlSize = size;
    if (IsFourcc(head->data(), "LIST") && IsFourcc(head->data() + 8, "movi")) moviAt = at;
    at += 8 + size + (size & 1);
  }
  if (!hdrlAt || hdrlSize < 4 || hdrlSize > kHeaderLimit) return false;

  std::vector<Chunk> chunks;
  uint32_t pictures = 0;
  const uint64_t base = *moviAt + 8;  // idx1 offsets count from the list's type
  uint64_t end = *moviAt + 12;
  // `end` stays just past the last complete chunk. A chunk cut off by the end of the file is left
  // out, and the index is written over it.
  while (auto head = f.Read(end, 8)) {
    const uint32_t size = le::U32(head->data(), 8, 4);
    const uint64_t next = end + 8 + size + (size & 1);
    if (next > f.Size()) break;
    Chunk c{};
    std::memcpy(c.id, head->data(), 4);
    // The first chunk sits 12 bytes into the list and `base` 8 bytes in, so its offset is 4. The
    // cast is covered by the limit on `total` below.
    c.offset = static_cast<uint32_t>(end - base);
    c.size = size;
    // Picture chunks have ids such as 00dc or 00db; other streams' chunks are indexed too but not
    // counted.
    if (c.id[2] == 'd' && (c.id[3] == 'c' || c.id[3] == 'b')) {
      ++pictures;
      auto peek = f.Read(end + 8, std::min<size_t>(size, kPeek));
      if (peek && StartsGroup(peek->data(), peek->size())) c.flags = kKeyFrame;
    }
    // Chunks whose ids begin with ix are indexes themselves, so they get no entry, though `end`
    // still moves past them.
    if (!(c.id[0] == 'i' && c.id[1] == 'x')) chunks.push_back(c);
    end = next;
  }

  std::vector<uint8_t> index(8 + chunks.size() * 16);
  std::memcpy(index.data(), "idx1", 4);
  le::PutU32(index.data(), index.size(), 4, static_cast<uint32_t>(chunks.size() * 16));
  for (size_t i = 0; i < chunks.size(); ++i) {
    std::memcpy(index.data() + 8 + i * 16, chunks[i].id, 4);
    // Entries start after the 8-byte chunk header, so the second has its id at 24, flags at 28,
    // offset at 32 and size at 36.
    le::PutU32(index.data(), index.size(), 12 + i * 16, chunks[i].flags);
    le::PutU32(index.data(), index.size(), 16 + i * 16, chunks[i].offset);
    le::PutU32(index.data(), index.size(), 20 + i * 16, chunks[i].size);
  }
  auto hdrl = f.Read(*hdrlAt + 8, static_cast<size_t>(hdrlSize));
  if (!hdrl) return false;
  // The bytes begin with the list's type, hence the start at 4.
  CountPictures(*hdrl, 4, hdrl->size(), pictures);
  const uint64_t total = end + index.size();
  // RIFF sizes are 32 bits wide, so a larger file is refused here, before anything is written.
  if (total > UINT32_MAX) return false;
  // The index goes in first and the RIFF size last, each step only if the one before succeeded.
  // With movi at 2048 and one 1000-byte picture, `end` is 3068, the movi size 1012, the index 24
  // bytes and the RIFF size 3084.
  return f.Write(end, index.data(), index.size()) && f.Write(*hdrlAt + 8, hdrl->data(), hdrl->size()) &&
         f.WriteU32(*moviAt + 4, static_cast<uint32_t>(end - base)) &&
         f.WriteU32(4, static_cast<uint32_t>(total - 8)) && f.Flush();
}

}  // namespace recfile
