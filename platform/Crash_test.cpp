#include "platform/Crash.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Fs.h"
#include "testing/TempDrive.h"

namespace fs = std::filesystem;

namespace {

TEST(CrashName, FormatPadsAllButTheYear) {
  EXPECT_EQ(CrashDumpFileName("C:\\Cam\\", {2024, 3, 7, 9, 5, 2}), "C:\\Cam\\KxWebOcx_2024_03_07_09_05_02.dmp");
  EXPECT_EQ(CrashDumpFileName("/tmp/", {987, 12, 31, 23, 59, 59}), "/tmp/KxWebOcx_987_12_31_23_59_59.dmp");
}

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

volatile bool g_keepRecursing = true;

int Overflow(int depth) {
  if (!g_keepRecursing) return 0;
  volatile char pad[1024];
  pad[0] = char(depth);
  return Overflow(depth + 1) + pad[0];
}

enum class Fault { NullWrite, Abort, Bus, StackOverflow };

// Runs a child that installs the handlers for folder and then faults;
// returns its wait status.
int CrashChild(const std::string& folder, Fault fault) {
  pid_t child = ::fork();
  if (child == 0) {
    if (!InstallCrashDumpHandler(folder)) ::_exit(90);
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
  int status = -1;
  ::waitpid(child, &status, 0);
  return status;
}

class CrashDump : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive.Ok());
    fs::create_directories(root + "/C/Cam");
  }
  TempDrive drive{"crashdump"};
  const std::string& root = drive.root;
};

TEST_F(CrashDump, ChildWritesOneDumpAndExitsWithOne) {
  const struct {
    Fault fault;
    const char* signal;
  } cases[] = {{Fault::NullWrite, "SIGSEGV"}, {Fault::Abort, "SIGABRT"}, {Fault::Bus, "SIGBUS"}};
  for (const auto& c : cases) {
    fs::remove_all(root + "/C/Cam");
    fs::create_directories(root + "/C/Cam");
    time_t before = DumpClockSecond();
    int status = CrashChild("C:\\Cam\\", c.fault);
    time_t after = DumpClockSecond();
    ASSERT_TRUE(WIFEXITED(status)) << c.signal;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.signal;

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(root + "/C/Cam")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u) << c.signal;
    std::string name = files[0].filename().string();
    bool timely = false;
    for (time_t t = before; t <= after; ++t) timely = timely || name == LocalName(t);
    EXPECT_TRUE(timely) << name;

    std::ifstream in(files[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(std::string("signal: ") +
                              std::to_string(c.fault == Fault::NullWrite ? SIGSEGV
                                             : c.fault == Fault::Abort   ? SIGABRT
                                                                         : SIGBUS) +
                              " " + c.signal),
              std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find(c.fault == Fault::NullWrite ? "fault address: 0x" : "sent by process: "),
              std::string::npos);
    EXPECT_NE(text.str().find("thread: "), std::string::npos);
    EXPECT_NE(text.str().find("backtrace:\n"), std::string::npos);
  }
}

TEST_F(CrashDump, StackOverflowStillWritesTheDump) {
  int status = CrashChild(root + "/C/Cam", Fault::StackOverflow);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/C/Cam"), fs::directory_iterator()), 1);
}

TEST_F(CrashDump, UnwritableFolderStillEndsWithOne) {
  for (const char* folder : {"C:\\Missing\\", "Z:\\Cam\\"}) {
    int status = CrashChild(folder, Fault::NullWrite);
    ASSERT_TRUE(WIFEXITED(status)) << folder;
    EXPECT_EQ(WEXITSTATUS(status), 1) << folder;
  }
  EXPECT_FALSE(fs::exists(root + "/C/Missing"));
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/C"), fs::directory_iterator()), 1);  // only Cam
  EXPECT_TRUE(fs::is_empty(root + "/C/Cam"));
}

}  // namespace
