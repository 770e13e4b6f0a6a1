// The basic network page: the network record (511) with its addresses,
// ports and dial-up credentials, beside the IPv6 record (600) and three
// fields of the RTSP record (548). A read answers one object from the three;
// a record whose read failed leaves its keys out. A write stores the JSON
// into the records read last and sends them in the order 548, 511, 600:
// only the records whose last read succeeded, the IPv6 record only when the
// network record had IPv6 on, and the RTSP record read again just before,
// so that RTSP settings changed since (by the RTSP page) are kept.
#include <cstring>

#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "param/network/NetRecord.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr uint32_t kNetType = 511, kIpv6Type = 600, kRtspType = 548;
constexpr size_t kNetSize = 460, kIpv6Size = 136, kRtspSize = 88;
constexpr uint32_t kModeAt = 24, kUseIpv6At = 265;

constexpr Field kItem[] = {U8("item", 0)};
// Four address bytes, first byte first, each as {"item": n}.
constexpr Field Address(const char* key, uint32_t off) { return Items(key, off, kItem, 4); }

// The credentials: which of them a write stores depends on the network mode
// and the page it came from (see Credentials).
constexpr Field kPppoeUser = Text("PPPOEuser", 36, 36);
constexpr Field kPppoePwd = Text("Password", 72, 36).NoCut();
constexpr Field kApn = Text("APN", 108, 36);
constexpr Field kDialCode = Text("DialCode", 144, 36);
constexpr Field kWirelessUser = Text("WirelessUser", 180, 36);
constexpr Field kWirelessPwd = Text("WirelessPwd", 216, 36).NoCut();
constexpr Field kUser3G = Text("User3G", 280, 36);
constexpr Field kPwd3G = Text("Pwd3G", 316, 36).NoCut();
constexpr Field kPppoe[] = {kPppoePwd, kPppoeUser};
constexpr Field kMobile[] = {kApn, kDialCode, kWirelessUser, kWirelessPwd, kUser3G, kPwd3G};
constexpr Field kWireless[] = {kWirelessUser, kWirelessPwd};

// The switch network, written only with its address.
constexpr Field kSwitchAddr = U8("switchIPAddr", 352).Array(4).AsUInt();
constexpr Field kSwitchMask = U8("switchNetMask", 356).Array(4).AsUInt();
constexpr Field kSwitchGate = U8("switchGateWay", 360).Array(4).AsUInt();
constexpr Field kSwitch[] = {kSwitchAddr, kSwitchMask, kSwitchGate};

// The ports shown unsigned take any 32-bit value back, signed or not.
constexpr Field kNetFields[] = {
    Address("IPAddr", 4),
    Address("NetMask", 8),
    Address("GateWay", 12),
    U32("Port", 16).AsBits32(),
    U32("WebPort", 20).AsBits32(),
    U8("NetworkMode", kModeAt),
    U8("UseUPNP", 25),
    U16("MobilePort", 26),
    Address("dns1", 28),
    Address("dns2", 32),
    kPppoeUser.ReadOnly(),
    kPppoePwd.ReadOnly(),
    kApn.ReadOnly(),
    kDialCode.ReadOnly(),
    kWirelessUser.ReadOnly(),
    kWirelessPwd.ReadOnly(),
    U8("EncodeFlag", 252),
    U8("PPPoEState", 254).ReadOnly(),
    Address("PPPoEIPaddr", 255).ReadOnly(),
    U8("BandWidth", 259),
    U16("IpKBPort", 262),
    U8("UseIPV6", kUseIpv6At).ReadOnly(),
    U8("EnablePPPOE", 266),
    U8("Enable3G", 267),
    U8("EnableDHCP", 268),
    U8("DownloadSpeed", 269),
    U8("P2Pswitch", 270).WhenPresent(),
    U8("Connect_Procotol", 271),
    U8("WifiStation", 272).ReadOnly(),
    U8("EnableWifi", 273),
    Address("WifiIPAdrr", 274),
    U8("DnsType", 278).AsUInt().WhenPresent(),
    kUser3G.ReadOnly(),
    kPwd3G.ReadOnly(),
    kSwitchAddr.ReadOnly(),
    kSwitchMask.ReadOnly(),
    kSwitchGate.ReadOnly(),
    U16("ClientAutoExtPort", 364).AsUInt(),
    U16("WebAutoExtPort", 366).AsUInt(),
    U8("TransmissionMode", 368).Array(16).ReadOnly(),
    U8("SwitchMode", 384).AsUInt(),
    U8("TOEFlag", 385).WhenPresent(),
    U8("UpnpMapingStrategy", 386).Array(2).AsUInt().WhenPresent(),
    U16("HttpsAutoExtPort", 388).AsUInt().WhenPresent(),
    U16("RtspAutoExtPort", 390).AsUInt().WhenPresent(),
    Text("ExternIP", 400, 16).ReadOnly(),
    U8("ExternPortStatus", 416).ReadOnly(),
    U8("ExternWebPortStatus", 417).ReadOnly(),
    U8("ExternMobilePortStatus", 418).ReadOnly(),
    U8("ExternRtspPortStatus", 419).ReadOnly(),
    U8("ExternHttpsPortStatus", 420).ReadOnly(),
    U8("useUPnPStrategy", 422).ReadOnly(),
    U8("UPnPAutoSwitch", 423).AsUInt(),
    U32("ClientExtPort", 424).AsUInt(),
    U32("WebExtPort", 428).AsUInt(),
    U32("MobileExtPort", 432).AsUInt(),
    U8("UseUPNPsingle", 436).Array(16),
    U32("HttpsIntPort", 452).AsUInt(),
    U32("HttpsExtPort", 456).AsUInt(),
};

constexpr Field kIpv6Fields[] = {
    I32("prefixlen", 4),
    Text("Local_ipv6_addr", 8, 40),
    Text("Global_ipv6_addr", 48, 40),
    Text("ipv6_dns_addr", 88, 40),
};

constexpr Field kRtspFields[] = {
    U32("RtspPort", 4).AsBits32(),
    U8("IpEyeEnable", 82),
    U32("RtspExtPort", 84).AsBits32(),
};

const Json::Value& Member(const Json::Value& obj, const char* key) {
  const Json::Value* found = obj.find(key, key + std::strlen(key));
  return found ? *found : Json::Value::nullSingleton();
}

// The credentials a write stores: by the network mode it stores, or by the
// page ("curPage") it came from.
FieldList Credentials(uint8_t mode, int64_t page) {
  if (mode == 1 || page == 1) return kPppoe;
  if (mode == 3 || page == 2) return kMobile;
  if (mode == 4 || page == 3) return kWireless;
  return {};
}

template <size_t N>
bool Take(FieldList fields, const Json::Value& json, NetRecord<N>& record) {
  return TakeFields(fields, json, record.Data(), N, FieldCtx{nullptr, record.Data(), N});
}

template <size_t N>
void Show(FieldList fields, NetRecord<N>& record, Json::Value& out) {
  ShowFields(fields, record.Data(), N, FieldCtx{nullptr, record.Data(), N}, out);
}

// The page's answer to a write: no right when any record sent was refused,
// done only when every record sent was done.
struct Outcome {
  bool failed = false, noRight = false;
  void Note(int result) {
    if (result == KXNET_PARAM_NO_RIGHT) noRight = true;
    else if (result == KXNET_PARAM_FAILED) failed = true;
  }
  int Result() const { return noRight ? ParamResultNoRight : failed ? ParamResultFailed : ParamResultDone; }
};

class NetBase : public CParamBase {
 public:
  using CParamBase::Set;
  PageAnswer Query(const PageCall& call, int bDefault) override;
  int Set(const PageCall& call, const Json::Value& param) override;

 private:
  NetRecord<kNetSize> m_NetRecord;
  NetRecord<kIpv6Size> m_Ipv6Record;
  NetRecord<kRtspSize> m_RtspParam;
  PageSource m_source;
};

PageAnswer NetBase::Query(const PageCall& call, int bDefault) {
  const bool defaults = (bDefault & 0xFF) != 0;
  m_Ipv6Record.held = m_RtspParam.held = false;
  // Every answer but 0 is a read: this page never answers "no_right".
  m_NetRecord.held = QueryBuffer(call.Login(), kNetType, m_NetRecord, defaults) != KXNET_PARAM_FAILED;
  if (!m_NetRecord.held) return PageStatus::Err;
  m_source = call.Source();
  Json::Value answer(Json::objectValue);
  Show(kNetFields, m_NetRecord, answer);
  // The IPv6 and RTSP records are the current ones, also for a defaults read.
  m_Ipv6Record.held = QueryBuffer(call.Login(), kIpv6Type, m_Ipv6Record, false) != KXNET_PARAM_FAILED;
  if (m_Ipv6Record.held) Show(kIpv6Fields, m_Ipv6Record, answer);
  m_RtspParam.held = QueryBuffer(call.Login(), kRtspType, m_RtspParam, false) != KXNET_PARAM_FAILED;
  if (m_RtspParam.held) Show(kRtspFields, m_RtspParam, answer);
  return answer;
}

int NetBase::Set(const PageCall& call, const Json::Value& param) {
  if (!param.isObject() || !m_NetRecord.held || m_source != call.Source()) return ParamResultFailed;
  // Every value is converted on copies first: a refused one sends nothing.
  int64_t page = 0;
  if (!TakeInt(Member(param, "curPage"), page)) return ParamResultFailed;
  NetRecord<kNetSize> net = m_NetRecord;
  if (!Take(kNetFields, param, net) || !Take(Credentials(net.bytes[kModeAt], page), param, net))
    return ParamResultFailed;
  if (!Member(param, "switchIPAddr").isNull() && !Take(kSwitch, param, net)) return ParamResultFailed;
  le::PutU32(net.Data(), kNetSize, 0, kNetSize);
  // IPv6 follows the network record as last read; the write cannot turn it on.
  const bool sendsIpv6 = m_NetRecord.bytes[kUseIpv6At] != 0 && m_Ipv6Record.held;
  NetRecord<kIpv6Size> ipv6 = m_Ipv6Record;
  if (sendsIpv6 && !Take(kIpv6Fields, param, ipv6)) return ParamResultFailed;
  le::PutU32(ipv6.Data(), kIpv6Size, 0, kIpv6Size);
  NetRecord<kRtspSize> rtsp = m_RtspParam;
  if (m_RtspParam.held) {
    const int reread = QueryBuffer(call.Login(), kRtspType, rtsp, false);
    if (reread == KXNET_PARAM_FAILED || reread == KXNET_PARAM_NO_RIGHT) return ParamSetResult(reread);
    if (!Take(kRtspFields, param, rtsp)) return ParamResultFailed;
    le::PutU32(rtsp.Data(), kRtspSize, 0, kRtspSize);
  }
  m_NetRecord = net;
  m_Ipv6Record = ipv6;
  m_RtspParam = rtsp;

  Outcome outcome;
  if (m_RtspParam.held) {
    outcome.Note(SendBlock(call.Login(), kRtspType, m_RtspParam.Data()));
    if (outcome.noRight) return ParamResultNoRight;  // nothing else is sent
  }
  outcome.Note(SendBlock(call.Login(), kNetType, m_NetRecord.Data()));
  if (sendsIpv6) outcome.Note(SendBlock(call.Login(), kIpv6Type, m_Ipv6Record.Data()));
  return outcome.Result();
}

KX_REGISTER_PAGE(511, NetBase);
}  // namespace KX_FILE_ID
}  // namespace
