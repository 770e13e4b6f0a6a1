// The IP channel page's list: the read of every channel record, the list
// answer built from the held records, and the write dispatcher.
#include "param/network/IPCSet.h"

#include <string.h>  // explicit_bzero

#include <cstdio>

#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

namespace {
using namespace pf;

// GetJson reads these straight from the record to build the search filter; they must stay equal to
// the offsets of "IP0", "Port" and "Enable" in the table below.
constexpr size_t kAddressAt = 8, kPortAt = 12, kEnableAt = 90;

// The device type is shown as two signed halves.
constexpr Field kListFields[] = {
    U8("IP0", 8),
    U8("IP1", 9),
    U8("IP2", 10),
    U8("IP3", 11),
    U32("Port", 12),
    Text("UserName", 16, 36),
    Text("UserPW", 52, 36),
    U8("ChnNo", 88),
    U8("Protocol", 89),
    U8("Enable", 90),
    U8("ChnMax", 91),
    U8("IPChnStatus", 92),
    U8("Version", 93),
    U8("switchmode", 94),
    I32("u64devType_Low", 96),
    I32("u64devType_High", 100),
    Text("macAddr", 104, 36),
    Text("IpcName", 140, 36),
    Text("DevType2", 176, 36),
    Text("Manufacturer", 212, 36),
    Text("SoftVersion", 248, 36),
    Custom("mask", 284, 4, ipc::kDotted),
    Text("DevAlias", 288, 36),
    U8("AliasPos", 324),
    Text("sIPAddr", 328, 64),
    U8("GateWay", 392).Array(4),
    U8("dns1", 396).Array(4),
    U8("dns2", 400).Array(4),
    U32("IEport", 404),
    Text("P2pUID", 410, 32),
    U8("poeflag", 442),
    U8("poePhyMode", 444),
    Text("Ipv6Addr", 456, 64),
    U8("netMode", 520),
};

Json::Value ShowDotted(const Field&, const uint8_t* at, const FieldCtx&) {
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", at[0], at[1], at[2], at[3]);
  return Json::Value(text);
}

// Asking a JSON array or text for a key is an error in the library, so a value that is not an
// object gives the shared null instead, as an absent key does.
const Json::Value& Member(const Json::Value& obj, const char* key) {
  return obj.isObject() ? obj[key] : Json::Value::nullSingleton();
}

}  // namespace

namespace ipc {
// A const at namespace scope would be private to this file; the extern declaration in the header
// lets the search's field table use it too.
const pf::FieldCodec kDotted{&ShowDotted, nullptr};
}  // namespace ipc

IPCSet::IPCSet() = default;

// The wipe has to come before the lists free their memory, and explicit_bzero is used because a
// compiler may drop a plain memset on memory about to be freed.
IPCSet::~IPCSet() {
  // Channel and search records carry camera passwords.
  for (RecordList* list : {&m_Items, &m_SearchItems})
    if (!list->Empty()) explicit_bzero(list->Data(), list->Count() * list->ItemSize());
}

// GetJson and Search both build their keys here, so the same camera gives the same text. The
// longest, 15 characters of address, a colon and a ten-digit port, fits the 32 bytes.
std::string IPCSet::AddressAndPort(const uint8_t* address, uint32_t port) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", address[0], address[1], address[2], address[3], port);
  return text;
}

// Static so that its address can go into the request; the page itself comes back through the
// request's User pointer.
void IPCSet::OnItemData(const void* record, void* page) {
  if (record) static_cast<IPCSet*>(page)->m_Items.Append(record);
}

bool IPCSet::Writable(const PageCall& call) const { return m_bHeld && m_source == call.Source(); }

PageAnswer IPCSet::Query(const PageCall& call, int) {
  // Defaults are never asked for: 1200 reads the current list as 1000 does.
  m_Items.Clear();
  // Dropped before the device is asked, so either early return below leaves a list that Writable
  // refuses.
  m_bHeld = false;
  ChannelMask mask;
  SelectAllChannels(&mask);
  ParamQueryRequest request{};
  request.ParamType = kChannelType;
  request.Channels = &mask;
  request.ItemSize = kChannelSize;
  request.ItemCallback = &IPCSet::OnItemData;
  request.User = this;
  const int result = KxNetQueryParam(call.Login(), &request);
  if (result == KXNET_PARAM_NO_RIGHT) return PageStatus::NoRight;
  if (result == KXNET_PARAM_FAILED) return PageStatus::Err;
  m_bHeld = true;
  m_source = call.Source();
  return GetJson(call);
}

// Builds the answer from the held records without asking the device, and refills the search filter
// on the way. The filter therefore follows the last answer built: a camera just bound is still
// found until the list is built again.
PageAnswer IPCSet::GetJson(const PageCall&) {
  m_AddedChannels.clear();
  Json::Value list(Json::arrayValue);
  for (size_t i = 0; i < m_Items.Count(); ++i) {
    const uint8_t* record = m_Items.At(i);
    Json::Value channel(Json::objectValue);
    // The place in the list, which the writes use as their index; the number stored in the record
    // is shown apart as "ChnNo".
    channel["ch"] = static_cast<Json::Int>(i);
    ShowFields(kListFields, record, kChannelSize, FieldCtx{this, record, kChannelSize}, channel);
    list.append(std::move(channel));
    // A disabled channel stays out of the filter, so its camera is offered again by the search.
    if (record[kEnableAt])
      m_AddedChannels.insert(AddressAndPort(record + kAddressAt, le::U32(record, kChannelSize, kPortAt)));
  }
  return list;
}

// An absent "type" leaves the 0 set below and so means a bind, while a "type" of the wrong kind,
// such as "bind", is refused.
int IPCSet::Set(const PageCall& call, const Json::Value& param) {
  if (!param.isObject()) return ParamResultFailed;
  int64_t type = 0;
  if (!TakeInt(Member(param, "type"), type)) return ParamResultFailed;
  const Json::Value& data = Member(param, "data");
  switch (type) {
    case 0:
      return BindChannels(call, data);
    case 1:
      return ModifyChannel(call, data);
    case 2:
      return DeleteChannels(call, data);
    case 3:
      return SetCameraNetwork(call, data);
    default:
      return ParamResultFailed;
  }
}

int IPCSet::SendChannels(const PageCall& call, RecordList& work, RecordList& outgoing) {
  ParamSetRequest request{};
  request.ParamType = kChannelType;
  request.Items = outgoing.Data();
  request.Count = static_cast<uint32_t>(outgoing.Count());
  const int result = ParamSetResult(KxNetSetParam(call.Login(), &request));
  // After the swap `work` holds the old list, so the wipe below clears the replaced records on
  // success and the rejected copy on failure.
  if (result == ParamResultDone) std::swap(m_Items, work);
  for (RecordList* list : {&work, &outgoing})
    if (!list->Empty()) explicit_bzero(list->Data(), list->Count() * list->ItemSize());
  return result;
}

KX_REGISTER_PAGE(530, IPCSet);
