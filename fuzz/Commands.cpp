#include "fuzz/Commands.h"

#include "common/Base64.h"
#include "common/Json.h"

namespace {

// The parameter pages the control serves, and the request kinds of "MainType"
// 33: "Type" 0 reads with one of the first SubTypes, 1 writes with the others.
constexpr int kPages[] = {516, 517, 518, 578, 582, 706, 716, 723, 808, 814};
constexpr int kReadSubTypes[] = {1000, 900, 1200, 1100, 1300, 0, 3, 127, 128, 300, 427};
constexpr int kWriteSubTypes[] = {2000, 800, 0, 1, 127, 128};

int PageOf(Picker& p) { return p.Chance(8) ? p.Of({0, 429, 502, 9001}) : kPages[p.Index(std::size(kPages))]; }

Json::Value Login(Picker& p) {
  Json::Value d(Json::objectValue);
  d["IP"] = p.Text({"127.0.0.1", "KXN16DEMO0001", "kp123", "KXA77", "10.9.9.9", "::1"});
  d["Port"] = p.Number({6000, 6001, 0, 65535, 65536});
  d["UserName"] = p.Text({"admin", "guest"});
  d["Password"] = p.Text({"admin123", "guest123", ""});
  if (p.Chance(2)) d["Lan"] = p.Number({0, 1});
  if (p.Chance(4)) d["bEncryPsw"] = p.Flag();
  if (p.Chance(4)) d["nIdType"] = p.Number({-1, 1, 10});
  if (p.Chance(4)) d["bAutoReconnect"] = p.Flag();
  if (p.Chance(4)) d["strIpFolder"] = p.Path();
  return d;
}

struct Shape {
  int mainType;
  std::initializer_list<int> subTypes;
  Json::Value (*data)(Picker&, const ParamMemory&);
};

const Shape kShapes[] = {
    {1,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       if (p.Chance(2)) d["ClientIndex"] = p.Number({0, 1, 5, 7, 8, 277, 278, -1});
       else d["ClientName"] = p.Text({"GENERIC", "YUX", "QUILLSTAR", "OEM008"});
       d["Path"]["Floder"] = p.Text({"KxVideo"});
       d["Path"]["Record"] = p.Text({"Record"});
       d["Path"]["Capture"] = p.Text({"Capture"});
       d["Path"]["Download"] = p.Text({"Download"});
       d["Path"]["RecFileType"] = p.Number({0, 1});
       d["Path"]["SwitchTime"] = p.Number({0, 10, 60});
       d["Path"]["CapFileType"] = p.Number({0, 2});
       d["Path"]["UIType"] = p.Number({0, 1});
       return d;
     }},
    {3, {0}, [](Picker& p, const ParamMemory&) { return Login(p); }},
    {18,
     {19, 21, 22},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["RecPath"] = p.Path();
       d["CapPath"] = p.Path();
       d["PlayBackDownloadPath"] = p.Path();
       d["RecFileType"] = p.Number({0, 1});
       d["SwitchTime"] = p.Number({10});
       if (p.Chance(2)) d["CapFileType"] = p.Number({0, 2});
       return d;
     }},
    {25,
     {26, 27, 99},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d[p.Chance(2) ? "PicPath" : "DirPath"] = p.Path();
       return d;
     }},
    {28, {0}, [](Picker&, const ParamMemory&) { return Json::Value(); }},
    {30,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, -1},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();
       d["Channel"] = p.Number({0, 1, 15, 16});
       d["PtzType"] = p.Number({1, 2, 52, 100, 101, 104, 105});
       for (const char* key : {"Speed", "Flag", "No", "Time", "LineSpeed", "Index", "PresetNum", "CruiseIndex",
                               "PauseSecs", "x", "y", "w", "h"})
         if (p.Chance(3)) d[key] = p.Number({0, 1, 2, 255});
       if (p.Chance(2)) {
         d["PpCount"] = p.Number({0, 1, 32, 33, 1000});
         d["Pps"] = p.ArrayOf(40, [&] { return p.Number({1, 2, 255}); });
       }
       return d;
     }},
    {31, {0}, [](Picker&, const ParamMemory&) { return Json::Value(); }},
    {33,
     {0},
     [](Picker& p, const ParamMemory& memory) {
       Json::Value d(Json::objectValue);
       int page = PageOf(p);
       d["Page"] = p.Number({page});
       bool write = p.Chance(2);
       d["Type"] = p.Number({write ? 1 : 0});
       d["SubType"] = write ? p.Number({kWriteSubTypes[p.Index(std::size(kWriteSubTypes))]})
                            : p.Number({kReadSubTypes[p.Index(std::size(kReadSubTypes))]});
       if (write) d["Param"] = memory.Edited(p, page);
       else if (p.Chance(4)) d["Param"] = p.Text({"{}", "[]"});
       return d;
     }},
    {46,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();  // logging the page's own login out leaves it without one until it is renewed
       return d;
     }},
    {54, {55, 56, 0}, [](Picker&, const ParamMemory&) { return Json::Value(); }},
    // The playback manager: its layout, then every "SubType" on one data
    // object of all their keys.
    {62,
     {69},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["Playback"]["videoNums"] = p.Number({0, 1, 4, 16, 256});
       d["Playback"]["showMode"] = p.Number({0, 1, 4, 11, 15, -1});
       return d;
     }},
    {75,
     {76, 77, 81, 83, 84, 78, 82, 50000, 17, 98, 80, 29, 111, 118, 119, 102},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();
       d["chnArr"] = p.ArrayOf(4, [&p] { return p.Number({0, 1, 3, 4, -1, 255}); });
       d["modeArr"] = p.ArrayOf(2, [&p] { return p.Number({1, 2, 16, 17, 18, 19, 49}); });
       d["synchronous"] = p.Flag();
       d["date"]["Year"] = p.Number({2026, 0});
       d["date"]["Month"] = p.Number({12, 13});
       d["date"]["Day"] = p.Number({1, 32});
       d["date"]["Hour"] = p.Number({10, 25});
       d["Hour"] = p.Number({10, 0});
       d["Channel"] = p.Number({0, 3, 4, 256, -1});
       d["chn"] = p.Number({0, 3, 4, -1});
       d["ShowMode"] = p.Number({0, 1, 14, 15});
       d["PageIndex"] = p.Number({0, 1, 5, -3});
       d["RatioType"] = p.Number({0, 1});
       d["Mode"] = p.Number({0, 1, 3});
       d["Volume"] = p.Number({0, 50, 100});
       d["bOpen"] = p.Flag();
       return d;
     }},
    // The time line: every "SubType" draws on one data object of all their keys.
    {90,
     {92, 93, 94, 95, 72, 99, 100, 108, 1},
     [](Picker& p, const ParamMemory&) {
       auto color = [&p] {
         Json::Value c(Json::objectValue);
         c["r"] = p.Number({0, 255, 256});
         c["g"] = p.Number({0, 128});
         return c;
       };
       Json::Value d(Json::objectValue);
       d["rowNum"] = p.Number({0, 1, 4, 16});
       d["DevType"] = p.Number({0, 6});
       d["chNum"] = p.Number({4, 8, 16});
       d["blankLeftWidth"] = p.Number({30, 100, 2000});
       d["dataTypeArr"] = p.ArrayOf(3, [&p] { return p.Number({1, 2, 4}); });
       d["dataTypeColorArr"] = p.ArrayOf(3, color);
       d["1"] = p.ArrayOf(2, [&p] {
         Json::Value s(Json::objectValue);
         s["chn"] = p.Number({0, 3, 7});
         s["Chn"] = p.Number({0, 1});
         s["Begin"]["Hour"] = p.Number({0, 6, 24});
         s["End"]["Hour"] = p.Number({12, 24, 25});
         return s;
       });
       d["date"]["hours"] = p.Number({0, 12, 23});
       d["chn"] = p.Number({0, 3, 4, 16});
       d["isSel"] = p.Flag();
       d["Channel"] = p.Number({0, 1, 15});
       d["bSync"] = p.Flag();
       d["Zoom"] = p.Number({0, 1});
       d["type"] = p.Number({1, 2, 8});
       d["color"] = color();
       if (p.Chance(8)) d = p.Odd();
       return d;
     }},
    {101,
     {0, 98, 1},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();
       d["Switch"] = p.Number({0, 1});
       d["Channel"] = p.Number({0, 1, 5, 16, -1});
       d["fullTalk"] = p.Number({0, 1});
       d["deviceTalk"] = p.Number({0, 1, 2});
       d["Volume"] = p.Number({0, 50, 100, 1000});
       return d;
     }},
    {105,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();
       d["type"] = p.Number({0, 1, 2, 3});
       return d;
     }},
    {106,
     {0},
     [](Picker& p, const ParamMemory& memory) {
       Json::Value d(Json::objectValue);
       int page = PageOf(p);
       d["nPage"] = p.Number({page});
       d["saveType"] = p.Number({kWriteSubTypes[p.Index(std::size(kWriteSubTypes))]});
       std::string text = JsonWrite(memory.Edited(p, page));
       d["pswVal"] = p.Chance(8) ? p.Text({}) : Json::Value(text);
       return d;
     }},
    {109,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["Path"] = p.Path();
       d["FileName"] = p.Text({"export", "a.xlsx", "..\\up", ""});
       d["FileRow"] = p.Number({0, 1, 2, 3});
       d["FileCol"] = p.Number({0, 1, 2, 3});
       d["ExcelType"] = p.Number({0, 6, 51});
       auto cell = [&] { return p.Chance(2) ? p.Text({"=1+1"}) : p.Number({}); };
       d["FileData"] = p.ArrayOf(4, [&] { return p.ArrayOf(4, cell); });
       return d;
     }},
    {112, {0}, [](Picker& p, const ParamMemory&) { return Login(p); }},
    {125,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();
       d["CmdMainType"] = p.Number({0, 320, 890});
       d["CmdSubType"] = p.Number({0, 610});
       return d;
     }},
    {127,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();
       d["strMsg"] = p.Text({"admin123", "admin12", "admin1234", ""});
       return d;
     }},
    {128,
     {129, 130, 131},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["index"] = p.Number({0, 1, 2});
       return d;
     }},
    {136,
     {142, 143, 144, 145},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();
       if (p.Chance(2)) d["KxAlarmParamHandle"] = p.Number({0, 1, 2, 3});
       if (p.Chance(2)) d["Data"]["Cmd"] = p.Text({"Get", "Set"});
       return d;
     }},
    {138,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();
       d["param"]["Cmd"] = p.Text({"GetNetInfo", "GetDevInfo"});
       return d;
     }},
    {139,
     {140, 141, 764, 0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       Json::Value& r = d["data"];
       r["filePath"] = p.Path();
       r["fileName"] = p.Text({"param.bin", "a", "..\\up", ""});
       r["Param"] = p.ArrayOf(3, [&] {
         Json::Value e(Json::objectValue);
         e["fileName"] = p.Text({"ch0.bin", "ch1.bin", "..\\x"});
         e["Channel"] = p.Number({0, 1});
         e["Info"] = p.ArrayOf(16, [&] { return p.Number({0, -1, 127, 255, 256}); });
         return e;
       });
       r["info"] = p.ArrayOf(3, [&] { return p.Text({"line"}); });
       return d;
     }},
    {145,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["imgPath"] = p.Path();
       d["imgName"] = p.Text({"pic", "..\\pic", ""});
       d["type"] = p.Text({"jpg", "bmp", ".png", ""});
       std::string bytes = p.Bytes(64);
       d["imgData"] = p.Chance(4) ? p.Text({}) : Json::Value(Base64Encode(bytes.data(), bytes.size()));
       return d;
     }},
    {147,
     {148, 0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["data"]["filePath"] = p.Path();
       return d;
     }},
    {149,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["type"] = p.Text({"read", "write"});
       d["field"] = p.Text({"DemoViews", "Path", "REC_FILETYPE", ""});
       d["arrWrite"] = p.ArrayOf(3, [&] {
         Json::Value e(Json::objectValue);
         e["key"] = p.Text({"0", "1", "num", "4294967295"});
         e["value"] = p.Text({"grid", ""});
         return e;
       });
       return d;
     }},
    {150,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();
       d["p2pid"] = p.Text({"KXN16DEMO0001", "KXA77", "kp1", "KXC000000000000000000000"});
       d["p2pidType"] = p.Number({1, 3, 5, 7, 13});
       return d;
     }},
    {151,
     {0},
     [](Picker& p, const ParamMemory&) {
       Json::Value d(Json::objectValue);
       d["ID"] = p.Id();
       d["Switch"] = p.Flag();
       return d;
     }},
};

}  // namespace

Json::Value MakeCommand(Picker& p, const ParamMemory& memory) {
  Json::Value command(Json::objectValue);
  // A teardown costs a new control and login: rare.
  if (p.Chance(64)) {
    command["MainType"] = 4;
    command["Data"]["ID"] = p.Id();
    return command;
  }
  const Shape& shape = kShapes[p.Index(std::size(kShapes))];
  command["MainType"] = shape.mainType;
  command["SubType"] = shape.subTypes.begin()[p.Index(shape.subTypes.size())];
  command["Data"] = shape.data(p, memory);
  return command;
}
