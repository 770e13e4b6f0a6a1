// kxhost beside the test program, playing a script fed to it line by line:
// end-to-end tests speak to the control exactly as a page script does.
#pragma once
#include <json/json.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

class Kxhost {
 public:
  Kxhost() = default;
  ~Kxhost();
  Kxhost(const Kxhost&) = delete;
  Kxhost& operator=(const Kxhost&) = delete;

  // Starts kxhost with the control registered, reading its script from a
  // pipe and printing JSON lines (--json). `profiles` names the
  // device-profile file (empty: the built-in demo recorder); `args` go before the script name ("--size", "640x480", ...),
  // `env` entries ("NAME=value") are added to the environment. False when
  // kxhost is not built beside the tests or cannot start.
  bool Start(const std::string& profiles, const std::vector<std::string>& args = {},
             const std::vector<std::string>& env = {});
  // One script line (line feeds in it become spaces); SendJson writes a
  // value as one compact line.
  void Send(const std::string& line);
  void SendJson(const Json::Value& line);
  // The next printed line holding `fragment`; the lines before it are
  // dropped. Empty when kxhost's output ends first.
  std::string LineWith(const std::string& fragment);
  // Ends the script: kxhost finishes what it read and exits.
  void Close();
  // Closes the script and waits for kxhost; its exit code, -1 when it died.
  int Exit();

 private:
  pid_t m_pid = 0;
  FILE* m_in = nullptr;
  FILE* m_out = nullptr;
};
