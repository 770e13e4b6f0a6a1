// The IP channel page's channel writes: bind cameras to channels, change one
// channel, switch channels off. Each has its own table of the keys it takes.
// Numbers shown unsigned but sent from signed keys (and the reverse) take any
// value from -2^31 to 2^32-1, so that what a list or search answer shows can
// always be written back. Passwords longer than their field are refused: a
// cut password would not be the one typed.
#include "param/network/IPCSet.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

namespace {
using namespace pf;

constexpr size_t kSelectorAt = 4, kEnableAt = 90;
constexpr uint32_t kDevTypeAt = 96;

constexpr Field kBindFields[] = {
    U32("port", 12).AsBits32(),
    Text("username", 16, 36),
    Text("password", 52, 36).NoCut(),
    U8("protocol", 89),
    U8("Enable", 90).WhenPresent(),
    U8("chnmax", 91).AsUInt().WhenPresent(),
    U8("Version", 93).AsUInt().WhenPresent(),
    Text("mac", 104, 36).WhenPresent(),
    Text("devtype", 176, 36).WhenPresent(),
    Text("manufacturer", 212, 36).WhenPresent(),
    Text("softversion", 248, 36).WhenPresent(),
    Text("ip", 328, 64),
    U32("WebPort", 404).AsBits32().WhenPresent(),
    U8("switchflag", 408).AsUInt().WhenPresent(),
    U8("portnum", 409).AsUInt().WhenPresent(),
    U8("MulChannel", 448).Array(8).WhenPresent(),
    Text("Ipv6Addr", 456, 64).WhenPresent(),
    U8("netMode", 520).AsUInt().WhenPresent(),
};

constexpr Field kModifyFields[] = {
    U32("port", 12).AsBits32(),
    Text("username", 16, 36),
    Text("password", 52, 36).NoCut(),
    U8("ChnNo", 88).WhenPresent(),
    U8("protocol", 89),
    U8("chnmax", 91).WhenPresent(),
    Text("mac", 104, 36).WhenPresent(),
    U8("netmask_0", 284).AsUInt(),
    U8("netmask_1", 285).AsUInt(),
    U8("netmask_2", 286).AsUInt(),
    U8("netmask_3", 287).AsUInt(),
    Text("devalias", 288, 36),
    U8("aliaspos", 324),
    Text("ip", 328, 64),
    U8("poeflag", 442),
    U8("poePhyMode", 444),
    Text("Ipv6Addr", 456, 64).WhenPresent(),
    U8("netMode", 520),
};

// Four address bytes that a bind writes only when their gate key is there.
// The mask takes the search answer's "Netmask_k" where "mask_k" is absent, so
// that a camera found by a search binds with its own mask.
struct AddressKeys {
  const char* gate;
  const char* keys[4];
  const char* fallbacks[4];
  size_t at;
};
constexpr AddressKeys kBindAddresses[] = {
    {"Netmask_0", {"mask_0", "mask_1", "mask_2", "mask_3"}, {"Netmask_0", "Netmask_1", "Netmask_2", "Netmask_3"}, 284},
    {"GateWay_0", {"GateWay_0", "GateWay_1", "GateWay_2", "GateWay_3"}, {}, 392},
    {"Dns1_0", {"Dns1_0", "Dns1_1", "Dns1_2", "Dns1_3"}, {}, 396},
    {"Dns2_0", {"Dns2_0", "Dns2_1", "Dns2_2", "Dns2_3"}, {}, 400},
};

const Json::Value& Member(const Json::Value& obj, const char* key) {
  return obj.isObject() ? obj[key] : Json::Value::nullSingleton();
}
bool Present(const Json::Value& obj, const char* key) { return !Member(obj, key).isNull(); }

bool TakeAddresses(const Json::Value& element, uint8_t* record) {
  for (const AddressKeys& a : kBindAddresses) {
    if (!Present(element, a.gate)) continue;
    for (size_t k = 0; k < 4; ++k) {
      const char* key = a.fallbacks[k] && !Present(element, a.keys[k]) ? a.fallbacks[k] : a.keys[k];
      int64_t v = 0;
      if (!TakeUInt(Member(element, key), v)) return false;
      record[a.at + k] = static_cast<uint8_t>(v);
    }
  }
  return true;
}

// The device type is written only when both halves are given.
bool TakeDeviceType(const Json::Value& element, uint8_t* record) {
  if (!Present(element, "DevTypeULLlo") || !Present(element, "DevTypeULLhi")) return true;
  int64_t low = 0, high = 0;
  if (!TakeInt32Bits(element["DevTypeULLlo"], low) || !TakeInt32Bits(element["DevTypeULLhi"], high)) return false;
  le::PutU32(record, IPCSet::kChannelSize, kDevTypeAt, static_cast<uint32_t>(low));
  le::PutU32(record, IPCSet::kChannelSize, kDevTypeAt + 4, static_cast<uint32_t>(high));
  return true;
}

// A record index of the write: a number naming one of `held` records.
bool TakeIndex(const Json::Value& element, const char* key, size_t held, size_t& index) {
  int64_t v = 0;
  if (!element.isObject() || !TakeInt(element[key], v) || v < 0 || static_cast<uint64_t>(v) >= held) return false;
  index = static_cast<size_t>(v);
  return true;
}

void Address(uint8_t* record, size_t channel) {
  le::PutU32(record, IPCSet::kChannelSize, 0, IPCSet::kChannelSize);
  le::PutU32(record, IPCSet::kChannelSize, kSelectorAt, ChannelWord(static_cast<int>(channel)));
}

bool TakeChannel(FieldList fields, const Json::Value& element, uint8_t* record) {
  return TakeFields(fields, element, record, IPCSet::kChannelSize, FieldCtx{nullptr, record, IPCSet::kChannelSize});
}

}  // namespace

int IPCSet::BindChannels(const PageCall& call, const Json::Value& data) {
  const size_t held = m_Items.Count();
  if (!Writable(call) || !data.isArray() || data.empty() || data.size() > held) return ParamResultFailed;
  std::vector<size_t> channels(data.size());
  for (Json::ArrayIndex i = 0; i < data.size(); ++i)
    if (!TakeIndex(data[i], "boundchannel", held, channels[i])) return ParamResultFailed;
  RecordList work = m_Items;
  RecordList outgoing(kChannelSize);
  for (Json::ArrayIndex i = 0; i < data.size(); ++i) {
    uint8_t* record = work.At(channels[i]);
    record[kEnableAt] = 1;  // unless the element says otherwise
    if (!TakeChannel(kBindFields, data[i], record) || !TakeAddresses(data[i], record) ||
        !TakeDeviceType(data[i], record))
      return ParamResultFailed;
    Address(record, channels[i]);
    // A channel named twice goes twice, each copy as its element left it.
    outgoing.Append(record);
  }
  return SendChannels(call, work, outgoing);
}

int IPCSet::ModifyChannel(const PageCall& call, const Json::Value& data) {
  size_t channel = 0;
  if (!Writable(call) || !TakeIndex(data, "boundchannel", m_Items.Count(), channel)) return ParamResultFailed;
  RecordList work = m_Items;
  uint8_t* record = work.At(channel);
  if (!TakeChannel(kModifyFields, data, record)) return ParamResultFailed;
  Address(record, channel);
  RecordList outgoing(kChannelSize);
  outgoing.Append(record);
  return SendChannels(call, work, outgoing);
}

int IPCSet::DeleteChannels(const PageCall& call, const Json::Value& data) {
  const size_t held = m_Items.Count();
  if (!Writable(call) || !data.isArray() || data.empty() || held == 0) return ParamResultFailed;
  // Elements beyond the held list are not handled.
  const size_t n = data.size() < held ? data.size() : held;
  std::vector<size_t> channels(n);
  for (size_t i = 0; i < n; ++i)
    if (!TakeIndex(data[static_cast<Json::ArrayIndex>(i)], "deleteindex", held, channels[i])) return ParamResultFailed;
  RecordList work = m_Items;
  RecordList outgoing(kChannelSize);
  for (size_t channel : channels) {
    // Sent with the size word and selector as held.
    work.At(channel)[kEnableAt] = 0;
    outgoing.Append(work.At(channel));
  }
  return SendChannels(call, work, outgoing);
}
