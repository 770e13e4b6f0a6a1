// The time line's settings as the page gives them, and the bars its record
// segments make.
#include "video/TimelineConfig.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "testing/JsonTestSupport.h"

namespace {

// Both objects LoadTimelineConfig writes to, starting from their defaults, so a test can tell a
// key that was read from one that was ignored.
struct Loaded {
  TimelineConfig config;
  timeline::View view;
};

Loaded Load(const std::string& text, bool torva = false) {
  Loaded l;
  LoadTimelineConfig(Parse(text), torva, l.config, l.view);
  return l;
}

TEST(TimelineConfig, KeysAndTheirKinds) {
  const Loaded l = Load(R"({"wndBgColor":{"r":257,"g":-1,"b":2},"scaleColor":{"r":10},"borderColor":null,
      "rowNum":2,"DevType":6,"b24Hour":true,"curtimecolor":{"g":255},"blankRightWidth":40,
      "blankLeftWidth":100,"selColor":{"r":1,"g":2,"b":3}})");
  // 257 keeps its low byte, 1; the low byte of -1 is all ones, 255.
  EXPECT_EQ(l.config.background, RGB(1, 255, 2));  // components masked to 8 bits
  EXPECT_EQ(l.config.scale, RGB(10, 0, 0));        // missing components read 0
  EXPECT_EQ(l.config.border, 0u);                  // null: unchanged
  EXPECT_EQ(l.view.rowCount, 2);
  EXPECT_EQ(l.config.devType, 6);
  EXPECT_TRUE(l.config.b24Hour);
  // The default hover colour has red and blue in it, so this shows a colour being replaced whole,
  // not merged component by component.
  EXPECT_EQ(l.config.hover, RGB(0, 255, 0));
  EXPECT_EQ(l.view.blankRight, 40);
  EXPECT_EQ(l.view.blankLeft, 100);
  EXPECT_EQ(l.config.selection, RGB(1, 2, 3));

  // A key of the wrong kind counts as missing: the defaults stay.
  const Loaded wrong = Load(R"({"wndBgColor":"white","rowNum":"3","DevType":-6,"b24Hour":1,
      "blankLeftWidth":true,"dataTypeArr":5})");
  const TimelineConfig defaults;
  EXPECT_EQ(wrong.config.background, defaults.background);
  EXPECT_EQ(wrong.view.rowCount, 4);
  EXPECT_EQ(wrong.config.devType, 0);
  EXPECT_FALSE(wrong.config.b24Hour);
  EXPECT_EQ(wrong.view.blankLeft, 30);
  EXPECT_TRUE(wrong.config.types.empty());
}

// SetClientSize divides by the row count, so a 0 must not get into the view; a refused value
// leaves the default of 4.
TEST(TimelineConfig, RowCountZeroOrPastTheIntRangeIsRefused) {
  struct Case {
    // Text, so that values no int can hold reach the parser as written; 4294967296 is 2^32, whose
    // low 32 bits alone would read 0.
    const char* rowNum;
    int expected;
  } cases[] = {{"0", 4},          {"1", 1},          {"16", 16}, {"2147483647", 2147483647},
               {"2147483648", 4}, {"4294967296", 4}, {"-1", 4}};
  for (const Case& c : cases)
    EXPECT_EQ(Load(std::string(R"({"rowNum":)") + c.rowNum + "}").view.rowCount, c.expected) << c.rowNum;
}

TEST(TimelineConfig, ChannelCountOnlyForTorvaSingleDevices) {
  // Each case that expects 4 breaks exactly one condition: the count (12), the device type (5 or
  // 0) or the edition.
  struct Case {
    bool torva;
    int devType, chNum, expected;
  } cases[] = {{true, 6, 16, 16}, {true, 6, 8, 8},   {true, 6, 12, 4},
               {true, 5, 16, 4},  {false, 6, 16, 4}, {true, 0, 8, 4}};
  for (const Case& c : cases) {
    const std::string text =
        R"({"DevType":)" + std::to_string(c.devType) + R"(,"chNum":)" + std::to_string(c.chNum) + "}";
    EXPECT_EQ(Load(text, c.torva).config.chNum, c.expected) << text << " torva " << c.torva;
  }
}

TEST(TimelineConfig, TypesAndColoursAppendInOrder) {
  Loaded l = Load(R"({"dataTypeArr":[1,"x",4],"dataTypeColorArr":[{"r":255},{"g":255,"b":300}]})");
  ASSERT_EQ(l.config.types.size(), 3u);
  EXPECT_EQ(l.config.types[0], 1);
  EXPECT_EQ(l.config.types[1], TimelineConfig::kNoType);  // keeps its place
  EXPECT_EQ(l.config.types[2], 4);
  ASSERT_EQ(l.config.typeColors.size(), 2u);
  EXPECT_EQ(l.config.typeColors[1], RGB(0, 255, 44));
  LoadTimelineConfig(Parse(R"({"dataTypeArr":[8]})"), false, l.config, l.view);
  EXPECT_EQ(l.config.types.back(), 8);  // appended
}

TEST(TimelineConfig, BarsByTypeRowAndChannel) {
  Loaded l = Load(R"({"dataTypeArr":[2,1,4],"dataTypeColorArr":[{"g":255},{"r":255}]})");
  // Has to follow the load, which may change the blanks and the row count this geometry is built
  // from. Here two hours take 60 pixels, and rows are 30 high from y 20 down.
  timeline::SetClientSize(l.view, 780, 150);
  const RecordSegments segments = ReadRecordSegments(Parse(R"({
      "1":[{"chn":0,"Chn":5,"Begin":{"Hour":6},"End":{"Hour":12}},
           {"chn":3,"Chn":7,"Begin":{"Hour":23,"Minute":30},"End":{"Hour":24}}],
      "2":[{"chn":1,"Chn":7,"Begin":{"Hour":12},"End":{"Hour":13,"Minute":30,"Second":"x"}}],
      "4":[{"chn":2,"Begin":{"Hour":1},"End":{"Hour":2}}],
      "8":"not a list"})"));
  // Type 4 has no colour: not drawn. Type 2 comes first in the list.
  auto bars = RecordBars(l.view, l.config, segments, false, 0);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0].color, RGB(0, 255, 0));
  // 12:00 is six ticks of 60 pixels past the left blank of 30; the hour and a half to 13:30 adds
  // 45.
  EXPECT_EQ(bars[0].rect.left, 390);
  EXPECT_EQ(bars[0].rect.right, 435);  // 13:30, the bad second read as 0
  EXPECT_EQ(bars[0].rect.top, 50);
  EXPECT_EQ(bars[0].rect.bottom, 80);
  EXPECT_EQ(bars[1].color, RGB(255, 0, 0));
  EXPECT_EQ(bars[1].rect.left, 210);
  // Row 3 starts at 20 + 3 * 30, and 24:00 falls on the drawing area's end, 30 + 720.
  EXPECT_EQ(bars[2].rect.top, 110);
  EXPECT_EQ(bars[2].rect.right, 750);

  // Single-row mode: only the selected channel's segments, on the one row.
  l.view.rowCount = 1;
  // The row height still stems from four rows until it is worked out again: (150 - 20 - 10) / 1 =
  // 120, hence bars from 20 to 140.
  timeline::SetClientSize(l.view, 780, 150);
  // The 7 is matched against "Chn"; the rows the two segments name in "chn", 1 and 3, play no
  // part.
  bars = RecordBars(l.view, l.config, segments, true, 7);
  ASSERT_EQ(bars.size(), 2u);
  for (const RecordBar& b : bars) {
    EXPECT_EQ(b.rect.top, 20);
    EXPECT_EQ(b.rect.bottom, 140);
  }
  EXPECT_TRUE(RecordBars(l.view, l.config, segments, true, 6).empty());
  EXPECT_TRUE(ReadRecordSegments(Parse("[1,2]")).empty());
}

TEST(TimelineConfig, RecordDataKeepsSegmentsOfTypesWrittenInDecimal) {
  // Keys sort as the JSON library lists them; a key no type is written as
  // ("01", "x", past 32 bits, negative) and a value that is no list give none.
  const RecordSegments segments = ReadRecordSegments(Parse(R"({
      "16":[{"chn":2,"Chn":"x","Begin":{"Hour":1,"Minute":30},"End":{"Hour":3,"Second":-1}},{"chn":1},7],
      "4294967295":[{"Begin":{"Hour":25}}],
      "01":[{"chn":1}],"x":[{"chn":1}],"4294967296":[{"chn":1}],"-1":[{"chn":1}],"2":{"chn":1}})"));
  // In the order type, row, channel, begin, end. The bare 7 in the list still yields a segment of
  // zeros, and 25 hours stay 90000 seconds, not cut to the day.
  const RecordSegments expected = {
      {16, 2, 0, 5400, 10800}, {16, 1, 0, 0, 0}, {16, 0, 0, 0, 0}, {4294967295u, 0, 0, 90000, 0}};
  EXPECT_EQ(segments, expected);
}

}  // namespace
