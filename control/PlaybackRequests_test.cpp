// The playback manager's readers of command arguments, through the rows'
// own schemas: pane lists, names, speeds and pane channels from whatever
// the page sends.
#include "control/PlaybackRequests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/CommandTable.h"
#include "testing/JsonTestSupport.h"

namespace {

// Index 3 is the last one accepted and 4 the first refused.
constexpr int kPanes = 4;
using Ints = std::optional<std::vector<int>>;
// Not equal to an empty vector, which is the valid answer for an absent list.
const Ints kRefused = std::nullopt;

// The arguments of `data` read by the schema of row 75/`subType`.
struct RowArgs {
  // The result of FindCommand is dereferenced unchecked, so subType must have a row under 75. args
  // needs this->data, the parsed member, because the plain name means the string parameter here.
  RowArgs(int subType, const std::string& data)
      : data(Parse(data)), args(FindCommand(75, subType)->args, subType, this->data) {}
  // Must stay declared before args: members are initialised in declaration order, and args is
  // built from this one.
  Json::Value data;
  CommandArgs args;
};

// Accepted lists keep their order and duplicates, as 3, 0, 3 shows. The cut comes before the range
// check, so -0.5 becomes 0 and passes. 4294967296 has 32 low bits of 0, so it would pass as pane 0
// if it were narrowed before the check.
TEST(PlaybackRequests, PaneListsNameExistingPanesOrNothing) {
  const struct {
    const char* data;
    Ints panes;
  } cases[] = {
      {R"({})", std::vector<int>{}},
      {R"({"chnArr":null})", std::vector<int>{}},
      {R"({"chnArr":[3,0,3]})", std::vector<int>{3, 0, 3}},
      // Reals are cut toward zero, as the manager always read them.
      {R"({"chnArr":[1.9,-0.5]})", std::vector<int>{1, 0}},
      {R"({"chnArr":[4]})", kRefused},
      {R"({"chnArr":[-1]})", kRefused},
      {R"({"chnArr":[0,"1"]})", kRefused},
      {R"({"chnArr":[true]})", kRefused},
      {R"({"chnArr":[null]})", kRefused},
      {R"({"chnArr":[[0]]})", kRefused},
      {R"({"chnArr":[4294967296]})", kRefused},
      {R"({"chnArr":[1e300]})", kRefused},
      {R"({"chnArr":7})", kRefused},
      {R"({"chnArr":"0"})", kRefused},
      {R"({"chnArr":{"0":1}})", kRefused},
  };
  for (const auto& c : cases) {
    RowArgs row(77, c.data);
    EXPECT_EQ(ReadPlaybackPanes(row.args, "chnArr", kPanes), c.panes) << c.data;
  }
  RowArgs none(77, R"({"chnArr":[0]})");
  EXPECT_EQ(ReadPlaybackPanes(none.args, "chnArr", 0), kRefused) << "no panes: no index names one";
}

TEST(PlaybackRequests, NamesGoWithTheListedPanes) {
  // 5 and null become empty strings instead of being dropped, so "Yard" stays at index 3. Four
  // names for two panes are all kept.
  RowArgs named(9, R"({"chArr":[2,1],"chnNameArr":["Gate",5,null,"Yard"]})");
  std::optional<PaneNames> list = ReadPaneNames(named.args, kPanes);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->panes, (std::vector<int>{2, 1}));
  EXPECT_EQ(list->names, (std::vector<std::string>{"Gate", "", "", "Yard"}))
      << "an entry that is no text names nothing";

  RowArgs text(10, R"({"Record":true,"chArr":[0],"chnNameArr":"Gate"})");
  list = ReadPaneNames(text.args, kPanes);
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->names.empty()) << "names only from an array";

  // Pane 9 refuses the whole request, although pane 0 and both names are readable.
  RowArgs bad(10, R"({"Record":true,"chArr":[0,9],"chnNameArr":["a","b"]})");
  EXPECT_FALSE(ReadPaneNames(bad.args, kPanes));
}

TEST(PlaybackRequests, PlayModesAndWindowChannels) {
  const struct {
    const char* data;
    Ints modes;
  } modes[] = {
      {R"({})", std::vector<int>{}},          {R"({"modeArr":[17,2.5,4294967295]})", std::vector<int>{17, 2, -1}},
      {R"({"modeArr":[17,"18"]})", kRefused}, {R"({"modeArr":[1e300]})", kRefused},
      {R"({"modeArr":17})", kRefused},
  };
  for (const auto& c : modes) {
    RowArgs row(81, c.data);
    EXPECT_EQ(ReadPlayModes(row.args), c.modes) << c.data;
  }

  // Channels are read as unsigned, 0 for what is none.
  const struct {
    const char* data;
    // The entry -1 is negative and reads as 0, but 4294967295 fits in 32 unsigned bits and turns
    // into -1 when stored as int.
    std::vector<int> channels;
  } channels[] = {
      {R"({"chnArr":[5,"x",-1,2.7,4294967295,null]})", {5, 0, 0, 2, -1, 0}},
      {R"({"chnArr":{"0":5}})", {}},
      {R"({})", {}},
  };
  for (const auto& c : channels) {
    RowArgs row(118, c.data);
    EXPECT_EQ(ReadWindowChannels(row.args), c.channels) << c.data;
  }
}

}  // namespace
