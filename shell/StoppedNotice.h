// What the window says when the web process that ran its page ends (a
// crash, a kill, a memory limit): the words of the notice shown in place of
// the page, and the one line on the program's output.
#pragma once
#include <string>

// Why the web process ended, as the web view tells it.
enum class PageEnd { Crashed, OutOfMemory, EndedByProgram, Unknown };

struct StoppedNotice {
  std::string heading;   // "The page stopped"
  std::string why;       // which page, and why its process ended
  std::string controls;  // what ended with it
  std::string reload;    // how to get it back
  std::string logLine;   // one line for the program's output, with the page's full address
};

StoppedNotice DescribeStop(PageEnd end, const std::string& url);
