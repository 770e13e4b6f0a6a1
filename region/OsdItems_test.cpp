// The on-screen-display editor without windows: the load table, the answer,
// the layout and write-back, the date and time, pushing and dragging.
#include "region/OsdItems.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "region/OsdDateTime.h"
#include "testing/JsonTestSupport.h"

namespace {

// The values sent differ from the defaults, so a key that is not taken, or lands in the wrong
// field, shows up below.
TEST(OsdSettings, LoadTakesThePagesKeysAsSpelt) {
  OsdSettings s;
  LoadOsdSettings(Parse(R"({"ChnName":"Gate","ChnNamePos_X":10,"ChnNamePos_Y":20,
      "DateTimePos_X":30,"DateTimePos_Y":40,"ShowName":false,"ShowTime":false,"DateMode":2,"TimeMode":1,
      "TimeStr":["AM","PM","XX"],"ChnName2Enable":true,"ChnNamePosX2":50,"ChnNamePosY2":60,
      "ShowChnNameFlag2":true,"ChnName2":"Yard","DorpDown":false,"Overlap":false,
      "ShowMulitRowOsdFlag":true,"MulitRowOsdPosX":70,"MulitRowOsdPosY":80,
      "MulitRowOsdContent":["r0","r1"],"MulitRowOsdContent2":["r11"],"TypeAlignment":2,
      "ColorArr":[[1,2,3],[256,255,-1],[0,255],[9]],"MulitRowNum":3,"WaterMark":true,
      "WaterMaskPosX":90,"WaterMaskPosY":100,"watermarkString":"wm"})"),
                  s);
  EXPECT_EQ(s.chnName, u"Gate");
  EXPECT_EQ(s.chnNamePos, (OsdPos{10, 20}));
  EXPECT_EQ(s.dateTimePos, (OsdPos{30, 40}));
  EXPECT_FALSE(s.showName);
  EXPECT_FALSE(s.showTime);
  EXPECT_EQ(s.dateMode, 2);
  EXPECT_EQ(s.timeMode, 1);
  EXPECT_EQ(s.timeStr[0], u"AM");
  EXPECT_EQ(s.timeStr[1], u"PM");
  EXPECT_TRUE(s.chnName2Enable);
  EXPECT_EQ(s.chnName2Pos, (OsdPos{50, 60}));
  EXPECT_TRUE(s.showChnName2);
  EXPECT_EQ(s.chnName2, u"Yard");
  EXPECT_FALSE(s.dropDown);
  EXPECT_FALSE(s.overlap);
  EXPECT_TRUE(s.showMultiRow);
  EXPECT_EQ(s.multiRowPos, (OsdPos{70, 80}));
  EXPECT_EQ(s.rows[0], u"r0");
  EXPECT_EQ(s.rows[1], u"r1");
  // The first array has two elements for eleven rows; the rows it does not fill become empty.
  EXPECT_EQ(s.rows[2], u"");
  // The second array starts at row 11, whatever the length of the first.
  EXPECT_EQ(s.rows[11], u"r11");
  EXPECT_EQ(s.alignment, 2);
  EXPECT_EQ(s.colors[0], RGB(1, 2, 3));
  EXPECT_EQ(s.colors[1], RGB(0, 255, 0)) << "256 is cut to 0; a negative part counts as 0";
  // This colour came with two parts and the next with one; each missing part reads as 0.
  EXPECT_EQ(s.colors[2], RGB(0, 255, 0));
  EXPECT_EQ(s.colors[3], RGB(9, 0, 0));
  EXPECT_EQ(s.rowCount, 3);
  EXPECT_TRUE(s.showWatermark);
  EXPECT_EQ(s.watermarkPos, (OsdPos{90, 100}));
  EXPECT_EQ(s.watermark, u"wm");
  EXPECT_FALSE(s.nameListLoaded);

  // Keys spelt the usual way are not the page's keys.
  OsdSettings t;
  LoadOsdSettings(Parse(R"({"DropDown":false,"MultiRowOsdPosX":5,"WaterMarkPosX":5})"), t);
  EXPECT_TRUE(t.dropDown);
  EXPECT_EQ(t.multiRowPos.x, 0);
  EXPECT_EQ(t.watermarkPos.x, 0);
}

TEST(OsdSettings, AbsentKeysKeepTheirValuesButTheTwoSwitches) {
  OsdSettings s;
  LoadOsdSettings(Parse(R"({"ShowName":false,"ShowTime":false,"ChnName":"A","DateMode":1})"), s);
  // Three ways for a key to leave its field alone: null, a value of the wrong kind, and a number
  // below zero.
  LoadOsdSettings(Parse(R"({"ChnName":null,"DateMode":"x","ChnNamePos_X":-3})"), s);
  EXPECT_TRUE(s.showName) << "a load without ShowName turns item 1 on again";
  EXPECT_TRUE(s.showTime);
  EXPECT_EQ(s.chnName, u"A");
  EXPECT_EQ(s.dateMode, 1) << "a wrong kind counts as absent";
  EXPECT_EQ(s.chnNamePos.x, 0);
}

// Unlike the rectangle editors' coordinates, positions are not cut at 2^24:
// the page saves what the editor reads back, so a cut would change a
// position the device stores and nobody moved.
TEST(OsdSettings, PositionsAreKeptWholeUpToTheIntRange) {
  OsdSettings s;
  LoadOsdSettings(Parse(R"({"MulitRowOsdPosX":2000000000,"MulitRowOsdPosY":7})"), s);
  // 2147483647 is the largest int and is taken. 2147483648 is one more and is refused, so the 7 of
  // the first load stays, as does the x this load does not mention.
  LoadOsdSettings(Parse(R"({"ChnNamePos_X":2147483647,"MulitRowOsdPosY":2147483648})"), s);
  const Json::Value answer = OsdPositionsJson(s);
  EXPECT_EQ(answer["MulitRowOsdPosX"].asInt(), 2000000000);
  EXPECT_EQ(answer["ChnNamePos_X"].asInt(), 2147483647);
  EXPECT_EQ(answer["MulitRowOsdPosY"].asInt(), 7) << "past the int range counts as absent";
}

// The new name replaces the old one only when the flag is the number 165 and the name itself is
// present. The same digits sent as text do not count.
TEST(OsdSettings, NewNameOnlyWithFlag165) {
  const struct {
    const char* json;
    const char16_t* name;
  } cases[] = {
      {R"({"ChnName":"Old","NewNameFlag":165,"NewChName":"New"})", u"New"},
      {R"({"ChnName":"Old","NewNameFlag":164,"NewChName":"New"})", u"Old"},
      {R"({"ChnName":"Old","NewNameFlag":165})", u"Old"},
      {R"({"ChnName":"Old","NewNameFlag":"165","NewChName":"New"})", u"Old"},
  };
  for (const auto& c : cases) {
    // Fresh settings for each case, because a load keeps what it is not given and a name would
    // carry over into the next case.
    OsdSettings s;
    LoadOsdSettings(Parse(c.json), s);
    EXPECT_EQ(s.chnName, c.name) << c.json;
  }
}

TEST(OsdSettings, NameListKeepsTenEntriesAndAnswersTheirPositions) {
  Json::Value data;
  for (int i = 0; i < 12; ++i) {
    Json::Value e;
    // Even entries are shown and odd ones hidden, so entry 3, the selected one, is hidden.
    // Selection does not depend on being shown.
    e["show"] = i % 2 == 0;
    e["text"] = "n" + std::to_string(i);
    e["pos"]["x"] = i * 10;
    e["pos"]["y"] = i;
    data["osd_nameArr"].append(e);
  }
  // The stated length goes past the ten entries there is room for; it is cut to 10 and the last
  // two elements are dropped.
  data["osd_nameArrLen"] = 12;
  data["osd_nameArrSel"] = 3;
  OsdSettings s;
  LoadOsdSettings(data, s);
  EXPECT_TRUE(s.nameListLoaded);
  EXPECT_EQ(s.entryCount, 10);
  EXPECT_EQ(s.entries[9].text, u"n9");
  EXPECT_EQ(s.entries[3].pos, (OsdPos{30, 3}));
  EXPECT_FALSE(s.entries[3].shown);
  ASSERT_NE(s.Selected(), nullptr);
  Json::Value answer = OsdPositionsJson(s);
  ASSERT_EQ(answer["osd_nameArr"].size(), 10u);
  // Entry 9 was sent at x = 9 * 10 and y = 9. Its text and switch are not part of the answer.
  EXPECT_EQ(JsonWrite(answer["osd_nameArr"][9]), "{\"pos\":{\"x\":90,\"y\":9}}\n");

  // Without a length, the list is loaded but empty; it stays loaded.
  OsdSettings t;
  LoadOsdSettings(Parse(R"({"osd_nameArr":[{"text":"a"}],"osd_nameArrSel":0})"), t);
  EXPECT_TRUE(t.nameListLoaded);
  EXPECT_EQ(t.entryCount, 0);
  EXPECT_EQ(t.Selected(), nullptr);
  LoadOsdSettings(Parse("{}"), t);
  EXPECT_TRUE(t.nameListLoaded);
  // A short list: the missing elements read as empty entries.
  LoadOsdSettings(Parse(R"({"osd_nameArr":[{"text":"a","show":true}],"osd_nameArrLen":2})"), t);
  // The stated length of 2 decides the count, not the single element in the array.
  EXPECT_EQ(t.entryCount, 2);
  EXPECT_EQ(t.entries[1].text, u"");
  EXPECT_FALSE(t.entries[1].shown);
}

TEST(OsdSettings, AnswerHoldsOnlyThePositions) {
  OsdSettings s;
  // Json::Value keeps object members sorted by name, and X sorts before the underscore, which is
  // why ChnNamePosX2 precedes ChnNamePos_X. No name list was loaded, so the answer has no
  // osd_nameArr at all.
  EXPECT_EQ(JsonWrite(OsdPositionsJson(s)),
            "{\"ChnNamePosX2\":0,\"ChnNamePosY2\":0,\"ChnNamePos_X\":0,\"ChnNamePos_Y\":0,\"DateTimePos_X\":0,"
            "\"DateTimePos_Y\":0,\"MulitRowOsdPosX\":0,\"MulitRowOsdPosY\":0,\"WaterMaskPosX\":0,"
            "\"WaterMaskPosY\":0}\n");
}

TEST(OsdDateTime, ModesOfThePicturesTime) {
  // The times are microseconds since 1970, all on the same day: five past one in the afternoon,
  // noon, and half past midnight.
  const std::array<std::u16string, 2> suffix{u"AM", u"PM"};
  const std::uint64_t at130509 = 1710507909ULL * 1000000;  // 2024-03-15 13:05:09 UTC
  const std::uint64_t at120000 = 1710504000ULL * 1000000;
  const std::uint64_t at003000 = 1710462600ULL * 1000000;
  // Time mode 1 counts hours from 0 to 11, so noon reads 00:00:00 with the second suffix and 13
  // becomes 01. Time mode 2 leaves out the time. Date mode 3 leaves out the date but keeps the
  // space before the time. Seconds round to the nearest: 499999 microseconds more stay at 09,
  // 500000 give 10. A time of 0 gives no text.
  const struct {
    std::uint64_t us;
    int date, time;
    const char16_t* text;
  } cases[] = {
      {at130509, 0, 0, u"03/15/2024 13:05:09"},
      {at130509, 1, 0, u"2024-03-15 13:05:09"},
      {at130509, 2, 0, u"15/03/2024 13:05:09"},
      {at130509, 0, 1, u"03/15/2024 01:05:09  PM"},
      {at130509, 1, 1, u"2024-03-15 01:05:09  PM"},
      {at130509, 2, 1, u"15/03/2024 01:05:09  PM"},
      {at130509, 3, 0, u" 13:05:09"},
      {at130509, 0, 2, u"03/15/2024"},
      {at130509, 3, 2, u""},
      {at120000, 1, 1, u"2024-03-15 00:00:00  PM"},
      {at003000, 1, 1, u"2024-03-15 00:30:00  AM"},
      {at130509 + 499999, 1, 0, u"2024-03-15 13:05:09"},
      {at130509 + 500000, 1, 0, u"2024-03-15 13:05:10"},
      {0, 1, 0, u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OsdDateTimeText(c.us, c.date, c.time, suffix), c.text) << c.us << " " << c.date << " " << c.time;
  // This is some 584,000 years after 1970. Half a second added to it for rounding would pass the
  // 64-bit range, so the top end needs a case of its own.
  EXPECT_EQ(OsdDateTimeText(~0ULL, 1, 0, suffix).empty(), false) << "the largest time still has a calendar date";
}

TEST(OsdGeometry, LayoutRoundsByTenthsAndWritesTheSamePositionBack) {
  // Position 100 of 704 falls at 142.05 on a client 1000 wide and at 142.6 on one 1004 wide, hence
  // 142 and 143. At 704 the scale is one to one.
  const struct {
    int cw, x;
    int left;
  } cases[] = {{1000, 100, 142}, {1004, 100, 143}, {704, 100, 100}, {1000, 0, 0}};
  for (const auto& c : cases) {
    OsdSpace s{c.cw, 576, 704, 576};
    RECT box = OsdLayoutBox(s, {c.x, 0}, 30, 16);
    EXPECT_EQ(box.left, c.left) << c.cw;
    EXPECT_EQ(box.right, c.left + 30);
  }
  // A frame's write-back gives the loaded position again (on a client
  // smaller than the reference picture positions step by more than one).
  for (int cw : {704, 1000, 1004, 1920}) {
    for (int x : {0, 1, 13, 100, 351, 650}) {
      // The height follows the picture's shape, 818 for a width of 1000. Neither direction is then
      // smaller than the reference, so no two positions share a pixel.
      OsdSpace s{cw, cw * 576 / 704, 704, 576};
      RECT box = OsdLayoutBox(s, {x, x / 2}, 30, 16);
      EXPECT_EQ(OsdPositionOf(s, box), (OsdPos{x, x / 2})) << cw << " " << x;
    }
  }
  OsdSpace s{1000, 800, 704, 576};
  EXPECT_EQ(OsdFontHeight(s), 23);         // 22.7
  EXPECT_EQ(OsdDefaultSize(s, 5).cx, 28);  // 28.4
  EXPECT_EQ(OsdDefaultSize(s, 5).cy, 22);  // 22.2
  EXPECT_EQ(OsdDefaultSize(s, 1).cy, 18);  // 18.18
}

TEST(OsdGeometry, PushBoxOutOf) {
  const OsdSpace s{704, 576, 704, 576};
  const RECT o{300, 100, 400, 116};
  // A pushed box ends one pixel clear of the obstacle: from the left its right edge lands on 299,
  // from the right its left edge on 401, from above its bottom on 99. Edges that only touch are no
  // overlap, and neither is a box without width. A box lying wholly inside is reported as
  // overlapping but stays where it is.
  const struct {
    const char* name;
    RECT box;
    bool pushed;
    RECT after;
  } cases[] = {
      {"apart", {100, 100, 130, 116}, false, {100, 100, 130, 116}},
      {"touching on the left", {270, 100, 300, 116}, false, {270, 100, 300, 116}},
      {"from the left: pushed left", {290, 100, 320, 116}, true, {269, 100, 299, 116}},
      {"from the right: pushed right", {390, 100, 420, 116}, true, {401, 100, 431, 116}},
      {"inside: left alone", {320, 102, 350, 114}, true, {320, 102, 350, 114}},
      {"from above", {320, 90, 350, 106}, true, {320, 83, 350, 99}},
      {"empty box", {320, 100, 320, 116}, false, {320, 100, 320, 116}},
  };
  for (const auto& c : cases) {
    RECT b = c.box;
    EXPECT_EQ(PushBoxOutOf(s, o, b), c.pushed) << c.name;
    EXPECT_EQ(b, c.after) << c.name;
  }
  // No room on the left: the fallback to the right.
  RECT b{0, 100, 30, 116};
  // Pushed left, the box would end at 9 and start at -21, outside the client, so it goes to 61,
  // one past the obstacle's right edge.
  EXPECT_TRUE(PushBoxOutOf(s, RECT{10, 100, 60, 116}, b));
  EXPECT_EQ(b, (RECT{61, 100, 91, 116}));
  // No room on either side: the fallback stays inside the picture.
  RECT wide{0, 100, 200, 116};
  // On the left the box would start at -101 and on the right it would end at 801, past 704. Only
  // the bounds and the unchanged width are checked, not the exact place.
  EXPECT_TRUE(PushBoxOutOf(s, RECT{100, 100, 600, 116}, wide));
  EXPECT_GE(wide.left, 0);
  EXPECT_LE(wide.right, 704);
  EXPECT_EQ(RectWidth(wide), 200);
  RECT tall{300, 10, 330, 40};
  // The same in height: above, the box would start at -11, and below, it would end at 591, past
  // 576.
  EXPECT_TRUE(PushBoxOutOf(s, RECT{250, 20, 400, 560}, tall));
  EXPECT_GE(tall.top, 0);
  EXPECT_LE(tall.bottom, 576);
  EXPECT_EQ(RectHeight(tall), 30);
}

TEST(OsdGeometry, DragStepBounds) {
  const OsdSpace s{704, 576, 704, 576};
  const RECT box{100, 100, 130, 116};
  POINT last{110, 110};
  // Without drop down the cursor's y stops at 433.
  POINT to = OsdDragStep(s, box, false, false, {110, 575}, last);
  // 770/1024 of 576 is 433.1. The bounded point is stored in last, so the next step counts from
  // 433 and not from where the cursor really was.
  EXPECT_EQ(last.y, 433);
  EXPECT_EQ(to.y, 100 + 433 - 110);
  // Each step overwrites last with the point it used, so it is set back to the press point before
  // the next case.
  last = {110, 110};
  to = OsdDragStep(s, box, false, true, {110, 575}, last);
  // The cursor's way of 465 would put the top at 565; 576 less the box's height of 16 allows 560.
  EXPECT_EQ(to.y, 560) << "with drop down: the box's bottom at the picture's";
  last = {110, 110};
  to = OsdDragStep(s, box, false, true, {0, 0}, last);
  // Unbounded, both would be 100 - 110 = -10.
  EXPECT_EQ(to.x, 0);
  EXPECT_EQ(to.y, 0);
  last = {110, 110};
  to = OsdDragStep(s, box, false, true, {703, 110}, last);
  // 704 less the box's width of 30; the cursor alone would have led to 693.
  EXPECT_EQ(to.x, 674);
  last = {110, 110};
  // The box would go to 600 + 593 = 1193. With only the top left bounded, its width of 300 is not
  // subtracted and it stops at 704.
  to = OsdDragStep(s, RECT{600, 100, 900, 300}, true, true, {703, 110}, last);
  EXPECT_EQ(to.x, 704) << "the multi-row text keeps only its top left inside";
}

// Item 1 from the left into item 2 of the same top and height, overlap off.
TEST(OsdItems, DragIntoAnotherItemEndsBesideIt) {
  const OsdSpace s{704, 576, 704, 576};
  for (bool roomOnTheLeft : {true, false}) {
    COsdItems items;
    // ShowTime is left out and so comes back on, which makes item 2 an obstacle.
    items.Load(Parse(R"({"Overlap":false})"));
    items.LayOut(s);
    const int left2 = roomOnTheLeft ? 200 : 20;
    // Set by hand after the layout, which is no longer pending and will not overwrite them.
    items.boxes[0] = RECT{left2 - 40, 100, left2 - 10, 116};
    items.boxes[1] = RECT{left2, 100, left2 + 132, 116};
    items.Press({left2 - 30, 108});
    ASSERT_EQ(items.dragged, 1);
    // With room on the left the box goes from 160 to 185, and its right edge, 215, passes item 2's
    // left edge at 200. The step is allowed because the box was still clear when the overlap was
    // tested.
    items.Move(MK_LBUTTON, {left2 - 5, 108}, s);  // ends inside item 2
    EXPECT_EQ(items.boxes[0].left, left2 - 15);
    // Now the overlap is found first. The one pixel of this move is dropped and only the push
    // counts: right edge at 199, or, where the left would need -11, left edge at 153.
    items.Move(MK_LBUTTON, {left2 - 4, 108}, s);  // pushed out
    if (roomOnTheLeft) EXPECT_EQ(items.boxes[0].right, left2 - 1);
    else EXPECT_EQ(items.boxes[0].left, left2 + 132 + 1);
    EXPECT_EQ(RectWidth(items.boxes[0]), 30);
  }
}

TEST(OsdItems, MoveNeedsExactlyTheLeftButtonAPressAndThePressCondition) {
  const OsdSpace s{704, 576, 704, 576};
  COsdItems items;
  // Client and reference are the same size here, so the box starts at exactly 100, 100 and ends at
  // 130, 116.
  items.Load(Parse(R"({"ChnNamePos_X":100,"ChnNamePos_Y":100})"));
  items.LayOut(s);
  const RECT start = items.boxes[0];
  items.Move(MK_LBUTTON, {120, 120}, s);
  EXPECT_EQ(items.boxes[0], start) << "no press";
  items.Press({105, 105});
  ASSERT_EQ(items.dragged, 1);
  items.Move(MK_LBUTTON | MK_CONTROL, {125, 105}, s);
  EXPECT_EQ(items.boxes[0], start) << "Ctrl held";
  items.Move(MK_LBUTTON, {800, 105}, s);
  EXPECT_EQ(items.boxes[0], start) << "outside the client area";
  // The two refused moves left last at the press point, so this one counts the full 20 from 105 to
  // 125.
  items.Move(MK_LBUTTON, {125, 105}, s);
  EXPECT_EQ(items.boxes[0].left, 120);
  // The drag moved only the box. Placing it gives it the measured size, 120 + 40 = 160 on the
  // right, and writes the position that the settings still held as 100.
  items.Place(1, s, SIZE{40, 18});
  EXPECT_EQ(items.settings.chnNamePos, (OsdPos{120, 100}));
  EXPECT_EQ(items.boxes[0].right, 160);
  // The item is still marked as dragged, but Move asks for the press condition again at each step.
  items.settings.showName = false;
  items.Move(MK_LBUTTON, {135, 105}, s);
  EXPECT_EQ(items.boxes[0].left, 120) << "the item was switched off";
  // A press beside every item drags nothing.
  items.Press({600, 500});
  EXPECT_EQ(items.dragged, 0);
  EXPECT_EQ(items.last.x, -1);
}

TEST(OsdItems, DrawAndPressConditions) {
  COsdItems items;
  // The second name is drawn by one switch and pressed by another; with only the first on, it is
  // drawn empty and cannot be grabbed.
  items.Load(Parse(R"({"ChnName2Enable":true,"ShowChnNameFlag2":false,"WaterMark":true})"));
  EXPECT_TRUE(items.DrawCondition(3));
  EXPECT_FALSE(items.PressCondition(3));
  EXPECT_EQ(items.TextOf(3, u""), u"") << "drawn with no text";
  EXPECT_TRUE(items.DrawCondition(5));
  EXPECT_FALSE(items.DrawCondition(6));
  items.Load(Parse(R"({"osd_nameArr":[{"show":true,"text":"x"}],"osd_nameArrLen":1,"osd_nameArrSel":0})"));
  EXPECT_FALSE(items.DrawCondition(1)) << "the name list stands in for the name";
  EXPECT_TRUE(items.PressCondition(1));
  EXPECT_TRUE(items.DrawCondition(6));
  EXPECT_EQ(items.TextOf(6, u""), u"x");
  // The list of the load before stays, with one entry, so index 1 lies just past its end and item
  // 6 has neither drawing nor box.
  items.Load(Parse(R"({"osd_nameArrSel":1})"));
  EXPECT_FALSE(items.DrawCondition(6));
  EXPECT_EQ(items.Box(6), nullptr);
  // A row count of 3 stops before "d", and the empty second row still takes a line.
  items.Load(Parse(R"({"MulitRowNum":3,"MulitRowOsdContent":["a","","c","d"]})"));
  EXPECT_EQ(items.TextOf(4, u""), u"a\n\nc");
}

}  // namespace
