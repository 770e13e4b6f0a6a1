// The rule editors through the browser stand-in, as a page drives them:
// kxhost logs in to a simulated camera, shows an editor over live video,
// loads rules, plays mouse steps and reads the rules back. Screenshots go
// to $KX_RULE_SHOTS (default: a folder in the temporary directory).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Json.h"
#include "testing/Kxhost.h"

namespace {

namespace fs = std::filesystem;

Json::Value J(const std::string& text) {
  Json::Value v;
  if (!JsonParse(text, v)) ADD_FAILURE() << "not JSON: " << text;
  return v;
}

fs::path ShotFolder() {
  const char* set = std::getenv("KX_RULE_SHOTS");
  fs::path dir = set && *set ? fs::path(set) : fs::temp_directory_path() / "kx-rule-editors";
  fs::create_directories(dir);
  return dir;
}

class RuleEditorPage : public ::testing::Test {
 protected:
  // A camera of device kind 2 (not 4: saves report "CanBeSaveRect").
  void Open(int requestType, int kind = 2) {
    m_profiles = fs::temp_directory_path() / ("rule-editor-camera-" + std::to_string(::getpid()) + ".json");
    std::ofstream(m_profiles) << R"({"address":"10.7.7.7","port":9000,"name":"rule camera","channels":1,"kind":)"
                              << kind << R"(,"accounts":[{"user":"admin","password":"pw","admin":true}]})";
    const fs::path supp = fs::path(__FILE__).parent_path().parent_path() / "shell" / "lsan.supp";
    if (!m_host.Start(m_profiles.string(), {"--size", "704x576"}, {"LSAN_OPTIONS=suppressions=" + supp.string()}))
      GTEST_SKIP() << "kxhost is not built beside the tests";
    m_started = true;
    m_host.Send(R"({"MainType":3,"Data":{"IP":"10.7.7.7","Port":9000,"UserName":"admin","Password":"pw","Lan":1}})");
    m_host.Send(R"({"host":"let","name":"id","from":"answer","path":"Data.DeviceID"})");
    m_host.Send(R"({"host":"wait","match":{"MainType":0,"SubType":101}})");
    m_type = requestType;
    m_host.Send(R"({"MainType":32,"SubType":)" + std::to_string(requestType) + R"(,"Data":{"ID":"$id"}})");
    m_host.Send(R"({"MainType":85,"SubType":86,"Data":{"Channel":0}})");
    m_host.Send(R"({"MainType":85,"SubType":6,"Data":{"StreamType":1,"Channel":0,"ID":"$id"}})");
  }
  void TearDown() override {
    if (m_started) EXPECT_EQ(m_host.Exit(), 0);
    if (!m_profiles.empty()) fs::remove(m_profiles);
  }

  // 85/35 with the editor's page type; "DeviceID" is the session's unless given.
  void Load(Json::Value data) {
    data["PageType"] = m_type;
    if (!data.isMember("DeviceID")) data["DeviceID"] = "$id";
    Json::Value line = J(R"({"MainType":85,"SubType":35})");
    line["Data"] = data;
    m_host.SendJson(line);
  }
  Json::Value Regions() {
    m_host.Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":)" + std::to_string(m_type) + "}}");
    const std::string line = m_host.LineWith("\"answer\"");
    return J(line)["answer"]["Data"];
  }
  void Mouse(const char* action, int x, int y) {
    Json::Value step = J(R"({"host":"mouse"})");
    step["action"] = action;
    step["x"] = x;
    step["y"] = y;
    m_host.SendJson(step);
  }
  void Click(int x, int y) {
    Mouse("move", x, y);
    Mouse("click", x, y);
  }
  void Drag(POINT from, POINT to) {
    Mouse("move", from.x, from.y);
    Mouse("down", from.x, from.y);
    Mouse("move", to.x, to.y);
    Mouse("up", to.x, to.y);
  }
  // The pointer's cursor as kxhost reports it.
  std::string Cursor() {
    m_host.Send(R"({"host":"pointer"})");
    return J(m_host.LineWith("\"pointer\""))["cursor"].asString();
  }
  void Shot(const std::string& name) {
    m_host.Send(R"({"host":"sleep","ms":300})");
    Json::Value step = J(R"({"host":"screenshot"})");
    step["path"] = (ShotFolder() / (name + ".png")).string();
    m_host.SendJson(step);
  }
  static std::string Text(const Json::Value& v) { return JsonWrite(v); }

  Kxhost m_host;
  fs::path m_profiles;
  bool m_started = false;
  int m_type = 0;
};

const char* kEmptyAreas = R"({"RuleNum":0,"RuleRect":[],"Select":[]})";

TEST_F(RuleEditorPage, AreasAreDrawnRefusedSelectedAndDragged) {
  Open(13);
  Load(J(R"({"RuleNum":0,"Level":1,"MultiString":["door","gate"]})"));
  for (POINT p : {POINT{10, 10}, POINT{100, 10}, POINT{100, 100}, POINT{10, 100}}) Click(p.x, p.y);
  Shot("face-area-complete");
  Json::Value rules = Regions();
  EXPECT_EQ(Text(rules["RuleRect"][0]), "{\"x1\":10,\"x2\":100,\"y1\":10,\"y2\":10}\n");
  EXPECT_EQ(Text(rules["RuleRect"][1]), "{\"x1\":100,\"x2\":10,\"y1\":100,\"y2\":100}\n");
  EXPECT_EQ(rules["CanBeSaveRect"].asInt(), 1);

  // The check box beside P0 selects and deselects.
  Click(12, 12);
  Shot("face-area-selected");
  EXPECT_EQ(Regions()["Select"][0].asInt(), 1);
  Click(12, 12);
  EXPECT_EQ(Regions()["Select"][0].asInt(), 0);
  Click(12, 12);

  // On P2's handle inside the area: the hand, and the whole area moves.
  Mouse("move", 95, 95);
  EXPECT_EQ(Cursor(), "208");
  Drag({95, 95}, {105, 95});
  EXPECT_EQ(Text(Regions()["RuleRect"][0]), "{\"x1\":20,\"x2\":110,\"y1\":10,\"y2\":10}\n");
  // On the part of P2's handle outside it: the arrow head, and P2 alone.
  Mouse("move", 116, 106);
  Mouse("move", 115, 105);
  EXPECT_EQ(Cursor(), "207");
  Drag({115, 105}, {125, 115});
  EXPECT_EQ(Text(Regions()["RuleRect"][1]), "{\"x1\":120,\"x2\":20,\"y1\":110,\"y2\":100}\n");
  // A drag that would take P0 to x = 0 stops; to x = 1 it goes.
  Drag({50, 50}, {31, 50});
  EXPECT_EQ(Regions()["RuleRect"][0]["x1"].asInt(), 1);
  Drag({50, 50}, {49, 50});
  EXPECT_EQ(Regions()["RuleRect"][0]["x1"].asInt(), 1);
}

TEST_F(RuleEditorPage, ASelfCrossingAreaIsRefusedUntilItsFourthCornerFits) {
  Open(13);
  Load(J(kEmptyAreas));
  for (POINT p : {POINT{10, 10}, POINT{100, 100}, POINT{100, 10}, POINT{10, 100}}) Click(p.x, p.y);
  Shot("face-area-refused");
  Click(10, 100);  // the same corner again: refused again
  Click(55, 0);
  Shot("face-area-accepted");
  const Json::Value rules = Regions();
  EXPECT_EQ(rules["CanBeSaveRect"].asInt(), 1);
  EXPECT_EQ(Text(rules["RuleRect"][1]), "{\"x1\":100,\"x2\":55,\"y1\":10,\"y2\":0}\n");

  // Refused and saved while shown: "CanBeSaveRect" 0 and the rule cleared.
  Load(J(R"({"RuleNum":1})"));
  for (POINT p : {POINT{300, 300}, POINT{400, 400}, POINT{400, 300}, POINT{300, 400}}) Click(p.x, p.y);
  const Json::Value refused = Regions();
  EXPECT_EQ(refused["CanBeSaveRect"].asInt(), 0);
  EXPECT_EQ(Text(refused["RuleRect"][2]), "{\"x1\":0,\"x2\":0,\"y1\":0,\"y2\":0}\n");
}

TEST_F(RuleEditorPage, CheckBoxesKeepOneRuleSelected) {
  Open(13);
  Load(J(R"({"RuleRect":[{"x1":10,"y1":10,"x2":100,"y2":10},{"x1":100,"y1":100,"x2":10,"y2":100},
                         {"x1":200,"y1":10,"x2":300,"y2":10},{"x1":300,"y1":100,"x2":200,"y2":100}],
            "Select":[1,0,0,0]})"));
  m_host.Send(R"({"host":"sleep","ms":300})");  // the check boxes are placed by drawing
  Click(202, 12);
  EXPECT_EQ(Text(Regions()["Select"]), "[0,1,0,0]\n");
}

TEST_F(RuleEditorPage, LinesAreDrawnRemovedAndHeldInThePicture) {
  Open(9);
  Load(J(R"({"RuleNum":0,"MultiRuleType":[2]})"));
  Drag({100, 300}, {600, 300});
  Shot("line-crossing");
  EXPECT_EQ(Text(Regions()["RuleLine"][0]), "{\"Select\":0,\"x1\":100,\"x2\":600,\"y1\":300,\"y2\":300}\n");
  Load(J(R"({"RuleNum":1})"));
  Mouse("move", 200, 200);
  Mouse("down", 200, 200);
  Mouse("up", 200, 200);
  EXPECT_EQ(Regions()["RuleLine"][4]["x1"].asInt(), 0);
  // Select line 1, then drag its end A toward x = 0: it stops at 1.
  Click(102, 287);
  Drag({100, 300}, {1, 300});
  EXPECT_EQ(Regions()["RuleLine"][0]["x1"].asInt(), 1);
  Drag({1, 300}, {0, 300});
  EXPECT_EQ(Regions()["RuleLine"][0]["x1"].asInt(), 1);
}

TEST_F(RuleEditorPage, GoodsLostAnswersWithAndWithoutASession) {
  Open(11);
  for (bool session : {true, false}) {
    Json::Value load = J(kEmptyAreas);
    if (!session) load["DeviceID"] = 0;
    Load(load);
    for (POINT p : {POINT{100, 100}, POINT{300, 100}, POINT{300, 300}, POINT{100, 300}}) Click(p.x, p.y);
    const std::string zeros = "{\"x1\":0,\"x2\":0,\"y1\":0,\"y2\":0}";
    std::string want = std::string("{") + (session ? "\"CanBeSaveRect\":1," : "") +
                       "\"RuleRect\":[{\"x1\":100,\"x2\":300,\"y1\":100,\"y2\":100},{\"x1\":300,\"x2\":100,\"y1\":300,"
                       "\"y2\":300}";
    for (int i = 0; i < 6; ++i) want += "," + zeros;
    want += "],\"Select\":[0,0,0,0]}\n";
    EXPECT_EQ(Text(Regions()), want);
  }
  Shot("goods-lost");
}

TEST_F(RuleEditorPage, IntrusionRefusalCheckBoxAndThreeCorners) {
  Open(17);
  Load(J(R"({"points":[],"totalPoints":4})"));
  for (POINT p : {POINT{10, 10}, POINT{100, 100}, POINT{100, 10}, POINT{10, 100}}) Click(p.x, p.y);
  Shot("intrusion-refused");
  // The check box beside P0 places the fourth corner (it cannot toggle yet).
  Click(12, 12);
  Click(55, 0);
  Json::Value rules = Regions();
  EXPECT_EQ(rules["Select"].asInt(), 0);
  EXPECT_EQ(Text(rules["points"][3]), "{\"x\":55,\"y\":0}\n");

  Load(J(R"({"points":[],"totalPoints":3})"));
  for (POINT p : {POINT{200, 100}, POINT{400, 100}, POINT{300, 250}}) Click(p.x, p.y);
  Shot("intrusion-three-corners");
  rules = Regions();
  ASSERT_EQ(rules["points"].size(), 3u);
  EXPECT_EQ(Text(rules["points"][2]), "{\"x\":300,\"y\":250}\n");
}

TEST_F(RuleEditorPage, ALogoutBetweenLoadAndSaveLeavesNoSession) {
  Open(13);
  Load(J(kEmptyAreas));
  m_host.Send(R"({"MainType":46,"Data":{"ID":"$id"}})");
  m_host.Send(R"({"host":"sleep","ms":100})");
  const Json::Value rules = Regions();
  EXPECT_FALSE(rules.isMember("CanBeSaveRect"));
  EXPECT_EQ(rules["RuleRect"].size(), 8u);
}

}  // namespace
