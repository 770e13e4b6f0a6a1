/*
 * Turns the command line into HostOptions and holds the help and version texts. Arguments are read
 * from left to right: plain flags first, then options with a value, found in kValueOptions and
 * read by TakeValue, and what is left names the script. The first bad argument ends the reading
 * with one error sentence, and `out` then keeps what was read before it. A new option with a value
 * needs both a row in the table and a branch in TakeValue.
 */
#include "host/Options.h"

#include <charconv>
#include <string_view>

#ifndef KX_VERSION
#define KX_VERSION "unknown"
#endif

namespace {

// "AxB" (or "A,B") as two whole numbers, nothing before or after.
bool ParsePair(std::string_view text, char sep, int& a, int& b) {
  // Splits at the first separator, so a second one falls into the right-hand part and makes it
  // fail.
  const size_t at = text.find(sep);
  if (at == std::string_view::npos) return false;
  auto whole = [](std::string_view part, int& v) {
    const char* end = part.data() + part.size();
    auto [ptr, ec] = std::from_chars(part.data(), end, v);
    // from_chars stops at the first character it cannot use, so the end must be reached: "480junk"
    // stops at the j and is refused. A number too large for int comes back as an error in `ec`. A
    // minus sign is taken, so callers that need positive numbers check for that themselves.
    return !part.empty() && ec == std::errc() && ptr == end;
  };
  return whole(text.substr(0, at), a) && whole(text.substr(at + 1), b);
}

// The options that take a value, with the form the value must have.
struct ValueOption {
  const char* name;
  const char* form;
};
constexpr ValueOption kValueOptions[] = {
    {"--register", "a library path"},    {"--unregister", "a library path"}, {"--size", "WxH, e.g. 1024x768"},
    {"--screen", "WxH, e.g. 1920x1080"}, {"--origin", "X,Y, e.g. 100,50"},
};

// Libraries add up in the order given, while a repeated size, screen or origin replaces the one
// before. "0x480" parses as a pair but is refused because a size must be positive.
bool TakeValue(HostOptions& out, std::string_view name, const std::string& value) {
  if (name == "--register" || name == "--unregister") {
    out.libraries.push_back({name == "--unregister", value});
    return !value.empty();
  }
  if (name == "--size") return ParsePair(value, 'x', out.width, out.height) && out.width > 0 && out.height > 0;
  if (name == "--screen")
    return ParsePair(value, 'x', out.screenWidth, out.screenHeight) && out.screenWidth > 0 && out.screenHeight > 0;
  // Every name not handled above ends here, so a new table row without its own branch would be
  // read as an origin.
  return ParsePair(value, ',', out.originX, out.originY);  // --origin
}

}  // namespace

// Fields no option names keep the value they came with, so `out` should be freshly made to get the
// defaults.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error) {
  bool scriptNamed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Help and version return at once: arguments after them are not looked at, while a bad one
    // before them has already failed.
    if (a == "--help" || a == "-h") {
      out.action = HostOptions::Action::Help;
      return true;
    }
    if (a == "--version") {
      out.action = HostOptions::Action::Version;
      return true;
    }
    if (a == "--show") {
      out.show = true;
      continue;
    }
    if (a == "--xdg-open") {
      out.xdgOpen = true;
      continue;
    }
    if (a == "--json") {
      out.json = true;
      continue;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& o : kValueOptions)
      if (a == o.name) option = &o;
    if (option) {
      if (i + 1 >= argc) {
        error = a + " needs a value: " + option->form;
        return false;
      }
      // The next argument is taken whatever it looks like, which lets "--origin -5,7" work. It
      // also means "--size --json" complains about the value "--json".
      const std::string value = argv[++i];
      if (!TakeValue(out, a, value)) {
        // Reads, for example: --size takes WxH, e.g. 1024x768, not "640".
        error = a + " takes " + option->form + ", not \"" + value + "\"";
        return false;
      }
      continue;
    }
    // A lone "-" passes this test and becomes the script name, meaning standard input.
    if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    }
    // A flag of its own, because `script` starts as "-" and a given "-" would look the same: "-"
    // followed by a file is refused too.
    if (scriptNamed) {
      error = "one script at a time: " + out.script + " and " + a;
      return false;
    }
    out.script = a;
    scriptNamed = true;
  }
  return true;
}

// The text starts right after the opening parenthesis, so no empty line is printed first. The
// default size and origin in it repeat those of HostOptions by hand and must change with them.
const char* HostHelpText() {
  return R"(usage: kxhost [OPTIONS] [SCRIPT | -]

Embeds the KxVideo control the way a web page does and plays SCRIPT, a file
of JSON lines, against it. A line with "MainType" is a page command, sent to
the control's SendMsgToPlugin; a line with "host" is a host step (wait for an
event, mouse, keys, screenshot, ...). Empty lines and lines starting with #
are skipped. Without SCRIPT, or with -, the script is read from standard input.

kxhost prints one short line per command and its answer, per event the
control fires and per step result; long texts are cut and their size shown.
With --json it prints each of them whole as one JSON line instead, for
scripts and tests to read.

Options:
  --register LIB    register LIB, the control library (libKxVideo.so) or
                    another server it uses (libKxExcel.so); may be repeated
  --unregister LIB  remove LIB's registration, then exit
  --size WxH        the control's size in pixels (default 1280x720)
  --screen WxH      the screen's size in pixels (default 1920x1080)
  --origin X,Y      where the page lies on the screen (default 0,0)
  --show            show the control in a window as well (needs a display);
                    after the script the window stays open until it is closed;
                    dialogs no "dialog" step answered open the desktop's file
                    chooser, pictures and folders open in their desktop tools
  --xdg-open        hand the pictures and folders the page asks to show to
                    xdg-open instead
  --json            print every answer, event and step result as one JSON line
  -h, --help        print this help and exit
  --version         print the version and exit

Exit status: 0 when the whole script ran; 1 when a wait timed out, a command
or step failed, a line was no JSON object or the control could not be made;
2 for a bad option.

Every host step, with an example, is described in docs/kxhost.md; the
settings kxhost and the control read from the environment (KX_HOME,
KX_DEVICE_PROFILES, ...) in docs/configuration.md. Both lie in the source
tree's docs/ and, once installed, in share/doc/KxVideo/.
)";
}

std::string HostVersionText() { return std::string("kxhost ") + KX_VERSION + "\n"; }
