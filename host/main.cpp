// kxhost: the browser stand-in. It embeds the video control the way a page
// does, plays a script of JSON lines against it and prints every answer and
// every event as one JSON line.
//
//   kxhost [--register LIB] [--unregister LIB] [--size WxH] [--xdg-open] [--show] [SCRIPT | -]
//
// A script line with "MainType" is a page command; a line with "host" is a
// host step (host/HostSteps.cpp):
//   {"host":"wait","match":{...},"timeout":5000}  wait for an event holding these members
//   {"host":"key","vk":27,"release":false}         a key through the keyboard hooks
//   {"host":"resize","w":800,"h":600}              move the control to a new size
//   {"host":"sleep","ms":100}                      pump for a while
//   {"host":"mouse","action":"click","x":10,"y":10,"button":"right"}   mouse input (host/DrawSteps.h)
//   {"host":"screenshot","path":"out.png"}         a PNG of the control, menus on top
//   {"host":"menu","choose":"Refresh"}              pick in the open or the next popup menu
// Lines that are empty or start with '#' are skipped. kxhost exits non-zero
// when a wait times out, a call fails or a line is not JSON. With --xdg-open,
// pictures and folders the page asks to show are handed to xdg-open. With
// --show the control is shown in a window (it needs a display); after the
// script it stays open until the window is closed. Headless is the default.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "common/Json.h"
#include "host/Host.h"
#include "host/DrawSteps.h"
#include "host/HostSteps.h"
#include "host/Show.h"
#include "platform/MenuTrack.h"
#include "platform/Com.h"
#include "platform/Shell.h"
#include "platform/Window.h"  // PumpMessages

namespace {

constexpr char16_t kProgId[] = u"KXVIDEO.KxVideoCtrl.1";

int Usage() {
  std::cerr << "usage: kxhost [--register LIB] [--unregister LIB] [--size WxH] [--xdg-open] [--show] [SCRIPT | -]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath = "-";
  int width = 1280, height = 720;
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
      bool ok = v.isMember("host") ? RunHostStep(host, v) : host.Command(line);
      PumpMessages();
      if (host.show) host.show->Poll();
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
