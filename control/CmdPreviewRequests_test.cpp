// The grid's requests read each command's arguments as the grid has always
// read them, at the edges of every kind: exact device ids, pane lists whose
// elements are no indexes, a switch that is a number in one command and a
// boolean in the next.
#include "control/CmdPreviewRequests.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "control/CommandTable.h"

namespace {

Json::Value DataOf(const std::string& text) {
  Json::Value v;
  EXPECT_TRUE(JsonParse(text, v)) << text;
  return v;
}

// Reads `data` through the schema of the row serving main/sub.
template <class Read>
auto ReadRow(int main, int sub, const Json::Value& data, Read read) {
  // The lookup uses the real command table, so the cases below pin the row's schema together with
  // the reader: the same data can read differently under another row.
  const CommandEntry* row = FindCommand(main, sub);
  EXPECT_NE(row, nullptr);
  CommandArgs args(row->args, sub, data);
  // Arguments that are missing or of the wrong kind must not refuse the command; they have to get
  // as far as the reader, which decides what they mean.
  EXPECT_FALSE(args.Refused());
  return read(args);
}

TEST(CmdPreviewRequests, DeviceIdIsAnIndexAndListsKeepWhatThePageSent) {
  struct Case {
    const char* data;
    std::optional<unsigned> id;
  } cases[] = {
      {R"({"ID":7})", 7u},
      {R"({"ID":7.9})", 7u},
      {R"({"ID":4294967295})", 4294967295u},
      {R"({"ID":4294967295.5})", std::nullopt},
      {R"({"ID":-1})", std::nullopt},
      {R"({"ID":"7"})", std::nullopt},
      {R"({"ID":true})", std::nullopt},
  };
  // 7.9 is cut to 7 and 4294967295 is the last value accepted; half a step above it there is no
  // id. Text and booleans are not converted.
  for (const Case& c : cases) EXPECT_EQ(ReadRow(5, 6, DataOf(c.data), ReadOpenLive).deviceId, c.id) << c.data;

  const Json::Value data = DataOf(R"({"ID":1,"chnArr":[1.9,-1,"2",4294967295,2147483648,null]})");
  const OpenLiveRequest open = ReadRow(5, 6, data, ReadOpenLive);
  ASSERT_TRUE(open.panes);
  std::vector<int> indexes;
  for (const ListedPane& p : *open.panes) indexes.push_back(p.index);
  // Six elements go in and six indexes come out. 4294967295 and 2147483648 are valid 32-bit
  // numbers but do not fit an int, so they end as -1 like the negative, the text and the null.
  EXPECT_EQ(indexes, (std::vector<int>{1, -1, -1, -1, -1, -1}));
  EXPECT_EQ((*open.panes)[2].sent, Json::Value("2")) << "the answer repeats it";
  EXPECT_FALSE(ReadRow(5, 6, DataOf(R"({"ID":1,"chnArr":{"0":0}})"), ReadOpenLive).panes) << "no list";
  EXPECT_TRUE(ReadRow(5, 7, DataOf(R"({"chnArr":"0"})"), ReadClosedPanes).empty());
}

TEST(CmdPreviewRequests, DisplaysReadTheirSwitchAsTheirCommandDoes) {
  struct Case {
    int main;
    const char* data;
    bool complete;
    std::optional<std::vector<int>> panes;
    int flag;
  } cases[] = {
      {44, R"({"Flag":1,"Interval":500})", true, std::vector<int>{0}, 1},  // no list: pane 0
      {44, R"({"chnArr":[2,"x"],"Flag":4294967295,"Interval":1})", true, std::vector<int>{2, -1}, -1},
      {44, R"({"chnArr":"x","Flag":true,"Interval":1})", true, std::nullopt, 0},
      {123, R"({"chnArr":[],"Flag":-2.5})", false, std::vector<int>{}, -2},
      {133, R"({"Flag":1,"Interval":1})", true, std::vector<int>{0}, 0},  // a boolean only
      {133, R"({"Flag":true,"Interval":1})", true, std::vector<int>{0}, 1},
  };
  for (const Case& c : cases) {
    const DisplayRequest r = ReadRow(c.main, 134, DataOf(c.data), ReadDisplay);
    EXPECT_EQ(r.complete, c.complete) << c.data;
    // Compares the optional itself, so "x" (no value), [] (an empty list) and a missing key (pane
    // 0) stay three different results.
    EXPECT_EQ(r.panes, c.panes) << c.data;
    // Under 44 the flag is a number: 4294967295 wraps to -1 and true reads as 0. Under 123, -2.5
    // is cut towards zero to -2. Under 133 the number 1 reads as 0.
    EXPECT_EQ(r.flag, c.flag) << c.data;
  }
}

TEST(CmdPreviewRequests, SwitchesAndListsAtTheirEdges) {
  // The menu offers a stream for exactly the whole number 1.
  const ContextMenuRequest menu = ReadRow(
      5, 50005, DataOf(R"({"Channel":0,"Mainstream":1.0,"Substream":1.5,"Mobilestream":true})"), ReadContextMenu);
  EXPECT_EQ(menu.pane, 0u);
  // 1.0 was sent: a number written with a fraction of zero still counts as whole.
  EXPECT_TRUE(menu.mainstream);
  EXPECT_FALSE(menu.substream);
  EXPECT_FALSE(menu.mobilestream);

  EXPECT_FALSE(ReadRow(5, 135, DataOf(R"({"Flag":1})"), ReadMousePtz).has_value()) << "no Index";
  // "Index" only has to be present, so the text "x" does; the large flag is non-zero and therefore
  // on.
  EXPECT_EQ(ReadRow(5, 135, DataOf(R"({"Index":"x","Flag":4294967295})"), ReadMousePtz), true);
  EXPECT_EQ(ReadRow(5, 135, DataOf(R"({"Index":0,"Flag":"1"})"), ReadMousePtz), false);

  const PreviewRightsRequest rights =
      ReadRow(5, 762, DataOf(R"({"curCovert":"x","curPreRight":[7,-1]})"), ReadPreviewRights);
  EXPECT_EQ(rights.covert, std::vector<std::uint32_t>{}) << "sent but no list: no bits";
  EXPECT_EQ(rights.granted, (std::vector<std::uint32_t>{7, 0}));
  EXPECT_FALSE(ReadRow(5, 762, DataOf(R"({"curPreRight":[1]})"), ReadPreviewRights).covert);

  const InfoOverlayRequest overlay =
      ReadRow(610, 213, DataOf(R"({"Channel":1,"bshow":true,"r":300,"g":-1,"b":"9"})"), ReadInfoOverlay);
  EXPECT_TRUE(overlay.complete);
  // 300 - 256 = 44, the low byte.
  EXPECT_EQ(overlay.red, 44);
  // -1 is read as 0 before the narrowing; a plain wrap would have given 255.
  EXPECT_EQ(overlay.green, 0);
  EXPECT_EQ(overlay.blue, 0);
  EXPECT_FALSE(ReadRow(610, 213, DataOf(R"({"Channel":1,"bshow":true,"r":1,"g":1})"), ReadInfoOverlay).complete);

  const LocalRecordRequest record =
      ReadRow(5, 10, DataOf(R"({"Record":1,"chArr":[0],"chnNameArr":["Gate",2],"devFlag":false})"), ReadLocalRecord);
  EXPECT_FALSE(record.record) << "a boolean only";
  // The 2 is no text, yet it keeps its place as an empty name, so later names would not shift.
  EXPECT_EQ(record.names, (std::vector<std::string>{"Gate", ""}));
  EXPECT_TRUE(record.privateHeader) << "any value sent";

  EXPECT_FALSE(ReadRow(5, 58, DataOf(R"({"ShowMode":2.5})"), ReadShowMode).has_value());
  EXPECT_EQ(ReadRow(5, 58, DataOf(R"({"ShowMode":99})"), ReadShowMode), 15) << "past the table";
}

}  // namespace
