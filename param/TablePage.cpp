#include "param/TablePage.h"

#include <algorithm>
#include <cstring>

#include "common/Json.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
std::vector<uint8_t> SizedBlock(uint32_t size) {
  std::vector<uint8_t> block(size, 0);
  le::PutU32(block.data(), block.size(), 0, size);
  return block;
}

// The write's text: "null", text that is no JSON and JSON null (a request
// without "Param") all mean there is nothing to write.
bool ParseWrite(const std::string& json, Json::Value& root) {
  if (json == "null" || !JsonParse(json, root)) return false;
  return !root.isNull();
}
}  // namespace

int ParamSetResult(int libraryResult) {
  if (libraryResult == KXNET_PARAM_NO_RIGHT) return ParamResultNoRight;
  return libraryResult == KXNET_PARAM_FAILED ? ParamResultFailed : ParamResultDone;
}

CTablePage::CTablePage(const PageLayout& layout) : m_layout(layout), m_Items(layout.itemSize) {}

void CTablePage::OnItemData(const void* data, void* user) {
  auto* page = static_cast<CTablePage*>(user);
  if (data) page->m_Items.Append(data);
}

void CTablePage::OnWholeData(const void* data, void* user) {
  auto* page = static_cast<CTablePage*>(user);
  std::vector<uint8_t>& target = page->m_layout.form == Form::Block ? page->m_Buffer : page->m_Whole;
  if (data) std::memcpy(target.data(), data, target.size());
}

void CTablePage::OnChannelData(const void* data, void* user) {
  auto* page = static_cast<CTablePage*>(user);
  if (!data || !page->m_Delivered.empty()) return;  // one record was asked for
  const uint8_t* p = static_cast<const uint8_t*>(data);
  page->m_Delivered.assign(p, p + page->m_layout.itemSize);
}

void CTablePage::Forget() {
  // A read that failed may have delivered part of the records; a write from
  // them would send a partial or stale set, so nothing is kept.
  m_Items.Clear();
  m_bHeld = false;
}

std::string CTablePage::Query(int bDefault) {
  if (!(m_layout.ops & kOpQuery)) return CParamBase::Query(bDefault);
  bool defaults = (bDefault & 0xFF) != 0 && !(m_layout.flags & kNoDefaults);
  switch (m_layout.form) {
    case Form::Records: return QueryRecords(defaults);
    case Form::Block: return QueryBlock(defaults);
    case Form::Buffers: return QueryBuffers(defaults);
  }
  return "err";
}

std::string CTablePage::QueryRecords(bool defaults) {
  m_Items.Clear();
  m_bHeld = false;
  if (m_layout.wholeSize) m_Whole = SizedBlock(m_layout.wholeSize);
  ChannelMask mask;
  SelectAllChannels(&mask);
  ParamQueryRequest request{};
  request.ParamType = ParamType();
  request.Channels = &mask;
  request.WholeSize = m_layout.wholeSize;
  request.WholeCallback = m_layout.wholeSize ? &CTablePage::OnWholeData : nullptr;
  request.ItemSize = m_layout.itemSize;
  request.ItemCallback = &CTablePage::OnItemData;
  request.User = this;
  int result = defaults ? KxNetQueryDefaultParam(Login(), &request, DEFAULT_QUERY_ARG)
                        : KxNetQueryParam(Login(), &request);
  if (!defaults && result == KXNET_PARAM_NO_RIGHT) {
    Forget();
    return "no_right";
  }
  if (result == KXNET_PARAM_FAILED) {
    Forget();
    return "err";
  }
  m_bHeld = true;
  return Answer(RecordsAnswer());
}

Json::Value CTablePage::RecordsAnswer() {
  Json::Value list(Json::arrayValue);
  for (size_t i = 0; i < m_Items.Count(); ++i) {
    RecordToJson(static_cast<unsigned>(i));
    list.append(m_Json);
  }
  return list;
}

void CTablePage::RecordToJson(unsigned index) {
  if (index >= m_Items.Count()) {
    m_Json = Json::Value();
    return;
  }
  RecordJson(static_cast<int>(index), m_Items.At(index));
}

void CTablePage::RecordJson(int index, const uint8_t* record) {
  m_Json = Json::Value(Json::objectValue);
  if (m_layout.indexKey) m_Json[m_layout.indexKey] = index;
  ShowFields(m_layout.itemFields, record, m_layout.itemSize, Ctx(record, m_layout.itemSize), m_Json);
}

bool CTablePage::JsonToRecord(const Json::Value& element, uint8_t* record) {
  return TakeFields(m_layout.itemFields, element, record, m_layout.itemSize, Ctx(record, m_layout.itemSize));
}

void CTablePage::BlockJson(const uint8_t* block, Json::Value& out) {
  ShowFields(m_layout.wholeFields, block, m_layout.wholeSize, Ctx(block, m_layout.wholeSize), out);
}

bool CTablePage::JsonToBlock(const Json::Value& root, uint8_t* block) {
  return TakeFields(m_layout.wholeFields, root, block, m_layout.wholeSize, Ctx(block, m_layout.wholeSize));
}

bool CTablePage::JsonToWhole(const Json::Value&, uint8_t*) { return true; }

std::string CTablePage::QueryBlock(bool defaults) {
  m_bHeld = false;
  m_Buffer = SizedBlock(m_layout.wholeSize);
  ParamQueryRequest request{};
  request.ParamType = ParamType();
  // A block page selects by its own block, whose first word is its size.
  request.Channels = reinterpret_cast<const ChannelMask*>(m_Buffer.data());
  request.WholeSize = m_layout.wholeSize;
  request.WholeCallback = &CTablePage::OnWholeData;
  request.User = this;
  int result = defaults ? KxNetQueryDefaultParam(Login(), &request, DEFAULT_QUERY_ARG)
                        : KxNetQueryParam(Login(), &request);
  if (!defaults && result == KXNET_PARAM_NO_RIGHT) return "no_right";
  if (result == KXNET_PARAM_FAILED) return "err";
  m_bHeld = true;
  m_Json = Json::Value(Json::objectValue);
  BlockJson(m_Buffer.data(), m_Json);
  return Answer(m_Json);
}

std::string CTablePage::QueryBuffers(bool defaults) {
  m_bHeld = false;
  m_Buffer = m_layout.wholeSize ? SizedBlock(m_layout.wholeSize) : std::vector<uint8_t>();
  m_ItemBuffer.assign(size_t{m_layout.itemSize} * m_layout.itemCount, 0);
  ParamQueryExRequest request{};
  request.ParamType = ParamType();
  request.WholeBuffer = m_Buffer.empty() ? nullptr : m_Buffer.data();
  request.WholeSize = m_layout.wholeSize;
  request.ItemBuffer = m_ItemBuffer.empty() ? nullptr : m_ItemBuffer.data();
  request.ItemSize = m_layout.itemSize;
  request.ItemCount = m_layout.itemCount;
  int result = defaults ? KxNetQueryDefaultParamEx(Login(), &request, DEFAULT_QUERY_ARG)
                        : KxNetQueryParamEx(Login(), &request);
  if (result == KXNET_PARAM_FAILED) return "err";
  m_bHeld = true;
  m_Json = Json::Value(Json::objectValue);
  if (!m_Buffer.empty()) BlockJson(m_Buffer.data(), m_Json);
  if (m_layout.itemCount) {
    Json::Value list(Json::arrayValue);
    Json::Value whole = m_Json;
    for (uint32_t i = 0; i < m_layout.itemCount; ++i) {
      RecordJson(static_cast<int>(i), m_ItemBuffer.data() + size_t{i} * m_layout.itemSize);
      list.append(m_Json);
    }
    m_Json = std::move(whole);
    m_Json[m_layout.itemsKey] = std::move(list);
  }
  return Answer(m_Json);
}

std::string CTablePage::QueryChannel(int channel) {
  if (!(m_layout.ops & kOpQueryChannel) || m_layout.form != Form::Records) return CParamBase::QueryChannel(channel);
  bool buffered = (m_layout.flags & kChannelBuffer) != 0;
  ChannelMask mask;
  SelectSingleChannel(channel, &mask);
  ParamQueryRequest request{};
  request.ParamType = ParamType();
  request.Channels = &mask;
  request.ItemSize = m_layout.itemSize;
  request.ItemCallback = &CTablePage::OnChannelData;
  request.User = this;
  m_Delivered.clear();
  if (buffered) {
    m_Channel.assign(m_layout.itemSize, 0);
    m_bChannelHeld = false;
  }
  int result = KxNetQueryParam(Login(), &request);
  if (result == KXNET_PARAM_NO_RIGHT) return "no_right";
  if (result == KXNET_PARAM_FAILED) return "err";
  const uint8_t* source = nullptr;
  if (buffered) {
    if (!m_Delivered.empty()) m_Channel = m_Delivered;
    m_bChannelHeld = true;
    source = m_Channel.data();
  } else {
    // Only the record of the channel asked for changes; the delivered channel
    // word says nothing reliable about the other cached positions.
    bool cached = channel >= 0 && static_cast<size_t>(channel) < m_Items.Count();
    if (cached && !m_Delivered.empty()) std::memcpy(m_Items.At(channel), m_Delivered.data(), m_layout.itemSize);
    if (cached) source = m_Items.At(channel);
    else if (!m_Delivered.empty()) source = m_Delivered.data();
  }
  if (!source) return "err";
  RecordJson(channel, source);
  return Answer(m_Json);
}

int CTablePage::Set(std::string json) {
  if (!(m_layout.ops & kOpSet)) return CParamBase::Set(std::move(json));
  Json::Value root;
  if (!ParseWrite(json, root)) return ParamResultFailed;
  switch (m_layout.form) {
    case Form::Records: return SetRecords(root);
    case Form::Block: return SetBlock(root);
    case Form::Buffers: return SetBuffers(root);
  }
  return ParamResultFailed;
}

int CTablePage::SetRecords(const Json::Value& root) {
  // Only records read from the device are written back, never more than
  // were read, and only when every value converts.
  if (!root.isArray() || !m_bHeld || root.size() > m_Items.Count()) return ParamResultFailed;
  if (m_Items.Empty() && !m_layout.wholeSize) return ParamResultFailed;
  RecordList work = m_Items;
  for (Json::ArrayIndex b = 0; b < root.size(); ++b) {
    uint8_t* record = work.At(b);
    if (!JsonToRecord(root[b], record)) return ParamResultFailed;
    le::PutU32(record, m_layout.itemSize, 0, m_layout.itemSize);
  }
  std::vector<uint8_t> whole = m_Whole;
  if (m_layout.wholeSize) {
    if (!JsonToWhole(root, whole.data())) return ParamResultFailed;
    le::PutU32(whole.data(), whole.size(), 0, m_layout.wholeSize);
  }
  m_Items = std::move(work);
  m_Whole = std::move(whole);
  ParamSetRequest request{};
  request.ParamType = ParamType();
  request.Whole = m_layout.wholeSize ? m_Whole.data() : nullptr;
  request.Items = m_Items.Data();
  request.Count = static_cast<uint32_t>(m_Items.Count());
  return ParamSetResult(KxNetSetParam(Login(), &request));
}

int CTablePage::SetBlock(const Json::Value& root) {
  if (!root.isObject() || !m_bHeld) return ParamResultFailed;
  std::vector<uint8_t> block = m_Buffer;
  if (!JsonToBlock(root, block.data())) return ParamResultFailed;
  le::PutU32(block.data(), block.size(), 0, m_layout.wholeSize);
  m_Buffer = std::move(block);
  ParamSetRequest request{};
  request.ParamType = ParamType();
  request.Whole = m_Buffer.data();
  return ParamSetResult(KxNetSetParam(Login(), &request));
}

int CTablePage::SetBuffers(const Json::Value& root) {
  if (!root.isObject() || !m_bHeld) return ParamResultFailed;
  std::vector<uint8_t> whole = m_Buffer;
  std::vector<uint8_t> items = m_ItemBuffer;
  if (!whole.empty()) {
    if (!JsonToBlock(root, whole.data())) return ParamResultFailed;
    le::PutU32(whole.data(), whole.size(), 0, m_layout.wholeSize);
  }
  if (m_layout.itemCount) {
    const Json::Value* list = root.find(m_layout.itemsKey, m_layout.itemsKey + std::strlen(m_layout.itemsKey));
    if (list && !list->isNull()) {
      if (!list->isArray() || list->size() > m_layout.itemCount) return ParamResultFailed;
      for (Json::ArrayIndex b = 0; b < list->size(); ++b) {
        uint8_t* record = items.data() + size_t{b} * m_layout.itemSize;
        if (!JsonToRecord((*list)[b], record)) return ParamResultFailed;
      }
    }
  }
  for (uint32_t b = 0; b < m_layout.itemCount; ++b)
    le::PutU32(items.data() + size_t{b} * m_layout.itemSize, m_layout.itemSize, 0, m_layout.itemSize);
  m_Buffer = std::move(whole);
  m_ItemBuffer = std::move(items);
  ParamSetRequest request{};
  request.ParamType = ParamType();
  request.Whole = m_Buffer.empty() ? nullptr : m_Buffer.data();
  request.Items = m_ItemBuffer.empty() ? nullptr : m_ItemBuffer.data();
  request.Count = m_ItemBuffer.empty() ? 0 : m_layout.itemCount;
  return ParamSetResult(KxNetSetParam(Login(), &request));
}

int CTablePage::SetChannel(int channel, std::string json) {
  if (!(m_layout.ops & kOpSetChannel) || m_layout.form != Form::Records)
    return CParamBase::SetChannel(channel, std::move(json));
  Json::Value root;
  if (!ParseWrite(json, root) || !root.isObject()) return ParamResultFailed;
  bool buffered = (m_layout.flags & kChannelBuffer) != 0;
  std::vector<uint8_t> record;
  if (buffered) {
    if (!m_bChannelHeld) return ParamResultFailed;
    record = m_Channel;
  } else {
    if (!m_bHeld || channel < 0 || static_cast<size_t>(channel) >= m_Items.Count()) return ParamResultFailed;
    record.assign(m_Items.At(channel), m_Items.At(channel) + m_layout.itemSize);
  }
  le::PutU32(record.data(), record.size(), 0, m_layout.itemSize);
  le::PutU32(record.data(), record.size(), 4, ChannelWord(channel));
  if (!JsonToRecord(root, record.data())) return ParamResultFailed;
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
  request.ParamType = ParamType();
  request.Items = kept;
  request.Count = 1;
  return ParamSetResult(KxNetSetParam(Login(), &request));
}
