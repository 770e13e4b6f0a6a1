// The table page's writes. A write never reads the device: it changes the
// records the last read kept, on a copy, and sends them only when every
// value of the request converts.
#include <cstring>

#include "param/BooleansAsNumbers.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

using namespace pf;

int ParamSetResult(int libraryResult) {
  if (libraryResult == KXNET_PARAM_NO_RIGHT) return ParamResultNoRight;
  return libraryResult == KXNET_PARAM_FAILED ? ParamResultFailed : ParamResultDone;
}

int CTablePage::Set(const PageCall& call, const Json::Value& request) {
  if (!(m_layout.ops & kOpSet)) return CParamBase::Set(call, request);
  if (request.isNull() || m_itemsFrom != call.Source()) return ParamResultFailed;
  Json::Value numbers;
  const Json::Value& param = (m_layout.flags & kBooleansAsNumbers) ? (numbers = BooleansAsNumbers(request)) : request;
  switch (m_layout.form) {
    case Form::Records:
      return SetRecords(call, param);
    case Form::Block:
      return SetBlock(call, param);
    case Form::Buffers:
      return SetBuffers(call, param);
  }
  return ParamResultFailed;
}

int CTablePage::SetRecords(const PageCall& call, const Json::Value& root) {
  // Only records read from the device are written back, never more than
  // were read, and only when every value converts.
  if (!root.isArray() || !m_bHeld) return ParamResultFailed;
  if (m_layout.flags & kReadBeforeWrite) {
    // The elements change the device's records as they are now, which must
    // still be the records the page showed.
    const size_t shown = m_Items.Count();
    PageStatus read = ReadRecords(call, false);
    if (read == PageStatus::NoRight) return ParamResultNoRight;
    if (read != PageStatus::Value || m_Items.Count() != shown) return ParamResultFailed;
  }
  const size_t held = m_Items.Count();
  const bool sendsItems = !(m_layout.flags & kRecordsShownOnly);
  if (sendsItems && root.size() > ElementCount(held)) return ParamResultFailed;
  const bool sendsWhole = m_layout.wholeSize && !(m_layout.flags & kWholeReadOnly);
  if (held == 0 && !sendsWhole) return ParamResultFailed;
  RecordList work = m_Items;
  for (Json::ArrayIndex e = 0; sendsItems && e < root.size(); ++e) {
    if (!TakeElement(call, root, e, work.Data(), held)) return ParamResultFailed;
    le::PutU32(work.At(PlaceOf(e, held).record), m_layout.itemSize, 0, m_layout.itemSize);
  }
  std::vector<uint8_t> whole = m_Whole;
  const FieldOwner owner{*this, &call};
  if (sendsWhole) {
    // The block is kept as read, unless it shows in every record: then the
    // first element writes it. Without records to send, the block is all a
    // write sends: a missing first element then writes it as empty.
    const bool takes = (m_layout.flags & kWholeInRecords) && (!root.empty() || !sendsItems);
    if (takes && !TakeFields(m_layout.wholeFields, root.empty() ? Json::Value() : root[0], whole.data(), whole.size(),
                             Ctx(owner, whole.data(), whole.size())))
      return ParamResultFailed;
    le::PutU32(whole.data(), whole.size(), 0, m_layout.wholeSize);
  }
  m_Items = std::move(work);
  m_Whole = std::move(whole);
  ParamSetRequest request{};
  request.ParamType = ParamType(call);
  request.Whole = sendsWhole ? m_Whole.data() : nullptr;
  request.Items = sendsItems ? m_Items.Data() : nullptr;
  request.Count = sendsItems ? static_cast<uint32_t>(m_Items.Count()) : 0;
  return ParamSetResult(KxNetSetParam(call.Login(), &request));
}

int CTablePage::SetBlock(const PageCall& call, const Json::Value& root) {
  if (!root.isObject() || !m_bHeld) return ParamResultFailed;
  std::vector<uint8_t> block = m_Buffer;
  const FieldOwner owner{*this, &call};
  if (!TakeFields(m_layout.wholeFields, root, block.data(), block.size(), Ctx(owner, block.data(), block.size())))
    return ParamResultFailed;
  if (!(m_layout.flags & kSizeAsRead)) le::PutU32(block.data(), block.size(), 0, m_layout.wholeSize);
  m_Buffer = std::move(block);
  ParamSetRequest request{};
  request.ParamType = ParamType(call);
  request.Whole = m_Buffer.data();
  return ParamSetResult(KxNetSetParam(call.Login(), &request));
}

int CTablePage::SetBuffers(const PageCall& call, const Json::Value& root) {
  // The records come as the answer's array, alone or under their key beside
  // the whole buffer's fields; a whole buffer alone comes as its object.
  const char* key = m_layout.itemsKey;
  const bool isObject = key || !m_layout.itemCount;  // records under a key, or a whole buffer alone
  if (!(isObject ? root.isObject() : root.isArray()) || !m_bHeld) return ParamResultFailed;
  if (m_layout.flags & kReadBeforeWrite) {
    // The request changes the buffers as the device holds them now; a page
    // sharing them may have written its own fields since.
    const int read = ReadBuffers(call, false);
    if (read == KXNET_PARAM_FAILED || read == KXNET_PARAM_NO_RIGHT) return ParamSetResult(read);
  }
  const Json::Value* list = key ? root.find(key, key + std::strlen(key)) : &root;
  std::vector<uint8_t> whole = m_Buffer;
  std::vector<uint8_t> items = m_ItemBuffer;
  const FieldOwner owner{*this, &call};
  if (!whole.empty()) {
    if (!TakeFields(m_layout.wholeFields, root, whole.data(), whole.size(), Ctx(owner, whole.data(), whole.size())))
      return ParamResultFailed;
    if (!(m_layout.flags & kSizeAsRead)) le::PutU32(whole.data(), whole.size(), 0, m_layout.wholeSize);
  }
  if (m_layout.itemCount && list && !list->isNull()) {
    if (!list->isArray() || list->size() > ElementCount(m_layout.itemCount)) return ParamResultFailed;
    for (Json::ArrayIndex e = 0; e < list->size(); ++e)
      if (!TakeElement(call, *list, e, items.data(), m_layout.itemCount)) return ParamResultFailed;
  }
  for (uint32_t b = 0; b < m_layout.itemCount; ++b)
    le::PutU32(items.data() + size_t{b} * m_layout.itemSize, m_layout.itemSize, 0, m_layout.itemSize);
  m_Buffer = std::move(whole);
  m_ItemBuffer = std::move(items);
  ParamSetRequest request{};
  request.ParamType = ParamType(call);
  request.Whole = m_Buffer.empty() ? nullptr : m_Buffer.data();
  request.Items = m_ItemBuffer.empty() ? nullptr : m_ItemBuffer.data();
  request.Count = m_ItemBuffer.empty() ? 0 : m_layout.itemCount;
  return ParamSetResult(KxNetSetParam(call.Login(), &request));
}

int CTablePage::SetChannel(const PageCall& call, int channel, const Json::Value& param) {
  if (!(m_layout.ops & kOpSetChannel) || m_layout.form != Form::Records)
    return CParamBase::SetChannel(call, channel, param);
  if (m_layout.flags & kBooleansAsNumbers)
    return SetChannelFields(call, channel, BooleansAsNumbers(param), m_layout.itemFields);
  return SetChannelFields(call, channel, param, m_layout.itemFields);
}

int CTablePage::SetChannelFields(const PageCall& call, int channel, const Json::Value& param, FieldList fields) {
  if (!param.isObject() || m_layout.form != Form::Records) return ParamResultFailed;
  bool buffered = (m_layout.flags & kChannelBuffer) != 0;
  std::vector<uint8_t> record;
  if (buffered) {
    // The buffer holds the unwritten bytes of the channel last read; they
    // belong to no other channel and no other device.
    if (!ChannelHeld(call, channel)) return ParamResultFailed;
    record = m_Channel;
  } else {
    if (!m_bHeld || m_itemsFrom != call.Source() || channel < 0 || static_cast<size_t>(channel) >= m_Items.Count())
      return ParamResultFailed;
    record.assign(m_Items.At(channel), m_Items.At(channel) + m_layout.itemSize);
  }
  le::PutU32(record.data(), record.size(), 0, m_layout.itemSize);
  le::PutU32(record.data(), record.size(), 4, ChannelWord(channel));
  const FieldOwner owner{*this, &call};
  if (!TakeFields(fields, param, record.data(), record.size(), Ctx(owner, record.data(), record.size())))
    return ParamResultFailed;
  le::PutU32(record.data(), record.size(), 0, m_layout.itemSize);
  uint8_t* kept = nullptr;
  if (buffered) {
    m_Channel = std::move(record);
    kept = m_Channel.data();
  } else {
    kept = m_Items.At(channel);
    std::memcpy(kept, record.data(), m_layout.itemSize);
  }
  ParamSetRequest request{};
  request.ParamType = ParamType(call);
  request.Items = kept;
  request.Count = 1;
  return ParamSetResult(KxNetSetParam(call.Login(), &request));
}
