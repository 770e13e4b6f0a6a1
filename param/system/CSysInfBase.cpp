// The device's identity and status (names, versions, addresses, ports, DDNS,
// UPnP, Wi-Fi and P2P state), read as the record of type 502 and, when the
// request asks for it, the extended record of type 803. A write renames the
// device, changes its number and switches P2P access, sending back the
// records as last read with those fields changed.
#include <array>
#include <cstdio>

#include "param/BooleansAsNumbers.h"
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kInfoType = 502, kInfoSize = 700;
constexpr uint32_t kExType = 803, kExSize = 208;
constexpr uint32_t kNameAt = 4, kNameWidth = 36, kNumberAt = 40;
constexpr uint32_t kP2pIdAt = 340, kP2pIdChecked = 40;
constexpr uint32_t kP2pSwitchAt = 56;

// Four address bytes as "%03d.%03d.%03d.%03d".
Json::Value ShowGateway(const Field&, const uint8_t* at, const FieldCtx&) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d.%03d.%03d.%03d", at[0], at[1], at[2], at[3]);
  return Json::Value(text);
}
constexpr FieldCodec kGateway{&ShowGateway, nullptr};

// The DDNS marker: true only for the byte 0xAA.
Json::Value ShowMarker(const Field&, const uint8_t* at, const FieldCtx&) { return Json::Value(at[0] == 0xAA); }
constexpr FieldCodec kMarker{&ShowMarker, nullptr};

constexpr Field kInfo[] = {
    U32("StructSize", 0),
    Text("DeviceName", 4, 36),
    U32("DeviceID", 40),
    U8("TvSystem", 44),
    Text("DeviceType", 45, 36),
    Text("MacAddr", 81, 36),
    Text("SoftwareVer", 117, 36),
    Text("HardwareVer", 153, 36),
    Text("IEVer", 189, 36),
    Text("IpAddr", 225, 19),
    U32("MobilePort", 244),
    U32("Port", 248),
    U32("WebPort", 252),
    Text("DdnsHostStatus", 256, 35),
    U8("DdnsHostStatusFirst", 256),
    Custom("IsYUXDDNS", 291, 1, kMarker),
    Text("HddStatus", 292, 36),
    Text("P2pKeyID", 328, 12),
    Text("P2pUID", 340, 45),
    Text("AgentVer", 385, 16),
    Text("DongleVer", 401, 32),
    Text("SerialNumber", 433, 17),
    U8("DdnsEnabled", 450),
    U8("DhcpEnabled", 451),
    U8("UpnpEnabled", 452),
    Text("WifiIPAddr", 453, 16),
    U8("EnableWifi", 469),
    U8("UseIPV6", 470),
    U8("P2PSwitchFlag", 471),
    U8("DrivesNumber", 472),
    Text("DomainName", 473, 36),
    Text("AgentType", 509, 8),
    Text("SerialNumberEX", 517, 32),
    Text("WifiVer", 549, 36),
    Text("NetMask", 585, 16),
    Custom("GateWay", 601, 4, kGateway),
    Text("IPv6Addr", 617, 43),
    U32("ClientExtPort", 660),
    U32("WebExtPort", 664),
    U32("MobileExtPort", 668),
    U8("PageBit", 675),
    Text("UseUPNP", 676, 16),
    U32("HttpsIntPort", 692),
    U32("HttpsExtPort", 696),
};

constexpr Field kInfoEx[] = {
    U8("P2PSwitch", 56),     Text("DeviceIDEx", 8, 32),  Text("AFVersion", 40, 16),
    Text("c0Model", 57, 15), Text("NVRVersion", 72, 64), Text("INTModelVersion", 136, 72),
};

// A P2P id is letters, digits and minus signs; only its first 40 bytes are
// examined.
bool PlausibleP2pId(const uint8_t* id) {
  for (uint32_t i = 0; i < kP2pIdChecked && id[i]; ++i) {
    const uint8_t c = id[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
  }
  return true;
}

class CSysInfBase : public CParamBase {
 public:
  using CParamBase::QueryJson;
  using CParamBase::Set;

  PageAnswer QueryJson(const PageCall& call, const Json::Value& request) override {
    m_SysInfo.fill(0);
    le::PutU32(m_SysInfo.data(), kInfoSize, 0, kInfoSize);
    m_bHeld = false;
    m_bExHeld = false;
    if (!ReadRecord(call, kInfoType, m_SysInfo.data(), kInfoSize)) return PageStatus::Err;
    m_bHeld = true;
    m_heldLogin = call.Login();
    Json::Value answer = RecordJson();
    bool second = false;
    if (!request.isNull() && !request.isObject()) return PageStatus::Err;
    if (!TakeBool(request.isObject() ? request["bQuerySecondParam"] : Json::Value(), second)) return PageStatus::Err;
    m_bQuerySecondParam = second;
    if (second) {
      m_SysInfoEx.fill(0);
      le::PutU32(m_SysInfoEx.data(), kExSize, 0, kExSize);
      m_bExHeld = ReadRecord(call, kExType, m_SysInfoEx.data(), kExSize);
    }
    // The stored record keeps the id as read, so that a rename sends it
    // back unchanged; only the answer leaves out an implausible one.
    if (!PlausibleP2pId(m_SysInfo.data() + kP2pIdAt)) answer["P2pUID"] = "";
    if (m_bExHeld)
      ShowFields(kInfoEx, m_SysInfoEx.data(), kExSize, FieldCtx{this, m_SysInfoEx.data(), kExSize}, answer);
    return answer;
  }

  int Set(const PageCall& call, const Json::Value& param) override {
    // Without a record read from this login there is nothing to modify.
    if (!param.isObject() || !m_bHeld || m_heldLogin != call.Login()) return ParamResultFailed;
    std::array<uint8_t, kInfoSize> info = m_SysInfo;
    std::array<uint8_t, kExSize> ex = m_SysInfoEx;
    bool changed = false;
    // The web page may send the number and the P2P switch as true or false.
    const Json::Value number = BooleansAsNumbers(param["DeviceID"]);
    if (!number.isNull()) {
      int64_t n = 0;
      if (!TakeInt32Bits(number, n)) return ParamResultFailed;
      le::PutU32(info.data(), kInfoSize, kNumberAt, static_cast<uint32_t>(n));
      changed = true;
    }
    const Json::Value& name = param["DeviceName"];
    std::string text;
    if (!name.isNull()) {
      if (!TakeText(name, text)) return ParamResultFailed;
      le::PutText(info.data(), kInfoSize, kNameAt, kNameWidth, text);
      changed = true;
    }
    const Json::Value p2p = BooleansAsNumbers(param["P2PSwitch"]);
    int64_t p2pSwitch = 0;
    if (!p2p.isNull() && !TakeInt(p2p, p2pSwitch)) return ParamResultFailed;
    if (!name.isNull()) m_strDeviceName = text;
    bool failed = false;
    if (changed) {
      m_SysInfo = info;
      const int result = Send(call, kInfoType, m_SysInfo.data());
      if (result == KXNET_PARAM_NO_RIGHT) return ParamResultNoRight;
      failed = result == KXNET_PARAM_FAILED;
    }
    if (!p2p.isNull()) {
      ex[kP2pSwitchAt] = static_cast<uint8_t>(p2pSwitch);
      m_SysInfoEx = ex;
      // The extended record goes back only when the last read delivered it.
      if (m_bQuerySecondParam && m_bExHeld) {
        const int result = Send(call, kExType, m_SysInfoEx.data());
        if (result == KXNET_PARAM_NO_RIGHT) return ParamResultNoRight;
        failed = failed || result == KXNET_PARAM_FAILED;
      }
    }
    return failed ? ParamResultFailed : ParamResultDone;
  }

 private:
  bool ReadRecord(const PageCall& call, uint32_t type, uint8_t* buffer, uint32_t size) {
    ParamQueryExRequest request{};
    request.ParamType = type;
    request.WholeBuffer = buffer;
    request.WholeSize = size;
    return KxNetQueryParamEx(call.Login(), &request) != KXNET_PARAM_FAILED;
  }
  int Send(const PageCall& call, uint32_t type, const uint8_t* record) {
    ParamSetRequest request{};
    request.ParamType = type;
    request.Whole = record;
    return KxNetSetParam(call.Login(), &request);
  }
  Json::Value RecordJson() const {
    Json::Value shown(Json::objectValue);
    ShowFields(kInfo, m_SysInfo.data(), kInfoSize, FieldCtx{this, m_SysInfo.data(), kInfoSize}, shown);
    return shown;
  }

  std::array<uint8_t, kInfoSize> m_SysInfo{};
  std::array<uint8_t, kExSize> m_SysInfoEx{};
  std::string m_strDeviceName;
  bool m_bQuerySecondParam = false;
  bool m_bHeld = false;      // m_SysInfo holds a successful read ...
  KxHandle m_heldLogin = 0;  // ... of this login
  bool m_bExHeld = false;    // m_SysInfoEx holds a successful read
};

KX_REGISTER_PAGE(502, CSysInfBase);
}  // namespace KX_FILE_ID
}  // namespace
