/*
 * Checks the dump's name and date arithmetic directly, and the signal handler by crashing forked
 * children, since the handler ends the process it runs in. CrashChild installs the handlers in the
 * child, makes it fault and hands back its wait status and standard error, which the tests compare
 * with the files left on a temporary drive. Drive tables have to be in place before the fork, or
 * set in the `before` hook, because the install maps the folders once.
 */
#include "platform/Crash.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "platform/Fs.h"
#include "testing/TempDrive.h"

namespace fs = std::filesystem;

namespace {

// The year goes through Signed, which does not pad, so 987 keeps three digits; the other fields
// get at least two, so 3 becomes 03.
TEST(CrashName, FormatPadsAllButTheYear) {
  EXPECT_EQ(CrashDumpFileName("C:\\Cam\\", {2024, 3, 7, 9, 5, 2}), "C:\\Cam\\KxWebOcx_2024_03_07_09_05_02.dmp");
  EXPECT_EQ(CrashDumpFileName("/tmp/", {987, 12, 31, 23, 59, 59}), "/tmp/KxWebOcx_987_12_31_23_59_59.dmp");
}

// The seconds sit at edges: -1 is 1969-12-31 23:59:59, where the negative remainder becomes 86399
// and a day is borrowed; 951782400 and 951868799 are the first and last second of 2000-02-29;
// 253402300799 ends the year 9999 and -2208988800 begins 1900.
TEST(CrashName, BreakDownMatchesTheCLibrary) {
  for (std::int64_t t :
       {0LL, -1LL, 951782400LL, 951868799LL, 1709802302LL, 4102444799LL, 253402300799LL, -2208988800LL, 1234567890LL}) {
    time_t tt = time_t(t);
    struct tm g {};
    ASSERT_NE(::gmtime_r(&tt, &g), nullptr);
    CrashTime c = CrashBreakDown(t);
    EXPECT_EQ(c.year, g.tm_year + 1900) << t;
    EXPECT_EQ(c.month, g.tm_mon + 1) << t;
    EXPECT_EQ(c.day, g.tm_mday) << t;
    EXPECT_EQ(c.hour, g.tm_hour) << t;
    EXPECT_EQ(c.minute, g.tm_min) << t;
    EXPECT_EQ(c.second, g.tm_sec) << t;
  }
}

// The expected name comes from the C library's local time, while the handler adds an offset taken
// at install and breaks the sum down itself, so the two ways check each other.
std::string LocalName(time_t t) {
  struct tm l {};
  ::localtime_r(&t, &l);
  return CrashDumpFileName("", {l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec});
}

// The second on the clock the handler names its dump by. time() may read a
// coarser clock that lags this one by a tick: a dump made just after a
// second's boundary would look later than a time() read after it.
time_t DumpClockSecond() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

// Volatile, so the compiler cannot take it as constant and treat the recursion as endless.
volatile bool g_keepRecursing = true;

// Each call keeps a volatile 1 KiB pad and reads it after the inner call, so the recursion cannot
// be turned into a loop and really uses up the stack.
int Overflow(int depth) {
  if (!g_keepRecursing) return 0;
  volatile char pad[1024];
  pad[0] = char(depth);
  return Overflow(depth + 1) + pad[0];
}

enum class Fault { NullWrite, Abort, Bus, StackOverflow };

struct Crashed {
  // A raw waitpid status: test WIFEXITED first, since a child killed by a signal has no exit code.
  int status = -1;
  std::string said;  // what the child wrote on its standard error
};

// Runs a child that runs `before`, installs the handlers for folder and
// fallback and then faults; returns its wait status and its standard error.
Crashed CrashChild(const std::string& folder, Fault fault, const std::string& fallback = {},
                   const std::function<void()>& before = {}) {
  char name[] = "/tmp/crash-said-XXXXXX";
  // A file, unlike a pipe, cannot fill up and block the child while the parent waits. Unlinked at
  // once, it goes away with its last descriptor.
  int said = ::mkstemp(name);
  ::unlink(name);
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(said, STDERR_FILENO);
    // Runs before the install, so a drive table changed here is the one the folders are mapped
    // with, and rights dropped here are already gone when the handler opens its file.
    if (before) before();
    // Exit codes from 90 up tell a broken test from a handled crash, which ends with 1: here the
    // install failed, and 92 means the fault did not end the child.
    if (!InstallCrashDumpHandler(folder, fallback)) ::_exit(90);
    switch (fault) {
      case Fault::NullWrite: {
        // A page without access rights: a real fault, not one the sanitizers catch first.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
        break;
      }
      case Fault::Abort:
        std::abort();
      case Fault::Bus:
        ::raise(SIGBUS);
        break;
      case Fault::StackOverflow:
        ::_exit(91 + Overflow(0));
    }
    ::_exit(92);
  }
  Crashed crashed;
  ::waitpid(child, &crashed.status, 0);
  char buffer[16384];
  // Reads from offset 0 explicitly: parent and child share one file offset, which the child's
  // writes have moved to the end.
  ssize_t n = ::pread(said, buffer, sizeof buffer, 0);
  if (n > 0) crashed.said.assign(buffer, std::size_t(n));
  ::close(said);
  return crashed;
}

// The line with each dump name's date and time put as "*".
std::string WithoutStamps(std::string text) {
  // Takes a year of any length and five two-digit fields. The folder before the name stays, so a
  // whole line can be compared without knowing the second of the crash.
  static const std::regex stamp("KxWebOcx_[0-9]+(_[0-9]{2}){5}\\.dmp");
  return std::regex_replace(text, stamp, "KxWebOcx_*.dmp");
}

class CrashDump : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive.Ok());
    fs::create_directories(root + "/C/Cam");
  }
  TempDrive drive{"crashdump"};
  // Refers into `drive`, which therefore has to be declared first.
  const std::string& root = drive.root;
};

TEST_F(CrashDump, ChildWritesOneDumpAndExitsWithOne) {
  const struct {
    Fault fault;
    const char* signal;
  } cases[] = {{Fault::NullWrite, "SIGSEGV"}, {Fault::Abort, "SIGABRT"}, {Fault::Bus, "SIGBUS"}};
  for (const auto& c : cases) {
    // Emptied each round, so that the single file found below can only be this child's.
    fs::remove_all(root + "/C/Cam");
    fs::create_directories(root + "/C/Cam");
    time_t before = DumpClockSecond();
    Crashed crashed = CrashChild("C:\\Cam\\", c.fault);
    time_t after = DumpClockSecond();
    ASSERT_TRUE(WIFEXITED(crashed.status)) << c.signal;
    EXPECT_EQ(WEXITSTATUS(crashed.status), 1) << c.signal;

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(root + "/C/Cam")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u) << c.signal;
    std::string name = files[0].filename().string();
    bool timely = false;
    // The crash may fall in any second from `before` to `after`, so each one's name is accepted.
    for (time_t t = before; t <= after; ++t) timely = timely || name == LocalName(t);
    EXPECT_TRUE(timely) << name;
    const int number = c.fault == Fault::NullWrite ? SIGSEGV : c.fault == Fault::Abort ? SIGABRT : SIGBUS;
    // Compared whole, so any other output of the child fails the test too.
    EXPECT_EQ(crashed.said, "KxVideo: fatal signal " + std::to_string(number) + " (" + c.signal +
                                "); crash dump written to " + files[0].string() + "\n");

    std::ifstream in(files[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("signal: " + std::to_string(number) + " " + c.signal), std::string::npos) << text.str();
    // abort and raise give an si_code of 0 or below, for which WriteDump names the sending
    // process; a page fault's code is positive and gives an address.
    EXPECT_NE(text.str().find(c.fault == Fault::NullWrite ? "fault address: 0x" : "sent by process: "),
              std::string::npos);
    EXPECT_NE(text.str().find("thread: "), std::string::npos);
    EXPECT_NE(text.str().find("backtrace:\n"), std::string::npos);
  }
}

// With the normal stack used up, the handler can run only on the alternate one; without it the
// signal would kill the child and WIFEXITED would be false. The folder comes in host form without
// its closing slash, which Prepare adds.
TEST_F(CrashDump, StackOverflowStillWritesTheDump) {
  int status = CrashChild(root + "/C/Cam", Fault::StackOverflow).status;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/C/Cam"), fs::directory_iterator()), 1);
}

// For C: the open fails in the handler, so the reason names the file; for Z: the mapping fails at
// install, so it names the folder as given.
TEST_F(CrashDump, UnwritableFolderStillEndsWithOneAndSaysWhy) {
  const std::string missing = root + "/C/Missing/KxWebOcx_*.dmp: no such file or folder";
  const struct {
    const char* folder;
    std::string why;
  } cases[] = {{"C:\\Missing\\", missing}, {"Z:\\Cam\\", "Z:\\Cam\\: it lies on no mapped drive"}};
  for (const auto& c : cases) {
    Crashed crashed = CrashChild(c.folder, Fault::NullWrite);
    ASSERT_TRUE(WIFEXITED(crashed.status)) << c.folder;
    EXPECT_EQ(WEXITSTATUS(crashed.status), 1) << c.folder;
    EXPECT_EQ(WithoutStamps(crashed.said),
              "KxVideo: fatal signal 11 (SIGSEGV); no crash dump written: " + c.why + "\n");
  }
  // Only a fallback folder is made when missing, never the main one.
  EXPECT_FALSE(fs::exists(root + "/C/Missing"));
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/C"), fs::directory_iterator()), 1);  // only Cam
  EXPECT_TRUE(fs::is_empty(root + "/C/Cam"));
}

// An install's library folder, which the user may not write: the dump goes
// to the user's own folder, made when missing, and the line names it; where
// that cannot take it either, the line says why for each. Root writes any
// folder, so as root the child crashes as nobody.
TEST_F(CrashDump, ReadOnlyControlFolderSendsTheDumpToTheUsersOwn) {
  constexpr uid_t kNobody = 65534;
  const bool asRoot = ::geteuid() == 0;
  // Under /tmp, which anyone may pass through: the tests' own folder is private.
  char base[] = "/tmp/crash-own-XXXXXX";
  ASSERT_NE(::mkdtemp(base), nullptr);
  // Cleans up when an ASSERT returns early as well. The owner's rights are put back first, since
  // entries of a read-only folder cannot be removed.
  struct Removed {
    std::string folder;
    ~Removed() {
      std::error_code ec;
      for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove_all(folder, ec);
    }
  } removed{base};
  const std::string lib = std::string(base) + "/lib/", drive = std::string(base) + "/C", own = drive + "/KxVideo/";
  const auto shared = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec;
  const auto readOnly = shared & ~fs::perms::owner_write;
  // mkdtemp lets only the owner in, but a child running as nobody has to pass through to both
  // folders.
  fs::permissions(base, shared);
  fs::create_directories(lib);
  fs::create_directories(drive);
  DriveTable table;
  table.drives = {{'C', drive, DriveKind::Fixed}};
  // Replaces the fixture's C: in this process; the child inherits the table through the fork.
  Fs::SetTable(table);
  fs::permissions(lib, readOnly);
  // `shared` lets only the owner write, so nobody must own the drive to make the fallback folder
  // in it.
  if (asRoot) { ASSERT_EQ(::chown(drive.c_str(), kNobody, kNobody), 0); }
  // OpenDump joins the reasons in folder order with "; ". This one names the file, as the open
  // failed; the fallback's names only the folder, as mkdir already failed.
  const std::string refused = "no crash dump written: " + lib + "KxWebOcx_*.dmp: permission denied; ";
  const struct {
    const char* what;
    fs::perms driveMode;
    bool mapped;
    std::string said;  // after "KxVideo: fatal signal 11 (SIGSEGV); "; empty: written to the user's own
  } cases[] = {
      {"the user's own folder takes it", shared, true, ""},
      {"the user's drive is read-only too", readOnly, true, refused + own + ": permission denied"},
      {"no drive C:", shared, false, refused + "C:\\KxVideo\\: it lies on no mapped drive"},
  };
  for (const auto& c : cases) {
    fs::remove_all(own);
    fs::permissions(drive, c.driveMode);
    Crashed crashed = CrashChild(lib, Fault::NullWrite, "C:\\KxVideo\\", [&] {
      if (!c.mapped) Fs::SetTable(DriveTable{});
      // The user id goes last: without root's the process could no longer change its groups. Only
      // the child gives up its rights, so the test can still clean up.
      if (asRoot && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                     ::setresuid(kNobody, kNobody, kNobody) != 0))
        ::_exit(93);
    });
    // Restored before the asserts, which may return, and for the next round, whose removal of
    // `own` needs a writable parent.
    fs::permissions(drive, shared);
    ASSERT_TRUE(WIFEXITED(crashed.status)) << c.what;
    ASSERT_EQ(WEXITSTATUS(crashed.status), 1) << c.what;
    EXPECT_TRUE(fs::is_empty(lib)) << c.what;
    const std::string line = "KxVideo: fatal signal 11 (SIGSEGV); ";
    if (!c.said.empty()) {
      EXPECT_FALSE(fs::exists(own)) << c.what;
      EXPECT_EQ(WithoutStamps(crashed.said), line + c.said + "\n") << c.what;
      continue;
    }
    std::vector<fs::path> files;
    // Without this check a missing folder would throw; now the list stays empty and the assert
    // shows what the child said.
    if (fs::is_directory(own))
      for (const auto& e : fs::directory_iterator(own)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u) << c.what << ": " << crashed.said;
    EXPECT_EQ(crashed.said, line + "crash dump written to " + files[0].string() + "\n");
    std::ifstream in(files[0]);
    std::stringstream text;
    text << in.rdbuf();
    // rfind from position 0 can match only at the very start, so this checks the dump's first two
    // lines.
    EXPECT_EQ(text.str().rfind("KxWebOcx crash dump\nsignal: 11 SIGSEGV\n", 0), 0u) << text.str();
  }
}

}  // namespace
