/*
 * Checks the registry in two ways. The first test compares what the linked pages entered in the
 * global registry at start-up with the table of known ids. The second fills a registry of its own,
 * so that its deliberate refusals stay out of the global one, which the first test expects to have
 * none.
 */
#include "param/PageRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "param/ParamBase.h"

namespace {

// The page ids the web page asks for, with the name of the page that serves
// each: the pages built so far are among them, and later pages fill the
// rest. Page ids equal the main parameter type of their page, except 160608
// (the device log) and 161121 (parameter backup files), which are no
// parameter types, and 522 and 160825, which use type 520.
const CPageRegistry::Entry kPageIds[] = {
    {429, "JsonPage"},
    {502, "CSysInfBase"},
    {503, "SysInfHdd"},
    {504, "SysParamSerial"},
    {505, "SysParamUSer"},
    {508, "VideoSet"},
    {509, "VideoCover"},
    {510, "SysParamPTZ"},
    {511, "NetBase"},
    {512, "NetDNS"},
    {514, "NetEmail"},
    {516, "AlarmMotion"},
    {517, "AlarmAbnormity"},
    {518, "AlarmIO"},
    {519, "RecConfig"},
    {520, "RecPlan"},
    {521, "Defaultparam"},
    {522, "IntelligentPlan"},
    {524, "SysParamDst"},
    {525, "CSysMaintain"},
    {529, "PlatformSet"},
    {530, "IPCSet"},
    {547, "IPFilter"},
    {548, "RTSP"},
    {549, "FTP"},
    {556, "AutoUpgrade"},
    {563, "NormalCloSto"},
    {564, "NormalCloStoEm"},
    {566, "PerimeterLine"},
    {568, "GoodsLostLegacy"},
    {570, "MainEncode"},
    {571, "SubEncode"},
    {572, "MobileEncode"},
    {573, "ChLive"},
    {578, "EmailPlan"},
    {581, "VoiceCtrl"},
    {582, "AlarmBlock"},
    {585, "RecPlanSmart"},
    {587, "ImgCtrl"},
    {589, "ProManage"},
    {591, "VideoRoi"},
    {592, "LensShade"},
    {597, "AnalogCh"},
    {598, "CaptureSet"},
    {599, "CaptureJh"},
    {601, "ZeroChannel"},
    {701, "ChnInfo"},
    {702, "RecInfo"},
    {703, "PerimeterZone"},
    {705, "HumanDetection"},
    {706, "FaceDetection"},
    {707, "PeopleCrossCounting"},
    {708, "ShowIntell"},
    {709, "EPlatform"},
    {711, "FishEye"},
    {713, "SwitchSet"},
    {714, "UserAF"},
    {715, "LiveParam"},
    {716, "AlarmPlan"},
    {717, "TorvaWifi"},
    {722, "GB28181"},
    {723, "AlarmPIR"},
    {724, "TypeMeterRecognition"},
    {725, "IntrusionDetection"},
    {726, "RedMantleDetection"},
    {804, "HttpSet"},
    {805, "TorvaCloSto"},
    {807, "VideoOutput"},
    {808, "AlarmNewIO"},
    {809, "NetFilter"},
    {810, "TavrelReport"},
    {813, "NewNetEmail"},
    {814, "AlarmPtz"},
    {815, "AlarmEncode"},
    {817, "TessaroFD"},
    {818, "IOAlarmManage"},
    {819, "IEEEX"},
    {822, "SSL"},
    {823, "SendCertificate"},
    {825, "SNMP"},
    {826, "IntelligentNewUser"},
    {827, "SXHTTPS"},
    {838, "FloodLight"},
    {861, "SoundAlarm"},
    {863, "IPFilterList"},
    {866, "FtpPlan"},
    {868, "PtzSchedule"},
    {872, "NetVPN"},
    {160608, "Devlog"},
    {160825, "RecPlanIPC"},
    {161121, "CGetSetParam"},
};

// The check runs from the pages built to the table and not back, so an id in kPageIds that has no
// page yet passes.
TEST(PageRegistry, EveryPageBuiltServesOneOfTheIdsUnderItsName) {
  std::map<int, std::string> ids;
  // emplace reports false for an id already in the map, so a number listed twice in the table
  // stops the test here.
  for (const CPageRegistry::Entry& e : kPageIds) ASSERT_TRUE(ids.emplace(e.pageId, e.name).second) << e.pageId;
  EXPECT_EQ(ids.size(), 91u);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(CPageRegistry::Global().Refused().empty()) << CPageRegistry::Global().Refused().front();
  for (const CPageRegistry::Entry& built : CPageRegistry::Global().Entries()) {
    auto id = ids.find(built.pageId);
    ASSERT_NE(id, ids.end()) << built.pageId << " " << built.name;
    EXPECT_EQ(id->second, built.name);
    // The new page is destroyed at the end of the statement, so each registered page is
    // constructed and torn down once here.
    EXPECT_TRUE(CPageRegistry::Global().Create(built.pageId)) << built.name;
  }
  EXPECT_FALSE(CPageRegistry::Global().Create(9999));  // no page has that id
}

TEST(PageRegistry, RefusesATakenIdAndATableThatDoesNotFit) {
  CPageRegistry registry;
  // Static, because the registry keeps a pointer to the layout and Create reads it later. Both
  // layouts share this field table and, names and ids apart, differ only in itemSize: 8 is refused
  // and 12 accepted.
  static constexpr pf::Field kWide[] = {pf::U32("Wide", 6)};
  static constexpr pf::PageLayout kBroken{
      .name = "Broken", .pageId = 9001, .paramType = 9001, .itemSize = 8, .itemFields = kWide};
  static constexpr pf::PageLayout kFits{
      .name = "Fits", .pageId = 9002, .paramType = 9002, .itemSize = 12, .itemFields = kWide};
  // Only its being non-null matters: both registrations that pass it are refused, so it is not
  // called.
  auto none = []() -> CParamBase* { return nullptr; };
  EXPECT_FALSE(registry.Register(kBroken));
  EXPECT_TRUE(registry.Register(kFits));
  // Name and factory are present, so the taken id is the only ground for refusal, and the entry
  // has no fault text.
  EXPECT_FALSE(registry.Register(9002, "Another", none));
  EXPECT_FALSE(registry.Register(9003, "", none));
  std::vector<std::string> refused = registry.Refused();
  ASSERT_EQ(refused.size(), 3u);
  // rfind with position 0 matches only at the start, which leaves the wording of the layout fault
  // open.
  EXPECT_EQ(refused[0].rfind("9001 Broken: ", 0), 0u) << refused[0];
  EXPECT_EQ(refused[1], "9002 Another");
  EXPECT_FALSE(registry.Create(9001));
  EXPECT_TRUE(registry.Create(9002));
  ASSERT_EQ(registry.Entries().size(), 1u);
  EXPECT_STREQ(registry.Entries()[0].name, "Fits");
}

}  // namespace
