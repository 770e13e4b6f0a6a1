#include "platform/Crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Fs.h"

namespace {

// A folder the dump may go into, prepared at install time in fixed storage.
struct DumpFolder {
  char path[4096];                 // host form ending in '/'; as given when unusable
  const char* unusable = nullptr;  // why no file can go there, known at install
  bool make = false;               // made when missing
};

// Everything the handler needs is prepared at install time, in fixed storage.
DumpFolder g_folders[2];
int g_folderCount = 0;
long g_utcOffset = 0;  // seconds east of UTC
std::atomic<long> g_crashingThread{0};
// The handler's texts: only the one crashing thread writes them.
char g_path[4200];
char g_reasons[9000];
char g_said[9200];

const struct {
  int number;
  const char* name;
} kSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};

// A tiny append-only text buffer that never allocates.
struct Out {
  char* buffer;
  std::size_t size;
  std::size_t length = 0;
  void Put(const char* text) {
    while (*text && length + 1 < size) buffer[length++] = *text++;
    buffer[length] = '\0';
  }
  void Number(std::uint64_t value, int width = 0, int base = 10) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value % unsigned(base)];
      value /= unsigned(base);
    } while (value && n < 24);
    while (n < width && n < 24) digits[n++] = '0';
    char text[25];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = '\0';
    Put(text);
  }
  void Signed(long long value) {
    if (value < 0) {
      Put("-");
      Number(std::uint64_t(-(value + 1)) + 1);
    } else {
      Number(std::uint64_t(value));
    }
  }
};

void FormatName(Out& out, const char* folder, const CrashTime& t) {
  out.Put(folder);
  out.Put("KxWebOcx_");
  out.Signed(t.year);
  const int fields[] = {t.month, t.day, t.hour, t.minute, t.second};
  for (int f : fields) {
    out.Put("_");
    out.Number(std::uint64_t(f < 0 ? 0 : f), 2);
  }
  out.Put(".dmp");
}

void WriteText(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = ::write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= std::size_t(n);
  }
}

std::uintptr_t ProgramCounter(void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
  if (!uc) return 0;
#if defined(__x86_64__)
  return std::uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return std::uintptr_t(uc->uc_mcontext.pc);
#else
  return 0;
#endif
}

const char* SignalName(int number) {
  for (const auto& s : kSignals)
    if (s.number == number) return s.name;
  return "unknown";
}

// strerror may take locks and read locale data: not in a signal handler.
const char* ErrorText(int error) {
  switch (error) {
    case EACCES:
      return "permission denied";
    case EPERM:
      return "operation not permitted";
    case EROFS:
      return "read-only file system";
    case ENOENT:
      return "no such file or folder";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case ENOSPC:
      return "no space left on the device";
    case EDQUOT:
      return "disk quota exceeded";
    case ENAMETOOLONG:
      return "name too long";
    case ELOOP:
      return "a symbolic link is in the way";
    case EISDIR:
      return "a folder has that name";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case EIO:
      return "input/output error";
  }
  return "could not be created";
}

void WriteDump(int fd, int number, siginfo_t* info, void* context, long tid, const CrashTime& t) {
  char text[1024];
  Out line{text, sizeof text};
  line.Put("KxWebOcx crash dump\nsignal: ");
  line.Number(std::uint64_t(number));
  line.Put(" ");
  line.Put(SignalName(number));
  if (info && info->si_code <= 0) {  // sent by kill, raise or abort: no faulting address
    line.Put("\nsent by process: ");
    line.Signed(info->si_pid);
  } else {
    line.Put("\nfault address: 0x");
    line.Number(std::uintptr_t(info ? info->si_addr : nullptr), 0, 16);
  }
  line.Put("\nprogram counter: 0x");
  line.Number(ProgramCounter(context), 0, 16);
  line.Put("\nprocess: ");
  line.Signed(::getpid());
  line.Put("\nthread: ");
  line.Signed(tid);
  line.Put("\nlocal time: ");
  line.Signed(t.year);
  const int fields[] = {t.month, t.day, t.hour, t.minute, t.second};
  const char* seps[] = {"-", "-", " ", ":", ":"};
  for (int i = 0; i < 5; ++i) {
    line.Put(seps[i]);
    line.Number(std::uint64_t(fields[i]), 2);
  }
  line.Put("\nbacktrace:\n");
  WriteText(fd, text);
  void* frames[64];
  int count = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, count, fd);
  ::fsync(fd);
}

// Opens the dump in the first folder that takes it; -1 when none does, with
// why for each in g_reasons. The name is left in g_path.
int OpenDump(const CrashTime& t) {
  Out why{g_reasons, sizeof g_reasons};
  for (int i = 0; i < g_folderCount; ++i) {
    const DumpFolder& f = g_folders[i];
    if (why.length) why.Put("; ");
    if (f.unusable) {
      why.Put(f.path);
      why.Put(": ");
      why.Put(f.unusable);
      continue;
    }
    if (f.make && ::mkdir(f.path, 0755) != 0 && errno != EEXIST) {
      const int error = errno;
      why.Put(f.path);
      why.Put(": ");
      why.Put(ErrorText(error));
      continue;
    }
    Out name{g_path, sizeof g_path};
    FormatName(name, f.path, t);
    // Never through a link at the name: the file is made anew, as ours.
    int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) return fd;
    const int error = errno;
    why.Put(g_path);
    why.Put(": ");
    why.Put(ErrorText(error));
  }
  if (!why.length) why.Put("no folder was given for it");
  return -1;
}

void OnFatalSignal(int number, siginfo_t* info, void* context) {
  long tid = long(::syscall(SYS_gettid));
  long expected = 0;
  if (!g_crashingThread.compare_exchange_strong(expected, tid)) {
    if (expected == tid) ::_exit(1);  // the handler itself faulted
    for (;;) ::pause();               // another thread is writing the dump
  }
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  CrashTime t = CrashBreakDown(std::int64_t(now.tv_sec) + g_utcOffset);

  const int fd = OpenDump(t);
  if (fd >= 0) {
    WriteDump(fd, number, info, context, tid, t);
    ::close(fd);
  }
  // One line, so that whoever reads the program's output learns of it.
  Out said{g_said, sizeof g_said};
  said.Put("KxVideo: fatal signal ");
  said.Number(std::uint64_t(number));
  said.Put(" (");
  said.Put(SignalName(number));
  said.Put("); ");
  said.Put(fd >= 0 ? "crash dump written to " : "no crash dump written: ");
  said.Put(fd >= 0 ? g_path : g_reasons);
  // The line ends with its line feed even when the text was cut.
  if (said.length + 1 >= sizeof g_said) said.length = sizeof g_said - 2;
  g_said[said.length++] = '\n';
  g_said[said.length] = '\0';
  WriteText(STDERR_FILENO, g_said);
  ::_exit(1);
}

}  // namespace

CrashTime CrashBreakDown(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
  std::int64_t z = days + 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  CrashTime t;
  t.day = int(doy - (153 * mp + 2) / 5 + 1);
  t.month = int(mp < 10 ? mp + 3 : mp - 9);
  t.year = int(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  t.hour = int(rest / 3600);
  t.minute = int(rest % 3600 / 60);
  t.second = int(rest % 60);
  return t;
}

std::string CrashDumpFileName(const std::string& folder, const CrashTime& time) {
  std::string buffer(folder.size() + 64, '\0');
  Out out{buffer.data(), buffer.size()};
  FormatName(out, folder.c_str(), time);
  buffer.resize(out.length);
  return buffer;
}

bool CrashAltStackForThisThread() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return true;
  std::size_t size = 64 * 1024;
  if (size < std::size_t(SIGSTKSZ)) size = SIGSTKSZ;
  stack_t stack{};
  stack.ss_sp = std::malloc(size);  // kept for the life of the thread
  if (!stack.ss_sp) return false;
  stack.ss_size = size;
  if (::sigaltstack(&stack, nullptr) != 0) {
    std::free(stack.ss_sp);
    return false;
  }
  return true;
}

namespace {

// Maps a folder once, while the file system may still be asked anything.
void Prepare(DumpFolder& f, const std::string& folder, bool make) {
  f.unusable = nullptr;
  f.make = make;
  auto mapped = Fs::HostPath(folder);
  std::string text = mapped.value_or(folder);
  if (mapped && !text.empty() && text.back() != '/') text += '/';
  if (!mapped) f.unusable = "it lies on no mapped drive";
  else if (text.size() + 64 > sizeof f.path) f.unusable = "its path is too long";
  // An overlong text is cut for the message only.
  Out out{f.path, sizeof f.path};
  out.Put(text.c_str());
}

}  // namespace

bool InstallCrashDumpHandler(const std::string& folder, const std::string& fallback) {
  g_folderCount = 0;
  Prepare(g_folders[g_folderCount++], folder, false);
  if (!fallback.empty()) Prepare(g_folders[g_folderCount++], fallback, true);

  time_t now = ::time(nullptr);
  struct tm local {};
  if (::localtime_r(&now, &local)) g_utcOffset = local.tm_gmtoff;

  void* warm[4];
  ::backtrace(warm, 4);  // loads the unwinder now, not inside the handler

  bool ok = CrashAltStackForThisThread();
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const auto& s : kSignals) ok = ::sigaction(s.number, &action, nullptr) == 0 && ok;
  return ok;
}
