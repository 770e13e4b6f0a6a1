// The IP channel page's work on cameras rather than channels: the search for
// IP cameras on the recorder's network, which leaves out the cameras bound to
// enabled channels of the last list and the recorders found, and the change
// of one camera's network settings.
#include <string.h>  // explicit_bzero

#include "param/TablePage.h"
#include "param/network/IPCSet.h"
#include "sdk/LeBytes.h"

namespace {
using namespace pf;

constexpr size_t kUserKeyAt = 160;  // in the device information
constexpr size_t kAddressAt = 4, kPortAt = 24, kClassAt = 32, kClassWidth = 8;

// An address given twice: as an array of four numbers and as four keys.
#define KX_ADDRESS(key, at) \
  U8(key, at).Array(4), U8(key "_0", at), U8(key "_1", at + 1), U8(key "_2", at + 2), U8(key "_3", at + 3)

constexpr Field kFoundFields[] = {
    Custom("IPAddr", 4, 4, ipc::kDotted),
    KX_ADDRESS("Netmask", 8),
    KX_ADDRESS("GateWay", 12),
    KX_ADDRESS("Dns1", 16),
    KX_ADDRESS("Dns2", 20),
    U32("port", 24),
    U32("WebPort", 28),
    Text("UserName", 40, 36),
    Text("UserPW", 76, 72),
    U8("Protocol", 148),
    U8("chnmax", 149),
    U8("Version", 150),
    U8("switchmode", 151),
    Text("MacAddr", 152, 36),
    U8("switchflag", 188),
    U8("portnum", 189),
    U8("NetWorekMode", 191),
    I32("DevTypeULLlo", 192),
    I32("DevTypeULLhi", 196),
    Text("hardware", 200, 36),
    Text("softversion", 236, 36),
    Text("devtype", 272, 24),
    Text("manufacturer", 296, 40),
    U8("MulChannel", 336).Array(8),
    Text("Ipv6Addr", 344, 64),
};
#undef KX_ADDRESS

// The camera network record: every key written, an absent one as 0 or empty
// ("Ipv6Addr" only when given); address arrays fill the first four bytes of
// their 64-byte slots.
constexpr Field kCameraNetFields[] = {
    U32("ChannelMask", 4).AsUInt(),
    U32("DevTypeULL_Low", 8).AsBits32(),
    U32("DevTypeULL_High", 12).AsBits32(),
    U32("httpPort", 16).AsUInt(),
    U32("mediaPort", 20).AsUInt(),
    U32("Protocol", 24).AsUInt(),
    U8("Version", 28).AsUInt(),
    U8("netMode", 29).AsUInt(),
    Text("DevType", 60, 64),
    Text("Manufacturer", 124, 64),
    Text("DevVersion", 188, 64),
    Text("macaddr", 508, 64),
    Text("UserName", 700, 32),
    Text("Password", 732, 32).NoCut(),
    Text("Ipv6Addr", 764, 64).WhenPresent(),
    U8("oldIPAddr", 252).Array(4).AsUInt(),
    U8("ipaddr", 316).Array(4).AsUInt(),
    U8("submask", 380).Array(4).AsUInt(),
    U8("gateway", 444).Array(4).AsUInt(),
    U8("dns1", 572).Array(4).AsUInt(),
    U8("dns2", 636).Array(4).AsUInt(),
};

}  // namespace

void IPCSet::SearchItemCallback(const void* record, void* page) {
  if (record) static_cast<IPCSet*>(page)->m_SearchItems.Append(record);
}

PageAnswer IPCSet::Search(const PageCall& call) {
  if (!m_SearchItems.Empty()) explicit_bzero(m_SearchItems.Data(), m_SearchItems.Count() * kSearchSize);
  m_SearchItems.Clear();
  uint32_t key = call.DeviceInfoU32(kUserKeyAt);
  TemporaryParamRequest request{};
  request.ParamType = kSearchType;
  request.Input = &key;
  request.InputSize = sizeof key;
  request.ItemSize = kSearchSize;
  request.ItemCallback = &IPCSet::SearchItemCallback;
  request.User = this;
  if (KxNetQueryTemporaryParam(call.Login(), &request) == KXNET_PARAM_FAILED) return PageStatus::Err;
  Json::Value found(Json::arrayValue);
  // One record with no address is the device saying it found nothing.
  if (m_SearchItems.Count() == 1 && m_SearchItems.At(0)[kAddressAt] == 0) return found;
  for (size_t i = 0; i < m_SearchItems.Count(); ++i) {
    const uint8_t* record = m_SearchItems.At(i);
    if (m_AddedChannels.count(AddressAndPort(record + kAddressAt, le::U32(record, kSearchSize, kPortAt)))) continue;
    if (le::Text(record, kSearchSize, kClassAt, kClassWidth).rfind("NVR", 0) == 0) continue;
    Json::Value camera(Json::objectValue);
    ShowFields(kFoundFields, record, kSearchSize, FieldCtx{this, record, kSearchSize}, camera);
    found.append(std::move(camera));
  }
  return found;
}

int IPCSet::SetCameraNetwork(const PageCall& call, const Json::Value& data) {
  if (!data.isObject()) return ParamResultFailed;
  NetRecord<kCameraNetSize> record;
  record.ClearSized();
  if (!TakeFields(kCameraNetFields, data, record.Data(), kCameraNetSize, FieldCtx{this, record.Data(), kCameraNetSize}))
    return ParamResultFailed;
  le::PutU32(record.Data(), kCameraNetSize, 0, kCameraNetSize);
  m_IpcNetRecord = record;
  ParamSetRequest request{};
  request.ParamType = kCameraNetType;
  request.Items = m_IpcNetRecord.Data();
  request.Count = 1;
  return ParamSetResult(KxNetSetParam(call.Login(), &request));
}
