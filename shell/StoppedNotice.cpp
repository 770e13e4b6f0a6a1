#include "shell/StoppedNotice.h"

#include "shell/PageSet.h"

namespace {

// What happened to the process, after "The web process that ran PAGE".
struct Cause {
  PageEnd end;
  const char* what;
};
const Cause kCauses[] = {
    // A kill from outside (kill -9, the system's out-of-memory killer)
    // looks the same as a crash to the web view.
    {PageEnd::Crashed, "crashed or was killed"},
    {PageEnd::OutOfMemory, "used more memory than it may and was ended"},
    {PageEnd::EndedByProgram, "was ended by the program"},
    {PageEnd::Unknown, "ended"},
};

const char* CauseOf(PageEnd end) {
  for (const Cause& c : kCauses)
    if (c.end == end) return c.what;
  return "ended";
}

}  // namespace

StoppedNotice DescribeStop(PageEnd end, const std::string& url) {
  const std::string cause = CauseOf(end);
  const std::string page = url.empty() ? "the page" : PageName(url);
  StoppedNotice n;
  n.heading = "The page stopped";
  n.why = "The web process that ran " + page + " " + cause + ".";
  n.controls =
      "Any video control on the page ended with it, and with the control what it was doing: live video, "
      "playback, downloads, talk or a firmware upgrade. A download that had not finished left no file. A local "
      "recording was closed then and is kept, whole up to that moment, in the recording folder of the control's "
      "settings.";
  n.reload = "Reload (or F5, Ctrl+R) opens the page again in a new web process.";
  n.logLine = "corvane: the page " + (url.empty() ? std::string("(no address)") : url) + " stopped: its web process " +
              cause + "; its video controls ended with it; Reload, F5 or Ctrl+R opens it again";
  return n;
}
