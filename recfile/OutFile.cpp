/*
 * Writes a file straight through its descriptor under an exclusive flock and remembers the first
 * failure. Once a write has failed, further ones are refused and Close truncates the file to the
 * last point set by MarkWhole, so a caller marks after each unit it completes. BeingWritten tests
 * the same lock from a descriptor of its own.
 */
#include "recfile/OutFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace recfile {
namespace {
std::atomic<int64_t> g_spaceLeft{-1};

// Takes up to `want` bytes of the test's space; how many it may write.
size_t TakeSpace(size_t want) {
  int64_t left = g_spaceLeft.load();
  while (left >= 0) {
    // With 10 bytes left and 16 wanted, 10 are taken and 0 stay. A failed exchange reloads `left`,
    // so two threads never take the same bytes.
    const int64_t take = std::min<int64_t>(left, static_cast<int64_t>(want));
    if (g_spaceLeft.compare_exchange_weak(left, left - take)) return static_cast<size_t>(take);
  }
  return want;
}
}  // namespace

void SetSpaceLeftForTest(int64_t bytes) { g_spaceLeft = bytes < 0 ? -1 : bytes; }

std::unique_ptr<OutFile> OutFile::Create(const std::string& path) {
  // Never through a link at its name: a part is the writer's own file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  // Start-up recovery leaves a file alone while its writer lives.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<OutFile>(new OutFile(fd, path));
}

OutFile::~OutFile() {
  if (m_fd >= 0) ::close(m_fd);
}

void OutFile::Fail(int error) {
  if (m_error == WriteError::None) m_error = error == ENOSPC ? WriteError::DiskFull : WriteError::Failed;
}

bool OutFile::Write(const void* data, size_t size) {
  if (m_fd < 0 || m_error != WriteError::None) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  size_t allowed = TakeSpace(size);
  while (allowed > 0) {
    const ssize_t n = ::write(m_fd, p, allowed);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n < 0 ? errno : ENOSPC);
      return false;
    }
    p += n;
    allowed -= static_cast<size_t>(n);
    size -= static_cast<size_t>(n);
    m_pos += n;
    // The position may go back after a Seek to rewrite earlier bytes; the end must not, or
    // MarkWhole would mark too little.
    m_end = std::max(m_end, m_pos);
  }
  if (size > 0) Fail(ENOSPC);
  return size == 0;
}

int64_t OutFile::Seek(int64_t offset, int whence) {
  if (m_fd < 0) return -1;
  const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  if (at >= 0) m_pos = at;
  return at;
}

int64_t OutFile::Size() const {
  struct stat st {};
  return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool OutFile::Close() {
  if (m_fd < 0) return false;
  bool ok = true;
  // The cut needs the descriptor, so it comes before the close.
  if (m_error != WriteError::None) ok = ::ftruncate(m_fd, static_cast<off_t>(m_whole)) == 0;
  ok = ::close(m_fd) == 0 && ok;
  m_fd = -1;
  return ok;
}

bool BeingWritten(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A flock lock belongs to one open of the file, so a writer in this same process is noticed too.
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

}  // namespace recfile
