// The single-address filter: an 8-byte common block with the filter's switch
// and a table of 16-byte entries, one IPv4 address with its enable flag each.
// The used entries come first; the first entry whose first address byte is 0
// ends them. A write changes the table read last, on a copy: the "IpInfo"
// elements fill the first entries, the entries after them are emptied, and
// the whole table goes back with the block. A write of more elements than
// the table holds, or with no table held, answers 0 and sends nothing.
#include <string.h>  // explicit_bzero

#include <cstring>

#include "param/PageRegistry.h"
#include "param/RecordList.h"
#include "param/TablePage.h"
#include "param/network/NetRecord.h"
#include "sdk/LeBytes.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr uint32_t kType = 547;
constexpr size_t kHeadSize = 8, kEntrySize = 16, kAddressAt = 8;

constexpr Field kHeadFields[] = {U8("FilterSwitch", 4)};
constexpr Field kEntryFields[] = {
    U8("IPAddr_0", 8), U8("IPAddr_1", 9), U8("IPAddr_2", 10), U8("IPAddr_3", 11), U8("Enable", 12),
};

const Json::Value& Member(const Json::Value& obj, const char* key) {
  return obj.isObject() ? obj[key] : Json::Value::nullSingleton();
}

class IPFilter : public CParamBase {
 public:
  using CParamBase::QueryJson;
  using CParamBase::Set;
  PageAnswer QueryJson(const PageCall& call, const Json::Value& request) override;
  PageAnswer Query(const PageCall& call, int) override { return Read(call, true); }
  int Set(const PageCall& call, const Json::Value& param) override;

  static void OnWholeData(const void* data, void* page);
  static void OnItemData(const void* data, void* page);

 private:
  PageAnswer Read(const PageCall& call, bool allChannels);

  NetRecord<kHeadSize> m_Head;
  RecordList m_Items{kEntrySize};
  PageSource m_source;  // where the held table was read
};

void IPFilter::OnWholeData(const void* data, void* page) {
  auto* self = static_cast<IPFilter*>(page);
  if (!data) return;
  std::memcpy(self->m_Head.Data(), data, kHeadSize);
  self->m_Head.held = true;
}

void IPFilter::OnItemData(const void* data, void* page) {
  if (data) static_cast<IPFilter*>(page)->m_Items.Append(data);
}

PageAnswer IPFilter::QueryJson(const PageCall& call, const Json::Value& request) {
  int64_t ch = 0;
  if (request.isNull() || !request.isObject() || !TakeInt(Member(request, "ch"), ch)) return PageStatus::Err;
  return Read(call, ch != 0);
}

PageAnswer IPFilter::Read(const PageCall& call, bool allChannels) {
  m_Head.bytes.fill(0);
  m_Head.held = false;
  m_Items.Clear();
  ChannelMask mask;
  SelectAllChannels(&mask);
  if (!allChannels) {
    for (uint32_t& word : mask.Mask) word = 0;
    mask.Mask[0] = 0xFFFF;  // channels 0 to 15
  }
  ParamQueryRequest request{};
  request.ParamType = kType;
  request.Channels = &mask;
  request.WholeSize = kHeadSize;
  request.WholeCallback = &IPFilter::OnWholeData;
  request.ItemSize = kEntrySize;
  request.ItemCallback = &IPFilter::OnItemData;
  request.User = this;
  const int result = KxNetQueryParam(call.Login(), &request);
  if (result == KXNET_PARAM_NO_RIGHT) return PageStatus::NoRight;
  // Without the common block the switch shown would be made up.
  if (result == KXNET_PARAM_FAILED || !m_Head.held) {
    m_Head.held = false;
    return PageStatus::Err;
  }
  m_source = call.Source();
  size_t used = 0;
  while (used < m_Items.Count() && m_Items.At(used)[kAddressAt] != 0) ++used;
  Json::Value answer(Json::objectValue);
  answer["Count"] = static_cast<Json::Int>(used);
  ShowFields(kHeadFields, m_Head.Data(), kHeadSize, FieldCtx{this, m_Head.Data(), kHeadSize}, answer);
  for (size_t i = 0; i < used; ++i) {
    const uint8_t* entry = m_Items.At(i);
    Json::Value info(Json::objectValue);
    ShowFields(kEntryFields, entry, kEntrySize, FieldCtx{this, entry, kEntrySize}, info);
    answer["IpInfo"].append(std::move(info));
  }
  return answer;
}

int IPFilter::Set(const PageCall& call, const Json::Value& param) {
  const size_t held = m_Items.Count();
  if (!param.isObject() || !m_Head.held || held == 0 || m_source != call.Source()) return ParamResultFailed;
  const Json::Value& list = Member(param, "IpInfo");
  if (!list.isNull() && !list.isArray()) return ParamResultFailed;
  const size_t given = list.isArray() ? list.size() : 0;
  if (given > held) return ParamResultFailed;
  RecordList work = m_Items;
  for (size_t i = 0; i < held; ++i) {
    uint8_t* entry = work.At(i);
    if (i < given && !TakeFields(kEntryFields, list[static_cast<Json::ArrayIndex>(i)], entry, kEntrySize,
                                 FieldCtx{this, entry, kEntrySize}))
      return ParamResultFailed;
    if (i >= given) entry[kAddressAt] = 0;
    le::PutU32(entry, kEntrySize, 0, kEntrySize);
  }
  NetRecord<kHeadSize> head = m_Head;
  if (!TakeFields(kHeadFields, param, head.Data(), kHeadSize, FieldCtx{this, head.Data(), kHeadSize}))
    return ParamResultFailed;
  le::PutU32(head.Data(), kHeadSize, 0, kHeadSize);
  m_Items = std::move(work);
  m_Head = head;
  ParamSetRequest request{};
  request.ParamType = kType;
  request.Whole = m_Head.Data();
  request.Items = m_Items.Data();
  request.Count = static_cast<uint32_t>(held);
  return ParamSetResult(KxNetSetParam(call.Login(), &request));
}

KX_REGISTER_PAGE(547, IPFilter);
}  // namespace KX_FILE_ID
}  // namespace
