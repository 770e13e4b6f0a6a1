// The file: "KXLOOP1\n", the key (u32 length, bytes), width, height, fps and
// frame count (u32 each), then per frame a key flag (u8), a size (u32) and
// the access unit; last the FNV-1a hash (u64) of everything before it. All
// numbers little-endian.
#include "kxnet/LoopFile.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kxnet {
namespace {

constexpr char kMagic[] = "KXLOOP1\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
constexpr uint64_t kMaxFileBytes = 1ULL << 30;

uint64_t Fnv1a(const uint8_t* data, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ULL;
  return hash;
}

void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads through a file's bytes; every read is checked against the end.
struct Reader {
  const Bytes& data;
  size_t at = 0;
  size_t end;
  bool U32(uint32_t& v) {
    if (end - at < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data[at + i]) << (8 * i);
    at += 4;
    return true;
  }
  bool Take(size_t n, const uint8_t*& p) {
    if (end - at < n) return false;
    p = data.data() + at;
    at += n;
    return true;
  }
};

}  // namespace

std::string LoopCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/kxvideo/loops";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.cache/kxvideo/loops";
  return {};
}

std::string LoopFilePath(const std::string& folder, const std::string& key) {
  const uint64_t hash = Fnv1a(reinterpret_cast<const uint8_t*>(key.data()), key.size());
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.loop", static_cast<unsigned long long>(hash));
  return folder + "/" + name;
}

std::shared_ptr<const EncodedLoop> ReadLoopFile(const std::string& path, const std::string& key) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size < kMagicSize + 8 || size > kMaxFileBytes) return nullptr;
  std::ifstream in(path, std::ios::binary);
  Bytes data(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) return nullptr;
  Reader r{data, 0, data.size() - 8};
  uint64_t stored = 0;
  for (int i = 0; i < 8; ++i) stored |= static_cast<uint64_t>(data[r.end + i]) << (8 * i);
  if (stored != Fnv1a(data.data(), r.end)) return nullptr;
  const uint8_t* p = nullptr;
  uint32_t keySize = 0, width = 0, height = 0, fps = 0, count = 0;
  if (!r.Take(kMagicSize, p) || std::string(p, p + kMagicSize) != kMagic) return nullptr;
  if (!r.U32(keySize) || !r.Take(keySize, p) || std::string(p, p + keySize) != key) return nullptr;
  if (!r.U32(width) || !r.U32(height) || !r.U32(fps) || !r.U32(count) || count == 0) return nullptr;
  auto loop = std::make_shared<EncodedLoop>();
  loop->width = static_cast<int>(width);
  loop->height = static_cast<int>(height);
  loop->fps = static_cast<int>(fps);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* flag = nullptr;
    uint32_t frameSize = 0;
    if (!r.Take(1, flag) || *flag > 1 || !r.U32(frameSize) || !r.Take(frameSize, p)) return nullptr;
    loop->key.push_back(*flag == 1);
    loop->frames.emplace_back(p, p + frameSize);
  }
  if (r.at != r.end || !loop->key[0]) return nullptr;
  return loop;
}

bool WriteLoopFile(const std::string& path, const std::string& key, const EncodedLoop& loop) {
  if (loop.frames.empty() || loop.frames.size() != loop.key.size()) return false;
  Bytes data(kMagic, kMagic + kMagicSize);
  PutU32(data, static_cast<uint32_t>(key.size()));
  data.insert(data.end(), key.begin(), key.end());
  for (int v : {loop.width, loop.height, loop.fps, static_cast<int>(loop.frames.size())})
    PutU32(data, static_cast<uint32_t>(v));
  for (size_t i = 0; i < loop.frames.size(); ++i) {
    data.push_back(loop.key[i] ? 1 : 0);
    PutU32(data, static_cast<uint32_t>(loop.frames[i].size()));
    data.insert(data.end(), loop.frames[i].begin(), loop.frames[i].end());
  }
  const uint64_t hash = Fnv1a(data.data(), data.size());
  for (int i = 0; i < 8; ++i) data.push_back(static_cast<uint8_t>(hash >> (8 * i)));

  const std::filesystem::path target(path);
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  // A name of this process and call: writers in other processes and threads
  // each rename a whole file of their own into place.
  static std::atomic<unsigned> serial{0};
  const std::string temp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(serial++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (!ec) return true;
  std::filesystem::remove(temp, ec);
  return false;
}

}  // namespace kxnet
