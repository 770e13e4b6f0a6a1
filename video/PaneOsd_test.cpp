// The pane's on-screen items: where letters and overlays go, as the calls
// the player receives.
#include "video/PaneOsd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
  int code;
  bool shown;
};

struct Case {
  const char* name;
  RECT client;
  int positionMode;
  std::vector<Step> before;  // calls whose output is not checked
  Step step;
  std::vector<std::string> calls;
};

// Makes one SetInfoOverlay call and returns what the sink received, as "set slot
// left,top,right,bottom text" or "remove slot". The same rectangle serves as client and surface,
// and picture is false, so items go to the sink and not to m_pictures.
std::vector<std::string> OsdCalls(PaneOsd& osd, const RECT& client, const Step& step,
                                  const OverlayFigures& figures = {}) {
  std::vector<std::string> calls;
  OsdSink sink{[&](int slot, const OsdItem& i) {
                 calls.push_back("set " + std::to_string(slot) + " " + std::to_string(i.left) + "," +
                                 std::to_string(i.top) + "," + std::to_string(i.right) + "," +
                                 std::to_string(i.bottom) + " " + i.text);
               },
               [&](int slot) { calls.push_back("remove " + std::to_string(slot)); }};
  osd.SetInfoOverlay(step.code, step.shown, 255, 0, 0, false, client, client, figures, sink);
  return calls;
}

// The expected calls cover the changed letter and the shown ones after it, in slot order; letters
// before it are not sent again. The wide PIR letter spans 30 to 30 + 50 = 80, and the mirrored H
// runs from 400 - 30 = 370 to 400 - 10 = 390.
TEST(PaneOsd, StatusLettersAreLaidOutInARow) {
  const RECT c{0, 0, 400, 300};  // the row's bottom: 300 - 300 / 15 = 280
  const RECT narrow{0, 0, 60, 300};
  const Case cases[] = {
      {"first letter", c, 0, {}, {213, true}, {"set 0 10,258,30,280 H"}},
      {"after a shown one", c, 0, {{213, true}}, {191, true}, {"set 3 30,258,50,280 M"}},
      {"between two pushes the later one on",
       c,
       0,
       {{213, true}, {191, true}},
       {212, true},
       {"set 1 30,258,50,280 R", "set 3 50,258,70,280 M"}},
      {"hiding pulls the rest back",
       c,
       0,
       {{213, true}, {212, true}, {191, true}},
       {213, false},
       {"remove 0", "set 1 10,258,30,280 R", "set 3 30,258,50,280 M"}},
      {"hiding what is not shown", c, 0, {{213, true}}, {212, false}, {}},
      {"the wide PIR letter", c, 0, {{213, true}}, {187, true}, {"set 11 30,258,80,280 PIR"}},
      {"mirrored from the right edge", c, 1, {}, {213, true}, {"set 0 370,258,390,280 H"}},
      {"past the edge wraps to the row above",
       narrow,
       0,
       {{213, true}, {212, true}},
       {192, true},
       {"set 2 10,233,30,255 I"}},
      {"an unknown code", c, 0, {{213, true}}, {999, true}, {}},
  };
  for (const Case& k : cases) {
    // Each case starts from a new PaneOsd, because the row depends on every earlier call; the
    // steps in `before` build that state and their calls are dropped.
    PaneOsd osd;
    osd.m_positionMode = k.positionMode;
    for (const Step& s : k.before) OsdCalls(osd, k.client, s);
    EXPECT_EQ(k.calls, OsdCalls(osd, k.client, k.step)) << k.name;
  }
}

// The figures are given in the order of OverlayFigures' fields, so {0, 704, 576} is a picture size
// and a fourth value a frame rate. Places count from the surface's edges: the bit rate starts at
// 400 - 100 = 300 and 300 - 22 = 278. Codec 5 has no name, so its call ends in a space.
TEST(PaneOsd, InformationOverlaysHaveFixedPlaces) {
  const RECT s{0, 0, 400, 300};
  struct Overlay {
    int code;
    OverlayFigures figures;
    bool anchor;
    std::string call;
  } cases[] = {
      {208, {1023}, false, "set 35 300,278,400,300 1023 bps"},
      {208, {2048}, false, "set 35 300,278,400,300 2.00 Kbps"},
      {171218, {0, 704, 576}, false, "set 34 300,0,400,22 704 x 576"},
      {171218, {0, 704, 576}, true, "set 34 100,278,400,300 704 x 576"},
      {180704, {0, 0, 0, 25}, false, "set 33 250,278,400,300 25 fps"},
      {191113, {0, 0, 0, 0, 1, true}, false, "set 32 200,278,400,300 H264+"},
      {191113, {0, 0, 0, 0, 8, false}, false, "set 32 200,278,400,300 H265"},
      {191113, {0, 0, 0, 0, 5, false}, false, "set 32 200,278,400,300 "},
  };
  for (const Overlay& c : cases) {
    PaneOsd osd;
    osd.m_overlayAnchor = c.anchor;
    EXPECT_EQ(std::vector<std::string>{c.call}, OsdCalls(osd, s, {c.code, true}, c.figures)) << c.code;
    // The slot number is cut from the expected call just after "set "; two characters are enough
    // because these slots are 32 to 35.
    EXPECT_EQ(std::vector<std::string>{"remove " + c.call.substr(4, 2)}, OsdCalls(osd, s, {c.code, false}, c.figures));
  }
}

// The texts are read straight after construction, as the letters are chosen there and no overlay
// call changes them.
TEST(PaneOsd, PelarEditionLetters) {
  PaneOsd osd(true);
  EXPECT_STREQ("C", osd.m_slots[1].item.text);
  EXPECT_STREQ("A", osd.m_slots[2].item.text);
  EXPECT_STREQ("R", PaneOsd().m_slots[1].item.text);
}

}  // namespace
