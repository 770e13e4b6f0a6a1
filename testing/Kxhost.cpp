/*
 * Runs the kxhost program as a child process and talks to it over two pipes. Start spawns it with
 * its standard input and output on them; Send writes one command line and LineWith reads output
 * until a wanted line comes. Close ends the child's input, after which Exit or the destructor
 * waits for the child. Exit clears m_pid once it has reaped the child, so the destructor does not
 * wait again.
 */
#include "testing/Kxhost.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "common/Json.h"
#include "testing/PageHarness.h"

extern char** environ;

namespace {

// The '=' keeps a longer name from matching: KX_A does not name KX_AB=1.
bool Named(const std::string& entry, const std::string& name) { return entry.rfind(name + "=", 0) == 0; }

// The source tree. A compiler may name this file relative to the build
// folder (a compiler cache does), which is the parent of the program's folder.
std::filesystem::path SourceTree() {
  std::filesystem::path tree = std::filesystem::path(__FILE__).parent_path().parent_path();
  std::error_code ec;
  if (tree.is_relative()) tree = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / tree;
  return tree.lexically_normal();
}

}  // namespace

bool Kxhost::Start(const std::string& profiles, const std::vector<std::string>& args,
                   const std::vector<std::string>& env) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string program = (self.parent_path() / "kxhost").string();
  if (ec || !std::filesystem::exists(program)) return false;
  // A host that dies mid-script must fail the test, not kill it on a write.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  if (pipe(in) != 0) return false;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child keeps only its copies at 0 and 1. With in[1] left open it would hold a write end of
  // its own input and never see that input end.
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);

  // kxhost draws text: the font library's memory held until exit is no leak.
  std::vector<std::string> environment = {"KX_CRASH_DUMPS=off",
                                          "LSAN_OPTIONS=suppressions=" + (SourceTree() / "shell/lsan.supp").string()};
  if (!profiles.empty()) environment.push_back("KX_DEVICE_PROFILES=" + profiles);
  environment.insert(environment.end(), env.begin(), env.end());
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!profiles.empty() && Named(entry, "KX_DEVICE_PROFILES")) continue;
    bool overridden = false;
    // An inherited variable that env also sets is left out: with A=1 in env, an inherited A=2 is
    // skipped.
    for (const std::string& mine : env) overridden |= Named(entry, mine.substr(0, mine.find('=')));
    if (!overridden) environment.push_back(entry);
  }
  std::vector<char*> envp;
  // These point into the strings of environment, which must not change until the spawn.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> words = {program, "--json", "--register", ControlLibraryPath()};
  words.insert(words.end(), args.begin(), args.end());
  words.push_back("-");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // With this write end still open here, LineWith would not see the end of output when the child
  // exits.
  close(out[1]);
  if (spawned != 0) m_pid = 0;
  m_in = fdopen(in[1], "w");
  m_out = fdopen(out[0], "r");
  return spawned == 0 && m_in && m_out;
}

Kxhost::~Kxhost() {
  Close();
  if (m_out) fclose(m_out);
  if (m_pid > 0) waitpid(m_pid, nullptr, 0);
}

void Kxhost::Send(const std::string& line) {
  if (!m_in) return;
  // kxhost reads a command per line: a test may wrap a long one in its source.
  std::string one = line;
  std::replace(one.begin(), one.end(), '\n', ' ');
  fputs((one + "\n").c_str(), m_in);
  // Without the flush the line could stay in the stdio buffer while the test waits in LineWith for
  // its answer.
  fflush(m_in);
}

void Kxhost::SendJson(const Json::Value& line) {
  std::string text = JsonWrite(line);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  Send(text);
}

// Lines without the fragment are read and dropped, so a later call cannot find them. Blocks until
// a match or the end of output, which gives an empty string.
std::string Kxhost::LineWith(const std::string& fragment) {
  if (!m_out) return {};
  char buffer[1 << 16];
  std::string line;
  while (fgets(buffer, sizeof buffer, m_out)) {
    line += buffer;
    // fgets stops after 65535 characters; a longer line is joined from its pieces before the
    // search.
    if (line.back() != '\n') continue;
    if (line.find(fragment) != std::string::npos) return line;
    line.clear();
  }
  return {};
}

void Kxhost::Close() {
  if (m_in) fclose(m_in);
  m_in = nullptr;
}

int Kxhost::Exit() {
  Close();
  int status = -1;
  if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid) m_pid = 0;
  // WIFEXITED does not take the initial -1 for an exit, so having no child to wait for gives -1,
  // as does a child ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
