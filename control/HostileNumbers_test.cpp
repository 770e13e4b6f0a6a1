// Numbers at the edges of every range a page can send, in each numeric key of
// every command row in turn, the other keys holding usual values so that the
// handler gets past its checks to the arithmetic. Run in the sanitizer build,
// where the first signed overflow or out-of-range conversion ends the
// process: every command must compute within its types.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "common/Json.h"
#include "control/CommandTable.h"
#include "platform/Mouse.h"
#include "region/EditorFactory.h"
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"

namespace {

std::vector<Json::Value> EdgeNumbers() {
  using I32 = std::numeric_limits<std::int32_t>;
  using I64 = std::numeric_limits<std::int64_t>;
  return {Json::Value(I32::min()),
          Json::Value(I32::max()),
          Json::Value(-1),
          Json::Value(static_cast<Json::Int64>(I32::max()) + 1),
          Json::Value(static_cast<Json::Int64>(I32::min()) - 1),
          Json::Value(std::numeric_limits<std::uint32_t>::max()),
          Json::Value(static_cast<Json::Int64>(std::numeric_limits<std::uint32_t>::max()) + 1),
          Json::Value(I64::min()),
          Json::Value(I64::max()),
          Json::Value(std::numeric_limits<Json::UInt64>::max()),
          Json::Value(2147483647.5),
          Json::Value(-2147483648.5),
          Json::Value(9.3e18),
          Json::Value(1e300),
          Json::Value(-1e300)};
}

// A date object of both forms the commands read.
Json::Value UsualDate() {
  Json::Value d(Json::objectValue);
  for (const char* k : {"Year", "Month", "Day", "Hour", "Minute", "Second", "hours", "minutes", "seconds"}) d[k] = 1;
  d["Year"] = 2026;
  return d;
}

Json::Value UsualValue(ArgKind kind) {
  Json::Value list(Json::arrayValue);
  switch (kind) {
    case ArgKind::Text:
    case ArgKind::TextForm:
      return "1";
    case ArgKind::DrivePath:
      return "Z:\\kx\\edge";  // a drive that does not exist: nothing is written
    case ArgKind::Bool:
      return true;
    case ArgKind::PaneIndex:
      return 0;
    case ArgKind::PaneList:
    case ArgKind::Array:
      list.append(0);
      list.append(1);
      return list;
    case ArgKind::Rgb: {
      Json::Value c(Json::objectValue);
      c["r"] = c["g"] = c["b"] = 1;
      return c;
    }
    case ArgKind::DateParts:
      return UsualDate();
    default:
      return 1;
  }
}

// The forms a key of `kind` takes `edge` in: the number itself, and for
// the kinds that hold more, as an element of a list and in each member of
// the object the key holds.
std::vector<Json::Value> EdgeForms(ArgKind kind, const Json::Value& edge) {
  std::vector<Json::Value> forms{edge};
  const bool holds = kind == ArgKind::PaneList || kind == ArgKind::Array || kind == ArgKind::Value ||
                     kind == ArgKind::Rgb || kind == ArgKind::DateParts;
  if (!holds) return forms;
  Json::Value list(Json::arrayValue);
  list.append(0);
  list.append(edge);
  forms.push_back(list);
  if (kind == ArgKind::PaneList || kind == ArgKind::Array) return forms;
  Json::Value object = kind == ArgKind::Rgb ? UsualValue(kind) : UsualDate();
  for (const std::string& member : object.getMemberNames()) {
    Json::Value one = object;
    one[member] = edge;
    forms.push_back(one);
  }
  return forms;
}

bool Numeric(ArgKind kind) { return kind != ArgKind::Text && kind != ArgKind::Bool && kind != ArgKind::DrivePath; }

// Where a number lies in a value: member names and array positions.
using Path = std::vector<Json::Value>;

// The paths of the numbers in `v`; of an array, those in its first two
// elements (the rest repeat them).
void NumberPaths(const Json::Value& v, Path& at, std::vector<Path>& out) {
  if (v.isNumeric() && !v.isBool()) out.push_back(at);
  if (v.isObject()) {
    for (const std::string& key : v.getMemberNames()) {
      at.emplace_back(key);
      NumberPaths(v[key], at, out);
      at.pop_back();
    }
  } else if (v.isArray()) {
    for (Json::ArrayIndex i = 0; i < v.size() && i < 2; ++i) {
      at.emplace_back(i);
      NumberPaths(v[i], at, out);
      at.pop_back();
    }
  }
}

Json::Value& At(Json::Value& root, const Path& path) {
  Json::Value* v = &root;
  for (const Json::Value& step : path) v = step.isString() ? &(*v)[step.asString()] : &(*v)[step.asUInt()];
  return *v;
}

class HostileNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    Json::Value login;
    JsonParse(page.Send(R"({"MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin",)"
                        R"("Password":"admin123","Lan":0}})")
                  .value_or(""),
              login);
    id = JsonInt(JsonMember(login, "Data"), "DeviceID");
    ASSERT_TRUE(page.WaitEventContaining(R"("MainType":0,"SubType":101})"));
    // More panes than a page holds, so that paging computes.
    page.Send(R"({"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":16,"showMode":1},)"
              R"("Playback":{"videoNums":16,"showMode":1},"Paramvideo":{"videoNums":4}}})");
    page.Send(R"({"MainType":32,"SubType":2})");
    page.Send(R"({"MainType":90,"SubType":92,"Data":{"rowNum":4}})");
    page.Send(R"({"MainType":75,"SubType":13,"Data":{"ID":)" + std::to_string(id) +
              R"(,"RecordType":0,"RecordTime":{"Year":2026,"Month":12,"Day":1},"chnArr":[0,1,2,3]}})");
    ASSERT_TRUE(page.WaitEventContaining(R"("MainType":2,"SubType":13)"));
    Play();
  }

  // Live video on the grid's first panes and recordings on the manager's,
  // so that the commands on panes reach their players.
  void Play() {
    page.Send(R"({"MainType":5,"SubType":6,"Data":{"ID":)" + std::to_string(id) + R"(,"chnArr":[0,1,2,3]}})");
    page.Send(R"({"MainType":75,"SubType":76,"Data":{"ID":)" + std::to_string(id) +
              R"(,"chnArr":[0,1,2,3],"date":{"Year":2026,"Month":12,"Day":1,"Hour":10}}})");
  }

  // `row`'s "Data" with every key usual: the keys read inside a member of
  // "Data" in that member; "ID" names the login.
  Json::Value UsualData(const CommandEntry& row) const {
    Json::Value data(Json::objectValue);
    for (const ArgSpec& arg : row.args)
      Slot(data, arg) = std::string(arg.key) == "ID" ? Json::Value(id) : UsualValue(arg.kind);
    return data;
  }
  static Json::Value& Slot(Json::Value& data, const ArgSpec& arg) {
    if (!arg.in) return data[arg.key];
    if (!data[arg.in].isObject()) data[arg.in] = Json::Value(Json::objectValue);
    return data[arg.in][arg.key];
  }

  void Send(int mainType, const Json::Value& subType, const Json::Value& data) {
    Json::Value command;
    command["MainType"] = mainType;
    command["SubType"] = subType;
    command["Data"] = data;
    page.Send(JsonWrite(command));
    ++sent;
  }

  // Each numeric key of `row` in turn at each edge number, the others as in
  // `usual`.
  void SweepRow(const CommandEntry& row, const Json::Value& usual) {
    const int subType = row.subType == kAnySubType ? 0 : row.subType;
    // A row of every "SubType" may compute with it.
    if (row.subType == kAnySubType)
      for (const Json::Value& edge : edges) Send(row.mainType, edge, usual);
    for (const ArgSpec& arg : row.args) {
      if (!Numeric(arg.kind)) continue;
      for (const Json::Value& edge : edges)
        for (const Json::Value& form : EdgeForms(arg.kind, edge)) {
          Json::Value data = usual;
          Slot(data, arg) = form;
          Send(row.mainType, subType, data);
        }
      page.Pump();  // what the commands posted (layouts, timers) runs too
    }
    if (row.mainType == 5 || row.mainType == 75) Play();  // what the row stopped
  }

  TestPlatform platform;
  PageHarness page{RECT{0, 0, 800, 600}};
  const std::vector<Json::Value> edges = EdgeNumbers();
  int id = 0;  // the login's DeviceID
  int sent = 0;
};

TEST_F(HostileNumbers, EveryNumericKeyOfEveryRow) {
  for (const CommandEntry& row : AllCommands())
    if (row.mainType != 4) SweepRow(row, UsualData(row));  // not the teardown: nothing to compute
  page.Pump(std::chrono::milliseconds(50));
  std::cout << sent << " commands sent\n";
  EXPECT_EQ(page.Send(R"({"MainType":91})"), "0") << "the control still answers";
}

// Regions the editors load beside those they read back in their first mode:
// the other modes of the motion, privacy and PIR editors and the clip's
// sizes. An editor passes over the keys of the others.
const char* const kRegionSamples[] = {
    R"({"MotionMode":1,"MbRow":18,"MbCol":22,"BlockRegion":[255,1]})",
    R"({"MotionMode":0,"RectNum":1,"RectRegion":{"MotionNum":[1],"Rect":[{"Select":1,"x":1,"y":2,"w":3,"h":4}]}})",
    R"({"MotionMode":2,"RuleNum":1,"DetectArea":[{"x":1,"y":2},{"x":30,"y":2}],"Select":[1]})",
    (R"({"ShelterMode":0,"bSupportMSK":1,"mskCol":22,"mskRow":18,"VideoCoverNum":1,)"
     R"("VideoCoverArea":[{"CoverSwitch":1,"Select":1,"x":1,"y":2,"w":3,"h":4}]})"),
    R"({"ShelterMode":1,"MbRow":18,"MbCol":22,"regionSonix":[255,1]})",
    R"({"rect":{"x":1,"y":2,"w":3,"h":4},"res_w":704,"res_h":576,"w":3,"h":4})",
};

// The region editors' commands with each editor shown, and every number of
// the regions it reads back, and of the samples above, loaded into it in
// turn, then a drag across it: the editors scale, move and draw what they
// loaded.
TEST_F(HostileNumbers, EveryNumberOfEveryRegionEditor) {
  const HWND control = page.Ctrl()->GetSafeHwnd();
  for (int request = 0; request <= 32; ++request) {
    if (!IsEditorRequestType(request)) continue;
    page.Send(R"({"MainType":32,"SubType":)" + std::to_string(request) + R"(,"Data":{"ID":)" + std::to_string(id) +
              "}}");
    const int pageType = PageTypeOfRequest(request);
    for (const CommandEntry& row : AllCommands()) {
      if (row.mainType != 85) continue;
      Json::Value usual = UsualData(row);
      usual["PageType"] = pageType;
      SweepRow(row, usual);
    }
    Json::Value read;
    JsonParse(page.Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":)" + std::to_string(pageType) + "}}")
                  .value_or("{}"),
              read);
    std::vector<Json::Value> loads{read.isObject() && read["Data"].isObject() ? read["Data"]
                                                                              : Json::Value(Json::objectValue)};
    for (const char* sample : kRegionSamples) JsonParse(sample, loads.emplace_back());
    for (const Json::Value& regions : loads) {
      std::vector<Path> paths;
      Path at;
      NumberPaths(regions, at, paths);
      for (const Path& path : paths)
        for (const Json::Value& edge : edges) {
          Json::Value data = regions;
          At(data, path) = edge;
          data["PageType"] = pageType;
          Send(85, 35, data);
          InjectMouseMove(control, {100, 100});
          InjectMouseButton(control, MouseButton::Left, true, {100, 100});
          InjectMouseMove(control, {300, 250});
          InjectMouseButton(control, MouseButton::Left, false, {300, 250});
          page.Pump();
        }
    }
  }
  std::cout << sent << " commands sent\n";
  EXPECT_EQ(page.Send(R"({"MainType":91})"), "0") << "the control still answers";
}

}  // namespace

namespace {

#if defined(__SANITIZE_THREAD__)
#define KX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KX_THREAD_SANITIZER 1
#endif
#endif
#ifdef KX_THREAD_SANITIZER
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif

// Each number of the three views' layouts in turn at an end of its range,
// on a control of its own (a view takes its layout once), then the views
// paged, shown and resized: pane counts, spacing, title heights and channel
// lists feed their geometry.
TEST(HostileLayouts, EveryNumberOfTheLayouts) {
  Json::Value layout;
  JsonParse(
      R"({"Preview":{"videoNums":16,"showMode":1,"ChannelNum":8,"nOsdPos":1,"margin":3,"padding":10,)"
      R"("StreamType":1,"RatioType":1,"arrBWirelessCh":[0,1],"autoConn":[1,1],"title":{"visible":true,"height":20}},)"
      R"("Playback":{"videoNums":16,"showMode":1,"ChannelNum":8,"margin":3,"padding":10,"RatioType":1,)"
      R"("arrBWirelessCh":[0,1],"title":{"visible":true,"height":20}},"Paramvideo":{"videoNums":4}})",
      layout);
  std::vector<Json::Value> ends{Json::Value(std::numeric_limits<std::int32_t>::min()),
                                Json::Value(std::numeric_limits<std::uint32_t>::max()),
                                Json::Value(std::numeric_limits<std::int32_t>::max()),
                                Json::Value(-1),
                                Json::Value(Json::Int64{1} << 31),
                                Json::Value(1e300)};
  // The numbers are the plain and address-sanitizer builds' to sweep; the
  // thread-sanitizer build, many times slower at drawing, takes the two
  // farthest ends so that the sweep holds its time on two loaded cores.
  if (kThreadSanitizer) ends.resize(2);
  std::vector<Path> paths;
  Path at;
  NumberPaths(layout, at, paths);
  TestPlatform platform;
  for (const Path& path : paths)
    for (const Json::Value& end : ends) {
      PageHarness page{RECT{0, 0, 640, 480}};
      Json::Value command(Json::objectValue);
      command["MainType"] = 62;
      command["SubType"] = 69;
      command["Data"] = layout;
      At(command["Data"], path) = end;
      page.Send(JsonWrite(command));
      for (const char* view : {"1", "2", "4"}) {
        page.Send(std::string(R"({"MainType":32,"SubType":)") + view + "}");
        page.Send(R"({"MainType":5,"SubType":70,"Data":{"PageIndex":1}})");
        page.Send(R"({"MainType":75,"SubType":82,"Data":{"PageIndex":1}})");
        ::MoveWindow(page.HostWindow(), 0, 0, 500, 400, TRUE);
        page.Pump();
      }
      EXPECT_EQ(page.Send(R"({"MainType":91})"), "0") << JsonWrite(command);
    }
}

}  // namespace
