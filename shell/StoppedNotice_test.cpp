/*
 * Checks the sentence DescribeStop gives for each way a web process can end, the form of the log
 * line, and the wording when there is no address.
 */
#include "shell/StoppedNotice.h"

#include <gtest/gtest.h>

namespace {

TEST(StoppedNotice, SaysWhyTheProcessEndedAndWhichPage) {
  // The notice shortens this to "live.html", while the log line must hold it unchanged, "%20"
  // included.
  const std::string url = "file:///opt/client%20app/www5/live.html";
  const struct {
    PageEnd end;
    const char* why;
  } cases[] = {
      {PageEnd::Crashed, "The web process that ran live.html crashed or was killed."},
      {PageEnd::OutOfMemory, "The web process that ran live.html used more memory than it may and was ended."},
      {PageEnd::EndedByProgram, "The web process that ran live.html was ended by the program."},
      {PageEnd::Unknown, "The web process that ran live.html ended."},
  };
  for (const auto& c : cases) {
    const StoppedNotice n = DescribeStop(c.end, url);
    EXPECT_EQ(n.why, c.why);
    EXPECT_EQ(n.heading, "The page stopped");
    // One line on the output, with the address in full for whoever reads the log.
    EXPECT_EQ(n.logLine.find('\n'), std::string::npos);
    EXPECT_NE(n.logLine.find(url), std::string::npos) << n.logLine;
  }
  // Without an address the sentence says "the page" in place of a name.
  EXPECT_EQ(DescribeStop(PageEnd::Crashed, "").why, "The web process that ran the page crashed or was killed.");
}

}  // namespace
