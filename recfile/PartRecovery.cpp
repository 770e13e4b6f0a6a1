#include "recfile/PartRecovery.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "recfile/AviIndex.h"
#include "recfile/OutFile.h"
#include "sdk/KxFrame.h"
#include "sdk/KxRecordFile.h"
#include "sdk/LeBytes.h"

namespace recfile {
namespace {

namespace fs = std::filesystem;
constexpr const char* kPartSuffix = ".part";

// How far a part holds whole pictures, and whether it holds any.
struct Whole {
  uint64_t end = 0;
  bool pictures = false;
};

class Reader {
 public:
  explicit Reader(const std::string& path) : m_in(path, std::ios::binary) {
    std::error_code ec;
    m_size = fs::file_size(path, ec);
    if (ec) m_size = 0;
  }
  uint64_t Size() const { return m_size; }
  // `n` bytes at `at`, or nothing past the end.
  std::optional<std::vector<uint8_t>> At(uint64_t at, size_t n) {
    if (at > m_size || n > m_size - at) return std::nullopt;
    std::vector<uint8_t> out(n);
    m_in.clear();
    m_in.seekg(static_cast<std::streamoff>(at));
    m_in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(n));
    if (m_in.gcount() != static_cast<std::streamsize>(n)) return std::nullopt;
    return out;
  }

 private:
  std::ifstream m_in;
  uint64_t m_size = 0;
};

uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Fragmented MP4: whole up to the last complete box, a moof counting only
// with the mdat after it.
Whole Mp4(Reader& r) {
  Whole w;
  bool moov = false, moof = false;
  for (uint64_t at = 0;;) {
    auto head = r.At(at, 8);
    if (!head) break;
    uint64_t size = Be32(head->data());
    if (size == 1) {
      auto large = r.At(at + 8, 8);
      if (!large) break;
      size = 0;
      for (int i = 0; i < 8; ++i) size = size << 8 | (*large)[i];
    }
    if (size < 8 || size > r.Size() - at) break;
    const uint8_t* type = head->data() + 4;
    at += size;
    if (Tag(type, "moov")) moov = true;
    if (Tag(type, "moof")) {
      moof = true;
      continue;
    }
    if (Tag(type, "mdat") && moof) w.pictures = moov;
    moof = false;
    w.end = at;
  }
  return w;
}

// Our container: its header, then whole frames.
Whole Kf(Reader& r) {
  Whole w;
  auto header = r.At(0, kxrecord::kHeaderSize);
  if (!header) return w;
  uint64_t at = le::U16(header->data(), header->size(), 6);
  if (at > r.Size()) return w;
  w.end = at;
  while (auto h = r.At(at, kxframe::kHeaderSize)) {
    const uint64_t size = le::U32(h->data(), h->size(), 16);
    if (size > r.Size() - at - kxframe::kHeaderSize) break;
    at += kxframe::kHeaderSize + size;
    w.end = at;
    w.pictures = true;
  }
  return w;
}

// AVI without its index: the chunks of its movi list that are whole.
Whole Avi(Reader& r) {
  Whole w;
  for (uint64_t at = 12;;) {
    auto list = r.At(at, 12);
    if (!list) return w;
    const uint64_t size = le::U32(list->data(), 12, 4);
    if (Tag(list->data(), "LIST") && Tag(list->data() + 8, "movi")) {
      at += 12;
      w.end = at;
      while (auto chunk = r.At(at, 8)) {
        const uint64_t body = le::U32(chunk->data(), 8, 4);
        const uint64_t next = at + 8 + body + (body & 1);
        if (next > r.Size()) break;
        at = w.end = next;
        w.pictures = true;
      }
      return w;
    }
    at += 8 + size + (size & 1);
  }
}

std::optional<Whole> WholeOf(const std::string& path) {
  Reader r(path);
  auto magic = r.At(0, 12);
  if (!magic) return r.Size() == 0 ? std::optional<Whole>(Whole{}) : std::nullopt;
  const uint8_t* m = magic->data();
  if (le::U32(m, 12, 0) == kxrecord::kMagic) return Kf(r);
  if (Tag(m + 4, "ftyp")) return Mp4(r);
  if (Tag(m, "RIFF") && Tag(m + 8, "AVI ")) return Avi(r);
  // Raw H.264: every byte as it came, the decoder skips a cut picture.
  if (m[0] == 0 && m[1] == 0 && (m[2] == 1 || (m[2] == 0 && m[3] == 1))) return Whole{r.Size(), true};
  return std::nullopt;
}

bool IsPart(const fs::path& p) {
  const std::string name = p.filename().string();
  return name.size() > std::strlen(kPartSuffix) &&
         name.compare(name.size() - std::strlen(kPartSuffix), std::string::npos, kPartSuffix) == 0;
}

}  // namespace

PartOutcome RecoverPart(const std::string& partPath) {
  if (!IsPart(partPath) || BeingWritten(partPath)) return PartOutcome::Left;
  const std::optional<Whole> whole = WholeOf(partPath);
  if (!whole) return PartOutcome::Left;
  std::error_code ec;
  if (!whole->pictures) return fs::remove(partPath, ec) ? PartOutcome::Removed : PartOutcome::Left;
  const std::string name = partPath.substr(0, partPath.size() - std::strlen(kPartSuffix));
  if (fs::exists(name, ec)) return PartOutcome::Left;
  if (fs::file_size(partPath, ec) > whole->end) fs::resize_file(partPath, whole->end, ec);
  if (ec) return PartOutcome::Left;
  // An AVI gets the index and counts its writer had no time for; without
  // them its pictures still play, as a recording of no length.
  CompleteAvi(partPath);
  fs::rename(partPath, name, ec);
  return ec ? PartOutcome::Left : PartOutcome::Kept;
}

std::vector<std::string> RecoverParts(const std::string& folder) {
  std::vector<std::string> parts, kept;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && IsPart(it->path())) parts.push_back(it->path().string());
  }
  for (const std::string& part : parts)
    if (RecoverPart(part) == PartOutcome::Kept) kept.push_back(part.substr(0, part.size() - std::strlen(kPartSuffix)));
  return kept;
}

}  // namespace recfile
