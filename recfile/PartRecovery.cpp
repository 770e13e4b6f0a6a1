#include "recfile/PartRecovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "recfile/AviIndex.h"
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

// Reads a part through the descriptor recovery holds it by.
class Reader {
 public:
  Reader(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
  uint64_t Size() const { return m_size; }
  // `n` bytes at `at`, or nothing past the end.
  std::optional<std::vector<uint8_t>> At(uint64_t at, size_t n) {
    if (at > m_size || n > m_size - at) return std::nullopt;
    std::vector<uint8_t> out(n);
    size_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(m_fd, out.data() + got, n - got, static_cast<off_t>(at + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return std::nullopt;
      got += static_cast<size_t>(r);
    }
    return out;
  }

 private:
  int m_fd;
  uint64_t m_size;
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

bool IsPart(const fs::path& p) {
  const std::string name = p.filename().string();
  return name.size() > std::strlen(kPartSuffix) &&
         name.compare(name.size() - std::strlen(kPartSuffix), std::string::npos, kPartSuffix) == 0;
}

// The containers our writers make, by the extension before ".part" that our
// names give them; a name without one may hold any of them.
enum class Form { Mp4, Avi, Kf, Raw, Any, None };

Form FormOfName(const std::string& partPath) {
  const std::string name = fs::path(partPath.substr(0, partPath.size() - std::strlen(kPartSuffix))).filename().string();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return Form::Any;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const struct {
    const char* ext;
    Form form;
  } kForms[] = {{"mp4", Form::Mp4}, {"avi", Form::Avi}, {"kf", Form::Kf},   {"qyux", Form::Kf},
                {"pf", Form::Kf},   {"264", Form::Raw}, {"h264", Form::Raw}};
  for (const auto& f : kForms)
    if (ext == f.ext) return f.form;
  return Form::None;
}

// The ftyp our MP4 writer writes (fragmented, base offsets in the moof).
constexpr uint8_t kOurFtyp[] = {0, 0, 0,   28,  'f', 't', 'y', 'p', 'i', 's', 'o', '5', 0,   0,
                                2, 0, 'i', 's', 'o', '5', 'i', 's', 'o', '6', 'm', 'p', '4', '1'};

// Ours: that ftyp, then a moov (an empty one whose mvex announces the
// fragments) as far as it was written.
bool IsOurMp4(Reader& r) {
  auto ftyp = r.At(0, sizeof kOurFtyp);
  if (!ftyp || std::memcmp(ftyp->data(), kOurFtyp, sizeof kOurFtyp) != 0) return false;
  auto head = r.At(sizeof kOurFtyp, 8);
  if (!head) return true;
  if (!Tag(head->data() + 4, "moov")) return false;
  const uint64_t size = Be32(head->data());
  if (size < 8 || size > r.Size() - sizeof kOurFtyp) return true;  // the moov was cut
  for (uint64_t at = sizeof kOurFtyp + 8; at + 8 <= sizeof kOurFtyp + size;) {
    auto box = r.At(at, 8);
    if (!box || Be32(box->data()) < 8) return false;
    if (Tag(box->data() + 4, "mvex")) return true;
    at += Be32(box->data());
  }
  return false;
}

// Ours: an AVI whose first stream is H.264 video, as our writer declares it.
bool IsOurAvi(Reader& r) {
  auto h = r.At(0, 32);
  if (!h || !Tag(h->data(), "RIFF") || !Tag(h->data() + 8, "AVI ") || !Tag(h->data() + 12, "LIST") ||
      !Tag(h->data() + 20, "hdrl") || !Tag(h->data() + 24, "avih"))
    return false;
  auto strl = r.At(32 + uint64_t{le::U32(h->data(), 32, 28)}, 32);
  return strl && Tag(strl->data(), "LIST") && Tag(strl->data() + 8, "strl") && Tag(strl->data() + 12, "strh") &&
         Tag(strl->data() + 20, "vids") && Tag(strl->data() + 24, "H264");
}

// Raw H.264 as our writer starts it: a start code, then a NAL unit's header.
bool IsRawH264(const uint8_t* m) {
  const int at = m[2] == 1 ? 3 : 4;
  if (m[0] != 0 || m[1] != 0 || !(m[2] == 1 || (m[2] == 0 && m[3] == 1))) return false;
  const int type = m[at] & 0x1F;
  return (m[at] & 0x80) == 0 && type >= 1 && type <= 23;
}

// How far a part holds whole pictures; nullopt when it is no part of ours:
// empty (nothing tells whose it is), or not the container its name says.
std::optional<Whole> WholeOf(Reader& r, Form form) {
  auto magic = r.At(0, 12);
  if (!magic || form == Form::None) return std::nullopt;
  const uint8_t* m = magic->data();
  const auto allows = [form](Form f) { return form == f || form == Form::Any; };
  if (allows(Form::Kf) && le::U32(m, 12, 0) == kxrecord::kMagic) return Kf(r);
  if (allows(Form::Mp4) && IsOurMp4(r)) return Mp4(r);
  if (allows(Form::Avi) && IsOurAvi(r)) return Avi(r);
  // Raw H.264: every byte as it came, the decoder skips a cut picture.
  if (allows(Form::Raw) && IsRawH264(m)) return Whole{r.Size(), true};
  return std::nullopt;
}

// Cuts the part looked at (the same file still) back to `end`; it is opened
// for writing only now that it is known to be ours.
bool CutBack(const std::string& partPath, const struct stat& seen, uint64_t end) {
  const int fd = ::open(partPath.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool same = ::fstat(fd, &st) == 0 && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino;
  const bool cut = same && ::ftruncate(fd, static_cast<off_t>(end)) == 0;
  ::close(fd);
  return cut;
}

}  // namespace

PartOutcome RecoverPart(const std::string& partPath) {
  if (!IsPart(partPath)) return PartOutcome::Left;
  // A link is never a part of ours, whatever it points at; the file is held
  // locked while it is looked at, so that its writer cannot start meanwhile,
  // and is opened for writing only once it is known to be ours.
  const int fd = ::open(partPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return PartOutcome::Left;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return PartOutcome::Left;
  Reader reader(fd, static_cast<uint64_t>(st.st_size));
  const std::optional<Whole> whole = WholeOf(reader, FormOfName(partPath));
  if (!whole) return PartOutcome::Left;
  if (!whole->pictures) return ::unlink(partPath.c_str()) == 0 ? PartOutcome::Removed : PartOutcome::Left;
  const std::string name = partPath.substr(0, partPath.size() - std::strlen(kPartSuffix));
  struct stat taken {};
  if (::lstat(name.c_str(), &taken) == 0 || errno != ENOENT) return PartOutcome::Left;
  if (reader.Size() > whole->end && !CutBack(partPath, st, whole->end)) return PartOutcome::Left;
  // An AVI gets the index and counts its writer had no time for; without
  // them its pictures still play, as a recording of no length.
  CompleteAvi(partPath);
  std::error_code ec;
  fs::rename(partPath, name, ec);
  return ec ? PartOutcome::Left : PartOutcome::Kept;
}

std::vector<std::string> RecoverParts(const std::string& folder) {
  std::vector<std::string> parts, kept;
  std::error_code ec;
  // Links are looked at, never through: neither a linked folder nor a linked
  // file is walked or touched.
  if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) return kept;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code entry;
    if (it->symlink_status(entry).type() == fs::file_type::regular && IsPart(it->path()))
      parts.push_back(it->path().string());
  }
  for (const std::string& part : parts)
    if (RecoverPart(part) == PartOutcome::Kept) kept.push_back(part.substr(0, part.size() - std::strlen(kPartSuffix)));
  return kept;
}

}  // namespace recfile
