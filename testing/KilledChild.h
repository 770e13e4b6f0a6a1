// A process killed midway, for tests of what it leaves behind: the test
// program runs one of its own tests alone in a child process, waits until
// that test says it is ready, and kills it with SIGKILL, so nothing the
// child held in memory reaches its files.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/Eventually.h"

extern char** environ;

namespace killedchild {

inline constexpr const char* kFolderVariable = "KX_KILLED_CHILD_FOLDER";

// In the child: the folder it works in; empty in a normal run, where the
// child's test does nothing.
inline std::string Folder() {
  const char* folder = std::getenv(kFolderVariable);
  return folder ? folder : "";
}

inline std::string ReadyMark(const std::string& folder) { return folder + ".ready"; }

// In the child: says it is ready, then waits to be killed (and ends by
// itself should no one do so).
inline void ReadyToBeKilled(const std::string& folder) {
  std::ofstream(ReadyMark(folder)) << "ready";
  const auto end = std::chrono::steady_clock::now() + kEventuallyGuard;
  while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::_Exit(1);
}

// In the parent: runs `test` ("Suite.DISABLED_Name") in a child working in
// `folder`, and kills it once it is ready. False when it ended otherwise.
inline bool RunAndKill(const std::string& test, const std::string& folder) {
  std::filesystem::remove(ReadyMark(folder));
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + test;
  std::string disabled = "--gtest_also_run_disabled_tests";
  std::vector<char*> argv{self.data(), filter.data(), disabled.data(), nullptr};
  std::vector<std::string> env{std::string(kFolderVariable) + "=" + folder};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  const bool ready =
      Eventually([&] { return std::filesystem::exists(ReadyMark(folder)) || waitpid(pid, &status, WNOHANG) == pid; });
  if (ready && std::filesystem::exists(ReadyMark(folder))) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (!ready) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
  }
  std::filesystem::remove(ReadyMark(folder));
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace killedchild
