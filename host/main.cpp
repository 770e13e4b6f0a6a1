// kxhost: the browser stand-in. It embeds the video control the way a page
// does, plays a script of JSON lines against it and prints every answer and
// every event: one readable line each, or with --json one JSON line each.
//
// The options and what they do: host/Options.cpp (kxhost --help).
// A script line with "MainType" is a page command; a line with "host" is a
// host step (host/HostSteps.cpp, host/Steps.h); docs/kxhost.md lists every
// step with an example. Any line may name the control it acts on with "on"
// (the first control is "a"), and may use values kept by "let" as "$name".
// Lines that are empty or start with '#' are skipped; without --json a
// comment is printed, since it says what the lines after it do. kxhost
// exits with 1 when a wait times out, a step or call fails or throws, a
// line is not JSON, a step's member is of the wrong kind or not one of its
// step's (host/StepMembers.h) or a menu choice was not taken, and with 2 for a bad option; the held
// device calls go when the script stops. Headless is the default.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "common/Json.h"
#include "desktop/DesktopOpen.h"
#include "host/Host.h"
#include "host/DrawSteps.h"
#include "host/HostMemory.h"
#include "host/HostSteps.h"
#include "host/Options.h"
#include "host/Show.h"
#include "host/StepMembers.h"
#include "host/Steps.h"
#include "platform/MenuTrack.h"
#include "platform/Com.h"
#include "platform/Shell.h"
#include "platform/Dc.h"      // SetScreenMetrics
#include "platform/Window.h"  // PumpMessages

namespace {

constexpr char16_t kProgId[] = u"KXVIDEO.KxVideoCtrl.1";

// Runs one line: a host step or a command. A std::exception out of a step
// or the control's call (a member the step table does not list, a value the
// JSON library cannot convert) fails that line, with what went wrong; any
// other throw, or one between lines, is not caught here.
bool RunLine(Host& host, const Json::Value& v, const std::string& command, int lineNo) {
  try {
    if (v.isMember("host")) return RunHostStep(host, v);
    // The control's teardown ("MainType" 4) waits for the device calls under
    // way: none may wait at a hold then.
    if (JsonInt(v, "MainType", -1) == 4) LetHoldsGo(host);
    return host.Command(command);
  } catch (const std::exception& e) {
    // A member the table does not list says which; anything else, what failed.
    const bool unlisted = dynamic_cast<const UnlistedMember*>(&e) != nullptr;
    std::cerr << "kxhost: line " << lineNo << (unlisted ? ": " : " failed: ") << e.what() << "\n";
  }
  return false;
}

// A bad command line: what is wrong, and where the options are explained.
int BadOption(const std::string& error) {
  std::cerr << "kxhost: " << error << "\nkxhost --help lists the options.\n";
  return 2;
}

// The script's comments, printed as they come in the readable output: a
// blank line before each block of them.
void PrintComment(const std::string& line, size_t start, bool& inComment) {
  if (!inComment) std::cout << "\n";
  inComment = true;
  std::cout << line.substr(start) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  std::string error;
  if (!ParseHostOptions(argc, argv, options, error)) return BadOption(error);
  if (options.action == HostOptions::Action::Help) {
    std::cout << HostHelpText();
    return 0;
  }
  if (options.action == HostOptions::Action::Version) {
    std::cout << HostVersionText();
    return 0;
  }
  KeepFreedMemory();
  for (const HostOptions::Library& lib : options.libraries) {
    if (lib.unregister) return FAILED(UnregisterServerLibrary(lib.path)) ? 1 : 0;
    HRESULT hr = RegisterServerLibrary(lib.path);
    if (FAILED(hr)) {
      std::cerr << "kxhost: registering " << lib.path << " failed: " << std::hex << hr << "\n";
      return 1;
    }
  }
  if (options.screenWidth > 0) SetScreenMetrics(options.screenWidth, options.screenHeight, 96);
  if (options.xdgOpen) SetShellHandler(OpenWithXdg);
  SetJsonOutput(options.json);
  const int width = options.width, height = options.height;
  const bool show = options.show;

  std::ifstream file;
  std::istream* script = &std::cin;
  if (options.script != "-") {
    file.open(options.script);
    if (!file) {
      std::cerr << "kxhost: cannot read " << options.script << "\n";
      return 1;
    }
    script = &file;
  } else if (isatty(STDIN_FILENO)) {
    std::cerr << "kxhost: reading a script from standard input; end it with Ctrl-D (kxhost --help shows how to "
                 "name a script file)\n";
  }

  Host host;
  host.originX = options.originX;
  host.originY = options.originY;
  HRESULT hr = host.Open(kProgId, width, height);
  if (FAILED(hr)) {
    std::cerr << "kxhost: cannot create the control (" << std::hex << hr << "); register it with --register\n";
    return 1;
  }

  Show window;
  if (show) {
    if (!window.Open(host, width, height, &error)) {
      std::cerr << "kxhost: --show needs a display to open a window on (" << error << ")\n";
      host.Close();
      return 1;
    }
    host.show = &window;
    // A person is at the window: the control's dialogs are the desktop's
    // file chooser, and its pictures and folders open in their tools.
    if (!UsePersonDialogs(host, &error)) std::cerr << "kxhost: the control's dialogs will cancel: " << error << "\n";
    if (!options.xdgOpen) SetShellHandler(OpenWithDesktop);
  }
  InstallMenuChooser(host);

  int status = 0;
  int lineNo = 0;
  bool inComment = false;
  // One line at a time, so that a menu a line opens can take the lines after it.
  host.runNextLine = [&]() -> bool {
    std::string line;
    while (status == 0 && std::getline(*script, line)) {
      ++lineNo;
      size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos) continue;
      if (line[start] == '#') {
        if (!options.json) PrintComment(line, start, inComment);
        continue;
      }
      inComment = false;
      Json::Value v;
      if (!JsonParse(line, v) || !v.isObject()) {
        std::cerr << "kxhost: line " << lineNo << " is not a JSON object\n";
        status = 1;
        return false;
      }
      // "on" and "$name" are the host's: a command carrying either goes to the
      // control rewritten without them; any other line goes as it stands.
      std::string missing;
      const bool rewrite = v.isMember("on") || line.find("\"$") != std::string::npos;
      if (!SubstituteValues(host, v, missing)) {
        std::cerr << "kxhost: line " << lineNo << " uses $" << missing << ", which no let has set\n";
        status = 1;
        return false;
      }
      if (!CheckStepMembers(v, &error)) {
        std::cerr << "kxhost: line " << lineNo << ": " << error << "\n";
        status = 1;
        return false;
      }
      const std::string on = JsonString(v, "on", "a");
      if (!host.Select(on)) {
        std::cerr << "kxhost: line " << lineNo << " names no control " << on << "\n";
        status = 1;
        return false;
      }
      v.removeMember("on");
      std::string command = line;
      if (rewrite) {
        command = JsonWrite(v);
        command.pop_back();  // the writer's line feed
      }
      host.line = lineNo;
      const bool ok = RunLine(host, v, command, lineNo);
      PumpMessages();
      host.NoteWindows();
      if (host.show) host.show->Poll();
      host.Select("a");
      // A menu the line opened may have failed the menu step's line.
      if (!ok || host.failed) status = 1;
      return status == 0;
    }
    return false;
  };
  while (host.runNextLine()) {}
  // Whatever stopped the script, no call waits at a hold any more: the
  // control's teardown below would wait for it.
  LetHoldsGo(host);
  if (status == 0 && !MenuChoiceTaken(host)) status = 1;
  PumpMessages();
  if (host.show && status == 0) window.RunWhile([] { return true; });
  SetMenuChooser(nullptr);
  StopPersonDialogs();

  host.Close();
  return status;
}
