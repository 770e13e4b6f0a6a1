#include "param/PageRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace {
using Entry = CPageRegistry::Entry;

// Page ids equal the main parameter type of their page, except 160608 (the
// device log) and 161121 (parameter backup files), which are no parameter
// types, and 522 and 160825, which use type 520.
const Entry kPages[] = {
    {429, "JsonPage"}, {502, "CSysInfBase"}, {503, "SysInfHdd"}, {504, "SysParamSerial"},
    {505, "SysParamUSer"}, {508, "VideoSet"}, {509, "VideoCover"}, {510, "SysParamPTZ"},
    {511, "NetBase"}, {512, "NetDNS"}, {514, "NetEmail"}, {516, "AlarmMotion"},
    {517, "AlarmAbnormity"}, {518, "AlarmIO"}, {519, "RecConfig"}, {520, "RecPlan"},
    {521, "Defaultparam"}, {522, "IntelligentPlan"}, {524, "SysParamDst"}, {525, "CSysMaintain"},
    {529, "PlatformSet"}, {530, "IPCSet"}, {547, "IPFilter"}, {548, "RTSP"},
    {549, "FTP"}, {556, "AutoUpgrade"}, {563, "NormalCloSto"}, {564, "NormalCloStoEm"},
    {566, "PerimeterLine"}, {568, "GoodsLostLegacy"}, {570, "MainEncode"}, {571, "SubEncode"},
    {572, "MobileEncode"}, {573, "ChLive"}, {578, "EmailPlan"}, {581, "VoiceCtrl"},
    {582, "AlarmBlock"}, {585, "RecPlanSmart"}, {587, "ImgCtrl"}, {589, "ProManage"},
    {591, "VideoRoi"}, {592, "LensShade"}, {597, "AnalogCh"}, {598, "CaptureSet"},
    {599, "CaptureJh"}, {601, "ZeroChannel"}, {701, "ChnInfo"}, {702, "RecInfo"},
    {703, "PerimeterZone"}, {705, "HumanDetection"}, {706, "FaceDetection"}, {707, "PeopleCrossCounting"},
    {708, "ShowIntell"}, {709, "EPlatform"}, {711, "FishEye"}, {713, "SwitchSet"},
    {714, "UserAF"}, {715, "LiveParam"}, {716, "AlarmPlan"}, {717, "TorvaWifi"},
    {722, "GB28181"}, {723, "AlarmPIR"}, {724, "TypeMeterRecognition"}, {725, "IntrusionDetection"},
    {726, "RedMantleDetection"}, {804, "HttpSet"}, {805, "TorvaCloSto"}, {807, "VideoOutput"},
    {808, "AlarmNewIO"}, {809, "NetFilter"}, {810, "TavrelReport"}, {813, "NewNetEmail"},
    {814, "AlarmPtz"}, {815, "AlarmEncode"}, {817, "TessaroFD"}, {818, "IOAlarmManage"},
    {819, "IEEEX"}, {822, "SSL"}, {823, "SendCertificate"}, {825, "SNMP"},
    {826, "IntelligentNewUser"}, {827, "SXHTTPS"}, {838, "FloodLight"}, {861, "SoundAlarm"},
    {863, "IPFilterList"}, {866, "FtpPlan"}, {868, "PtzSchedule"}, {872, "NetVPN"},
    {160608, "Devlog"}, {160825, "RecPlanIPC"}, {161121, "CGetSetParam"},
};

struct Registrations {
  std::mutex lock;
  std::map<int, CPageRegistry::Factory> factories;
  std::vector<std::string> refused;
};

// Built on first use: pages register from static initialisers of their own
// files, in no particular order.
Registrations& State() {
  static Registrations state;
  return state;
}
}  // namespace

std::span<const Entry> CPageRegistry::Table() { return kPages; }

bool CPageRegistry::Register(int pageId, const char* className, Factory factory) {
  Registrations& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  auto row = std::find_if(std::begin(kPages), std::end(kPages), [&](const Entry& e) { return e.pageId == pageId; });
  bool ok = factory && row != std::end(kPages) && std::string(row->className) == className &&
            !s.factories.count(pageId);
  if (ok) s.factories[pageId] = factory;
  else s.refused.push_back(std::to_string(pageId) + " " + className);
  return ok;
}

CParamBase* CPageRegistry::Create(int pageId) {
  Registrations& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.factories.find(pageId);
  return it == s.factories.end() ? nullptr : it->second();
}

std::vector<std::string> CPageRegistry::Refused() {
  Registrations& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.refused;
}
