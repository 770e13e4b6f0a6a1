/*
 * Locks a running program's socket folder and removes the folders whose owner is gone. The lock is
 * the sign of life: the kernel drops it when the last descriptor for that open closes, even if the
 * process is killed. Removal checks name, owner, lock and socket in turn, and any doubt leaves the
 * folder alone.
 */
#include "shell/bridge/LeftFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool IsSocketFolderName(const char* name) {
  // sizeof counts the closing null: 15 - 1 - 6 = 8, the length of the prefix. The last six
  // characters may be anything; only their number is checked.
  const std::size_t prefix = sizeof kSocketFolderPattern - 1 - 6;  // "corvane-"
  return std::strlen(name) == sizeof kSocketFolderPattern - 1 && std::strncmp(name, kSocketFolderPattern, prefix) == 0;
}

// Whether a connection to the socket is refused: nobody listens on it.
bool NobodyListens(const std::string& path) {
  sockaddr_un addr{};
  // A path that does not fit with its null cannot be tested, so it counts as in use.
  if (path.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Only a refusal proves that nobody listens; other errors do not. errno is read before close can
  // change it.
  const bool refused = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == ECONNREFUSED;
  ::close(fd);
  return refused;
}

bool RemoveIfLeft(const std::string& folder) {
  struct stat st {};
  // lstat looks at a link itself, so a link to a folder is not a directory here and stays.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  // Held: its Corvane runs (perhaps between making the socket and listening).
  // Without a socket: one that is only being made.
  struct stat sock {};
  // The lock is tried first, without waiting, and kept until the close below, so a process using
  // LockSocketFolder cannot claim the folder during the removal.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(fd, kSocketName, &sock, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISSOCK(sock.st_mode) && NobodyListens(folder + "/" + kSocketName)) {
    // rmdir takes only an empty folder, so the socket must go first. With other files inside, the
    // folder stays and is not counted.
    removed = ::unlinkat(fd, kSocketName, 0) == 0 && ::rmdir(folder.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

}  // namespace

// The caller must keep the returned descriptor open, since closing it gives up the lock. A failed
// open returns its own -1.
int LockSocketFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Each success adds 1. A parent that cannot be opened gives 0.
int RemoveLeftSocketFolders(const std::string& parent) {
  DIR* dir = ::opendir(parent.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir))
    if (IsSocketFolderName(entry->d_name)) removed += RemoveIfLeft(parent + "/" + entry->d_name);
  ::closedir(dir);
  return removed;
}
