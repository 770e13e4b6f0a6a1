// Socket folders a killed Corvane left behind go at the next start; every
// other folder stays.
#include "shell/bridge/LeftFolders.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A socket bound in `folder`; listening or not (then it refuses connections,
// as one whose program was killed does).
int Socket(const fs::path& folder, bool listening) {
  const std::string path = (folder / kSocketName).string();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << path;
  if (listening) { EXPECT_EQ(::listen(fd, 1), 0); }
  return fd;
}

TEST(LeftFolders, OnlyFoldersNoOneHoldsOrListensInGo) {
  char name[] = "/tmp/left-folders-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const fs::path parent = name;
  auto folder = [&](const char* n) {
    fs::create_directory(parent / n);
    return parent / n;
  };
  std::vector<int> open;
  // Killed: the socket closed, no lock.
  const fs::path killed = folder("corvane-aB3dE9");
  ::close(Socket(killed, false));
  // Running: locked and listening.
  const fs::path running = folder("corvane-Run111");
  open.push_back(LockSocketFolder(running));
  open.push_back(Socket(running, true));
  // Starting: locked, the socket made but not listening yet.
  const fs::path starting = folder("corvane-Start2");
  open.push_back(LockSocketFolder(starting));
  open.push_back(Socket(starting, false));
  // Listening without the lock (a Corvane from before the lock was kept).
  const fs::path older = folder("corvane-Old333");
  open.push_back(Socket(older, true));
  // Being made: no socket yet.
  const fs::path empty = folder("corvane-Empty4");
  // Another program's folder and names that only look alike.
  const fs::path other = folder("other-aB3dE9");
  ::close(Socket(other, false));
  const fs::path longer = folder("corvane-aB3dE9x");
  ::close(Socket(longer, false));
  fs::create_directory_symlink(killed.filename(), parent / "corvane-Link55");
  for (int fd : open) ASSERT_GE(fd, 0);

  EXPECT_EQ(RemoveLeftSocketFolders(parent.string()), 1);
  EXPECT_FALSE(fs::exists(killed));
  for (const fs::path& stays : {running, starting, older, empty, other, longer})
    EXPECT_TRUE(fs::exists(stays / kSocketName) || stays == empty) << stays;
  EXPECT_TRUE(fs::exists(empty));
  // A second Corvane cannot take a running one's lock; once it is let go
  // and nobody listens, the folder goes too.
  EXPECT_EQ(LockSocketFolder(running.string()), -1);
  for (int fd : open) ::close(fd);
  EXPECT_EQ(RemoveLeftSocketFolders(parent.string()), 3);
  EXPECT_FALSE(fs::exists(running));
  EXPECT_FALSE(fs::exists(starting));
  EXPECT_FALSE(fs::exists(older));
  EXPECT_TRUE(fs::exists(empty));
  EXPECT_EQ(RemoveLeftSocketFolders((parent / "missing").string()), 0);
  fs::remove_all(parent);
}

}  // namespace
