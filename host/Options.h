// kxhost's command line: what it asks for, its help text and its version.
#pragma once
#include <string>
#include <vector>

struct HostOptions {
  enum class Action { Run, Help, Version };
  // A library to register, or to unregister (which ends the run), in the
  // order given.
  struct Library {
    bool unregister = false;
    std::string path;
  };
  Action action = Action::Run;
  std::vector<Library> libraries;
  std::string script = "-";  // "-": standard input
  int width = 1280, height = 720;
  int screenWidth = 0, screenHeight = 0;  // 0: the platform's default screen
  int originX = 0, originY = 0;
  bool show = false;
  bool xdgOpen = false;
  bool json = false;  // one JSON line per answer, event and step result
};

// Reads argv into `out`. False with `error` set (one sentence, no program
// name) when an option is unknown, lacks its value or has a bad one.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error);

// What --help prints: the usage line, each option, the exit codes and where
// the host steps are described.
const char* HostHelpText();
// What --version prints, one line.
std::string HostVersionText();
