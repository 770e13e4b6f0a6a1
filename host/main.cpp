// kxhost: the browser stand-in. It embeds the video control the way a page
// does, plays a script of JSON lines against it and prints every answer and
// every event as one JSON line.
//
//   kxhost [--register LIB] [--unregister LIB] [--size WxH] [--xdg-open] [--show] [SCRIPT | -]
//
// A script line with "MainType" is a page command; a line with "host" is a
// host step (host/HostSteps.cpp, host/Steps.h). The README's kxhost section
// lists every step with an example. Any line may name the control it acts
// on with "on" (the first control is "a"), and may use values kept by "let"
// as "$name".
// Lines that are empty or start with '#' are skipped. kxhost exits non-zero
// when a wait times out, a step or call fails or a line is not JSON. With
// --xdg-open, pictures and folders the page asks to show are handed to
// xdg-open. With --show the control is shown in a window (it needs a
// display); after the script it stays open until the window is closed.
// Headless is the default.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "common/Json.h"
#include "host/Host.h"
#include "host/DrawSteps.h"
#include "host/HostMemory.h"
#include "host/HostSteps.h"
#include "host/Show.h"
#include "host/Steps.h"
#include "platform/MenuTrack.h"
#include "platform/Com.h"
#include "platform/Shell.h"
#include "platform/Dc.h"      // SetScreenMetrics
#include "platform/Window.h"  // PumpMessages

namespace {

constexpr char16_t kProgId[] = u"KXVIDEO.KxVideoCtrl.1";

int Usage() {
  std::cerr
      << "usage: kxhost [--register LIB] [--unregister LIB] [--size WxH] [--screen WxH] [--origin X,Y] [--xdg-open] "
         "[--show] [SCRIPT | -]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  std::string scriptPath = "-";
  int width = 1280, height = 720;
  int originX = 0, originY = 0;
  bool show = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--register" && i + 1 < argc) {
      HRESULT hr = RegisterServerLibrary(argv[++i]);
      if (FAILED(hr)) {
        std::cerr << "kxhost: registering " << argv[i] << " failed: " << std::hex << hr << "\n";
        return 1;
      }
    } else if (a == "--unregister" && i + 1 < argc) {
      return FAILED(UnregisterServerLibrary(argv[++i])) ? 1 : 0;
    } else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return Usage();
    } else if (a == "--screen" && i + 1 < argc) {
      int w = 0, h = 0;
      if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return Usage();
      SetScreenMetrics(w, h, 96);
    } else if (a == "--origin" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d", &originX, &originY) != 2) return Usage();
    } else if (a == "--show") {
      show = true;
    } else if (a == "--xdg-open") {
      SetShellHandler(OpenWithXdg);
    } else if (a.starts_with("--")) {
      return Usage();
    } else {
      scriptPath = a;
    }
  }

  std::ifstream file;
  std::istream* script = &std::cin;
  if (scriptPath != "-") {
    file.open(scriptPath);
    if (!file) {
      std::cerr << "kxhost: cannot read " << scriptPath << "\n";
      return 1;
    }
    script = &file;
  }

  Host host;
  host.originX = originX;
  host.originY = originY;
  HRESULT hr = host.Open(kProgId, width, height);
  if (FAILED(hr)) {
    std::cerr << "kxhost: cannot create the control (" << std::hex << hr << "); register it with --register\n";
    return 1;
  }

  Show window;
  if (show) {
    std::string error;
    if (!window.Open(host, width, height, &error)) {
      std::cerr << "kxhost: --show needs a display to open a window on (" << error << ")\n";
      host.Close();
      return 1;
    }
    host.show = &window;
  }
  InstallMenuChooser(host);

  int status = 0;
  int lineNo = 0;
  // One line at a time, so that a menu a line opens can take the lines after it.
  host.runNextLine = [&]() -> bool {
    std::string line;
    while (status == 0 && std::getline(*script, line)) {
      ++lineNo;
      size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#') continue;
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
      bool ok = v.isMember("host") ? RunHostStep(host, v) : host.Command(command);
      PumpMessages();
      if (host.show) host.show->Poll();
      host.Select("a");
      if (!ok) status = 1;
      return ok;
    }
    return false;
  };
  while (host.runNextLine()) {}
  PumpMessages();
  if (host.show && status == 0) window.RunWhile([] { return true; });
  SetMenuChooser(nullptr);

  host.Close();
  return status;
}
