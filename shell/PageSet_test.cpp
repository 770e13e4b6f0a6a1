/*
 * Checks InPageSet and PageName against tables of addresses, and prints the address of a row that
 * fails.
 */
#include "shell/PageSet.h"

#include <gtest/gtest.h>

namespace {

struct TrustCase {
  const char* url;
  bool own;
};

TEST(PageSet, OnlyTheSetsBesideTheProgramAreItsOwn) {
  // A plain host path with a real blank in it: the "%20" of an address matches it only after
  // decoding, and the folder itself is never decoded.
  const std::string folder = "/opt/client app/";
  // The escaped rows depend on the order of the steps: "www5%2f..%2fcfg/x.html" decodes to
  // "www5/../cfg/x.html", which normalizes to "cfg/x.html", outside the sets. The "client%20appx"
  // row has a folder name that merely begins like the right one.
  const TrustCase cases[] = {
      {"file:///opt/client app/www5/login.html", true},
      {"file:///opt/client%20app/www5/login.html", true},  // as the browser writes it
      {"file:///opt/client%20app/www4/live.html?panes=16#top", true},
      {"file:///opt/client%20app/www/sub/page.html", true},
      {"FILE://localhost/opt/client%20app/www5/login.html", true},
      {"file:///opt/client%20app/www5/./x/../login.html", true},
      {"file:///opt/client%20app/www6/login.html", false},         // not a set
      {"file:///opt/client%20app/www5", false},                    // the folder itself
      {"file:///opt/client%20app/login.html", false},              // beside the sets
      {"file:///opt/client%20app/www5/../cfg/x.html", false},      // out through ".."
      {"file:///opt/client%20app/www5/%2e%2e/cfg/x.html", false},  // the same, escaped
      {"file:///opt/client%20app/www5%2f..%2fcfg/x.html", false},
      {"file:///opt/client%20app/www5/a%00.html", false},  // NUL
      {"file:///opt/client%20app/www5/a%zz.html", false},  // bad escape
      {"file:///tmp/www5/login.html", false},              // another folder
      {"file:///opt/client%20appx/www5/login.html", false},
      {"file://evil/opt/client%20app/www5/login.html", false},  // a host
      {"file://localhost.evil/opt/client%20app/www5/login.html", false},
      {"http://127.0.0.1:8765/opt/client%20app/www5/login.html", false},
      {"about:blank", false},
      {"data:text/html,<object>", false},
      {"", false},
  };
  for (const TrustCase& c : cases) EXPECT_EQ(InPageSet(folder, c.url), c.own) << c.url;
  // An empty folder has to be refused up front: as an empty base it would make "/www5/login.html"
  // match the set "www5".
  EXPECT_FALSE(InPageSet("", "file:///www5/login.html")) << "no folder known";
}

// A query belongs to the name and a fragment does not. One bad escape leaves the whole name
// undecoded, valid escapes included.
TEST(PageSet, NamesThePageAsAPersonReadsIt) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"file:///opt/app/www5/records.html?day=2024-03-01", "records.html?day=2024-03-01"},
      {"file:///opt/app/www5/live.html#top", "live.html"},
      {"file:///opt/my%20app/www5/my%20page.html", "my page.html"},
      {"file:///opt/app/www5/a%zz%00.html", "a%zz%00.html"},  // bad and NUL escapes stay as written
      {"file:///opt/app/www5/", "file:///opt/app/www5/"},     // no file name: the address
      {"about:blank", "about:blank"},
  };
  for (const auto& c : cases) EXPECT_EQ(PageName(c.url), c.name) << c.url;
}

}  // namespace
