// The basic network page end to end, through the browser stand-in kxhost: a
// login, a read of 511, a write of it with a new client port, and a read
// again that shows what the device's network and RTSP records now hold.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "param/network/NetTestSupport.h"

extern char** environ;

using namespace nettest;

namespace {

// kxhost beside this test program, playing the script it is fed line by line.
class Kxhost {
 public:
  bool Start(const std::string& profiles) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string program = (self.parent_path() / "kxhost").string();
    if (ec || !std::filesystem::exists(program)) return false;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> env = {"KX_DEVICE_PROFILES=" + profiles, "KX_CRASH_DUMPS=off"};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("KX_DEVICE_PROFILES=", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string library = ControlLibraryPath();
    std::string reg = "--register", dash = "-";
    std::string prog = program;
    char* argv[] = {prog.data(), reg.data(), library.data(), dash.data(), nullptr};
    const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    m_in = fdopen(in[1], "w");
    m_out = fdopen(out[0], "r");
    return spawned == 0 && m_in && m_out;
  }
  ~Kxhost() {
    Close();
    if (m_out) fclose(m_out);
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
  }
  void Send(const std::string& line) {
    fputs((line + "\n").c_str(), m_in);
    fflush(m_in);
  }
  // The next printed line holding `fragment` (empty at the end of output).
  std::string LineWith(const std::string& fragment) {
    char buffer[1 << 16];
    std::string line;
    while (fgets(buffer, sizeof buffer, m_out)) {
      line += buffer;
      if (line.back() != '\n') continue;
      if (line.find(fragment) != std::string::npos) return line;
      line.clear();
    }
    return {};
  }
  void Close() {
    if (m_in) fclose(m_in);
    m_in = nullptr;
  }
  int Exit() {
    Close();
    int status = -1;
    if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid) m_pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = 0;
  FILE* m_in = nullptr;
  FILE* m_out = nullptr;
};

TEST(NetworkEndToEnd, TheBasicNetworkPageWrittenThroughKxhost) {
  Bytes net = Sized(460);
  le::PutU32(net.data(), net.size(), 16, 6000);
  const uint8_t ip[] = {192, 168, 1, 100};
  std::copy(ip, ip + 4, net.begin() + 4);
  Bytes rtsp = Sized(88);
  le::PutU32(rtsp.data(), rtsp.size(), 4, 554);
  const std::string profiles = std::filesystem::temp_directory_path() / "network-device.json";
  std::ofstream(profiles) << JsonWrite(paramtest::DeviceProfile(Params({Block(511, net), Block(548, rtsp)})));

  Kxhost host;
  if (!host.Start(profiles)) GTEST_SKIP() << "kxhost is not built beside the tests";
  host.Send(R"({"MainType":3,"Data":{"IP":"10.9.9.9","Port":9000,"UserName":"admin","Password":"pw","Lan":1}})");
  host.Send(R"({"host":"wait","match":{"MainType":0,"SubType":101}})");
  host.Send(R"({"MainType":33,"Data":{"Page":511,"Type":0,"SubType":1000}})");
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":34,"Data":{"Page":511}}})");
  Json::Value read = J(host.LineWith("\"SubType\":34"));
  Json::Value shown = read["data"]["Data"]["ParamData"];
  ASSERT_EQ(shown["Port"].asInt(), 6000) << JsonWrite(read);
  shown["Port"] = 8123;
  shown["RtspPort"] = 8554;
  Json::Value set = J(R"({"MainType":33,"Data":{"Page":511,"Type":1,"SubType":2000}})");
  set["Data"]["Param"] = shown;
  std::string line = JsonWrite(set);
  line.pop_back();
  host.Send(line);
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":35,"Data":{"Page":511}}})");
  EXPECT_EQ(J(host.LineWith("\"SubType\":35"))["data"]["Data"]["ParamData"], J(R"({"result":1})"));
  // A new read shows what the device's records hold now.
  host.Send(R"({"MainType":33,"Data":{"Page":511,"Type":0,"SubType":1000}})");
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":34,"Data":{"Page":511}}})");
  Json::Value again = J(host.LineWith("\"SubType\":34"))["data"]["Data"]["ParamData"];
  EXPECT_EQ(again["Port"].asInt(), 8123);
  EXPECT_EQ(again["RtspPort"].asInt(), 8554);
  EXPECT_EQ(again["IPAddr"], shown["IPAddr"]);
  EXPECT_EQ(host.Exit(), 0);
  std::filesystem::remove(profiles);
}

}  // namespace
