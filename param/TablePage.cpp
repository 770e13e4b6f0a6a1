// The table page's reads and the mapping between its records and the
// elements of its answers; the writes are in TablePageWrite.cpp.
#include "param/TablePage.h"

#include <cstring>
#include <string.h>  // explicit_bzero

#include "common/FieldText.h"
#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"

using namespace pf;

namespace {
// Returns a zeroed block whose first word holds its own size. The whole-block callback copies as
// many bytes as the target has, so the block must have its full size before a query starts.
std::vector<uint8_t> SizedBlock(uint32_t size) {
  std::vector<uint8_t> block(size, 0);
  le::PutU32(block.data(), block.size(), 0, size);
  return block;
}
}  // namespace

// The cast relies on ctx.owner being null or pointing to a FieldOwner, so contexts handed to field
// code must be built from one.
const CTablePage* TablePageOf(const FieldCtx& ctx) {
  return ctx.owner ? &static_cast<const CTablePage::FieldOwner*>(ctx.owner)->page : nullptr;
}

// Null has two causes: a context without an owner, and an owner without a call, as RecordJson
// makes. Field code must test the result even when TablePageOf gives a page.
const PageCall* PageCallOf(const FieldCtx& ctx) {
  return ctx.owner ? static_cast<const CTablePage::FieldOwner*>(ctx.owner)->call : nullptr;
}

CTablePage::CTablePage(const PageLayout& layout) : m_layout(layout), m_Items(layout.itemSize) {}

CTablePage::~CTablePage() {
  // Records may hold passwords: they do not outlive the page in freed memory.
  for (std::vector<uint8_t>* held : {&m_Whole, &m_Buffer, &m_ItemBuffer, &m_Channel, &m_Delivered})
    if (!held->empty()) explicit_bzero(held->data(), held->size());
  // RecordList is no plain byte vector, so it is wiped apart from the others. Append adds whole
  // records, so count times item size covers every byte held.
  if (!m_Items.Empty()) explicit_bzero(m_Items.Data(), m_Items.Count() * m_Items.ItemSize());
}

// An alternative type of 0 means the layout has none. Otherwise it replaces the normal type only
// on the device kind it names.
uint32_t CTablePage::ParamType(const PageCall& call) const {
  const KindType& alt = m_layout.kindType;
  return alt.paramType && call.DeviceKind() == alt.deviceKind ? alt.paramType : m_layout.paramType;
}

// The reads call this before they render fields, so field code asking the page about the device
// sees the one just read, not the one from an earlier answer.
void CTablePage::NoteDevice(const PageCall& call) {
  m_shownKind = call.DeviceKind();
  const DeviceInfo info = call.Device().DeviceInfoCopy();
  m_ShownInfo.assign(info.begin(), info.end());
}

// A buffered record counts only for the same channel and the same source: after a read of channel
// 2, asking for channel 3 gives false, and so does channel 2 on another source.
bool CTablePage::ChannelHeld(const PageCall& call, int channel) const {
  return m_bChannelHeld && m_channelRead == channel && m_channelFrom == call.Source();
}

uint8_t CTablePage::DeviceInfoShown(size_t offset) const {
  return le::U8(m_ShownInfo.data(), m_ShownInfo.size(), offset);
}

// Runs once per delivered record, with the page passed back through request.User. Append copies
// the bytes, and the order of delivery becomes the record index used everywhere else.
void CTablePage::OnItemData(const void* data, void* user) {
  auto* page = static_cast<CTablePage*>(user);
  if (data) page->m_Items.Append(data);
}

void CTablePage::OnWholeData(const void* data, void* user) {
  auto* page = static_cast<CTablePage*>(user);
  // Block pages keep their single block in m_Buffer, while record pages keep the common block
  // beside their records in m_Whole.
  std::vector<uint8_t>& target = page->m_layout.form == Form::Block ? page->m_Buffer : page->m_Whole;
  if (!data) return;
  std::memcpy(target.data(), data, target.size());
  // This flag is what tells a delivered block of zeros from the zeroed block prepared before the
  // query.
  page->m_bWholeDelivered = true;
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
  // Clearing the records alone is not enough, since an empty list can also be the result of a
  // successful read.
  m_bHeld = false;
}

// ---- Elements ----

size_t CTablePage::ElementCount(size_t records) const {
  // Each view shows every record once: 4 records with 2 views give 8 elements, and without views
  // 4.
  return records * (m_layout.views.empty() ? 1 : m_layout.views.size());
}

// Elements run view by view. With 4 records and 2 views, element 5 is record 5 % 4 = 1 in view 5 /
// 4 = 1. The element must be below ElementCount, or the view index runs past the views. The zero
// tests avoid a division by zero.
CTablePage::Place CTablePage::PlaceOf(size_t element, size_t records) const {
  size_t record = records ? element % records : 0;
  size_t view = records ? element / records : 0;
  // The order list maps a shown position to a stored record: with {2, 0, 1}, position 0 shows
  // record 2. Positions past its end keep their own number. Its entries are used as record indexes
  // directly, so they must be below the record count.
  if (record < m_layout.order.size()) record = m_layout.order[record];
  return {record, m_layout.views.empty() ? m_layout.itemFields : m_layout.views[view]};
}

// Fixes the sequence of index, record fields and common fields for both output forms. ShowElement
// and WriteElements differ only in the two callbacks, so a change here reaches the JSON values and
// the written text alike.
template <class PutIndex, class Show>
void CTablePage::ShowParts(const FieldOwner& owner, size_t index, const uint8_t* record, FieldList fields,
                           PutIndex&& putIndex, Show&& show) const {
  if (m_layout.indexKey) putIndex(m_layout.indexKey, index);
  show(fields, record, m_layout.itemSize, Ctx(owner, record, m_layout.itemSize));
  // With this flag the common fields are repeated in each element. The size test leaves them out
  // while m_Whole has not been sized to the layout.
  if ((m_layout.flags & kWholeInRecords) && m_Whole.size() == m_layout.wholeSize)
    show(m_layout.wholeFields, m_Whole.data(), m_Whole.size(), Ctx(owner, m_Whole.data(), m_Whole.size()));
}

// The call may be null, as from RecordJson. The temporary FieldOwner lives until ShowParts
// returns, so contexts made from it must not be kept longer.
Json::Value CTablePage::ShowElement(const PageCall* call, size_t index, const uint8_t* record, FieldList fields) const {
  Json::Value out(Json::objectValue);
  ShowParts(
      FieldOwner{*this, call}, index, record, fields,
      [&](const char* key, size_t i) { out[key] = static_cast<Json::Int>(i); },
      [&](FieldList shown, const uint8_t* bytes, size_t size, const FieldCtx& ctx) {
        ShowFields(shown, bytes, size, ctx, out);
      });
  return out;
}

// The block is a parameter because record pages pass m_Whole and the other two forms pass
// m_Buffer.
Json::Value CTablePage::ShowWhole(const PageCall& call, const std::vector<uint8_t>& block) const {
  const FieldOwner owner{*this, &call};
  Json::Value out(Json::objectValue);
  ShowFields(m_layout.wholeFields, block.data(), block.size(), Ctx(owner, block.data(), block.size()), out);
  return out;
}

// The index given to an element is its place in the answer, not its record number: with 4 records
// and 2 views, record 1 appears as 1 and as 5. The base must point to all records back to back.
Json::Value CTablePage::ShowElements(const PageCall& call, const uint8_t* base, size_t records) {
  Json::Value list(Json::arrayValue);
  for (size_t e = 0; e < ElementCount(records); ++e) {
    Place at = PlaceOf(e, records);
    list.append(ShowElement(&call, e, base + at.record * m_layout.itemSize, at.fields));
  }
  return list;
}

// Builds the same list as ShowElements, but straight as text without a Json::Value tree. No
// records give "[]".
std::string CTablePage::WriteElements(const PageCall& call, const uint8_t* base, size_t records) const {
  const FieldOwner owner{*this, &call};
  std::string text = "[";
  MemberTexts members;
  for (size_t e = 0; e < ElementCount(records); ++e) {
    const Place at = PlaceOf(e, records);
    // The vector is reused, so without this each element would repeat the members of those before
    // it.
    members.clear();
    ShowParts(
        owner, e, base + at.record * m_layout.itemSize, at.fields,
        [&](const char* key, size_t i) { members.emplace_back(key, std::to_string(i)); },
        [&](FieldList shown, const uint8_t* bytes, size_t size, const FieldCtx& ctx) {
          ShowFieldsAsText(shown, bytes, size, ctx, members);
        });
    if (e) text += ',';
    AppendObjectText(members, text);
  }
  return text + "]";
}

// Reverses ShowElements through the same PlaceOf, so an element of the request lands in the record
// it was shown from. With 4 records and 2 views, elements 1 and 5 both change record 1, each
// through the fields of its own view.
bool CTablePage::TakeElement(const PageCall& call, const Json::Value& list, size_t index, uint8_t* base,
                             size_t records) const {
  const FieldOwner owner{*this, &call};
  Place at = PlaceOf(index, records);
  uint8_t* record = base + at.record * m_layout.itemSize;
  return TakeFields(at.fields, list[static_cast<Json::ArrayIndex>(index)], record, m_layout.itemSize,
                    Ctx(owner, record, m_layout.itemSize));
}

// Takes the stored record position, without order or views. An index past the end gives a null
// value.
Json::Value CTablePage::RecordJson(unsigned index) const {
  if (index >= m_Items.Count()) return Json::Value();
  return ShowElement(nullptr, index, m_Items.At(index), m_layout.itemFields);
}

// ---- Reads ----

PageAnswer CTablePage::Query(const PageCall& call, int bDefault) {
  if (!(m_layout.ops & kOpQuery)) return CParamBase::Query(call, bDefault);
  // Only the low byte of the argument counts: 0x100 reads the current values, 0x101 the defaults.
  // Pages with kNoDefaults read the current values in either case.
  bool defaults = (bDefault & 0xFF) != 0 && !(m_layout.flags & kNoDefaults);
  switch (m_layout.form) {
    case Form::Records:
      return QueryRecords(call, defaults);
    case Form::Block:
      return QueryBlock(call, defaults);
    case Form::Buffers:
      return QueryBuffers(call, defaults);
  }
  return PageStatus::Err;
}

PageAnswer CTablePage::QueryForEvent(const PageCall& call) {
  // The written form goes through ReadRecords whatever the layout's form, so the flag belongs on
  // record pages. Its answer is the bare array, without recordsKey.
  if (!(m_layout.flags & kWrittenAnswer)) return Query(call, 0);
  PageStatus refused = ReadRecords(call, false);
  if (refused != PageStatus::Value) return refused;
  NoteDevice(call);
  return PageAnswer::Written(WriteElements(call, m_Items.Data(), m_Items.Count()));
}

// Fills m_Items and m_Whole through the callbacks and returns Value when they may be shown. The
// old state is dropped first, so no earlier records survive a failed read. The callbacks must have
// run when the query returns, because the result is judged at once.
PageStatus CTablePage::ReadRecords(const PageCall& call, bool defaults) {
  m_Items.Clear();
  m_bHeld = false;
  m_bWholeDelivered = false;
  if (m_layout.wholeSize) m_Whole = SizedBlock(m_layout.wholeSize);
  ChannelMask mask;
  SelectAllChannels(&mask);
  // A layout with its own channel selection replaces the full mask: its value becomes the first
  // word and the other words are zero.
  if (m_layout.queryChannels) {
    for (uint32_t& word : mask.Mask) word = 0;
    mask.Mask[0] = m_layout.queryChannels;
  }
  ParamQueryRequest request{};
  request.ParamType = ParamType(call);
  request.Channels = (m_layout.flags & kNoChannelMask) ? nullptr : &mask;
  request.WholeSize = m_layout.wholeSize;
  request.WholeCallback = m_layout.wholeSize ? &CTablePage::OnWholeData : nullptr;
  request.ItemSize = m_layout.itemSize;
  request.ItemCallback = &CTablePage::OnItemData;
  request.User = this;
  int result = defaults ? KxNetQueryDefaultParam(call.Login(), &request, DEFAULT_QUERY_ARG)
                        : KxNetQueryParam(call.Login(), &request);
  // For a default read without kDefaultsNoRight, the no-right result is not taken as a refusal and
  // the checks below decide.
  const bool refusable = !defaults || (m_layout.flags & kDefaultsNoRight);
  if (refusable && result == KXNET_PARAM_NO_RIGHT) {
    Forget();
    return PageStatus::NoRight;
  }
  // A common block the library did not deliver is no read of the device:
  // showing or writing back its zeros would wipe the device's settings.
  if (result == KXNET_PARAM_FAILED || (m_layout.wholeSize && !m_bWholeDelivered)) {
    Forget();
    return PageStatus::Err;
  }
  m_bHeld = true;
  // The source is stored with the records so that QueryChannel can tell whether a single record
  // belongs among them.
  m_itemsFrom = call.Source();
  return PageStatus::Value;
}

PageAnswer CTablePage::QueryRecords(const PageCall& call, bool defaults) {
  PageStatus refused = ReadRecords(call, defaults);
  if (refused != PageStatus::Value) return refused;
  NoteDevice(call);
  Json::Value list = ShowElements(call, m_Items.Data(), m_Items.Count());
  // Without a key the answer is the array itself; with one it is an object of the common fields
  // that carries the array under that key.
  if (!m_layout.recordsKey) return list;
  Json::Value answer = ShowWhole(call, m_Whole);
  answer[m_layout.recordsKey] = std::move(list);
  return answer;
}

PageAnswer CTablePage::QueryBlock(const PageCall& call, bool defaults) {
  m_bHeld = false;
  m_bWholeDelivered = false;
  // A fresh block each time keeps values of an earlier read out of this one, and gives the
  // callback its copy size.
  m_Buffer = SizedBlock(m_layout.wholeSize);
  ParamQueryRequest request{};
  request.ParamType = ParamType(call);
  // A block page selects by its own block, whose first word is its size,
  // unless it asks for every channel.
  ChannelMask all;
  SelectAllChannels(&all);
  request.Channels = (m_layout.flags & kAllChannels) ? &all : reinterpret_cast<const ChannelMask*>(m_Buffer.data());
  request.WholeSize = m_layout.wholeSize;
  request.WholeCallback = &CTablePage::OnWholeData;
  request.User = this;
  int result = defaults ? KxNetQueryDefaultParam(call.Login(), &request, DEFAULT_QUERY_ARG)
                        : KxNetQueryParam(call.Login(), &request);
  if (!defaults && result == KXNET_PARAM_NO_RIGHT) return PageStatus::NoRight;
  if (result == KXNET_PARAM_FAILED || !m_bWholeDelivered) return PageStatus::Err;
  m_bHeld = true;
  m_itemsFrom = call.Source();
  NoteDevice(call);
  return ShowWhole(call, m_Buffer);
}

// The library fills the page's own buffers here instead of calling back. The library's result is
// passed on when the read counts as delivered, and m_bHeld stays false otherwise.
int CTablePage::ReadBuffers(const PageCall& call, bool defaults) {
  m_bHeld = false;
  m_Buffer = m_layout.wholeSize ? SizedBlock(m_layout.wholeSize) : std::vector<uint8_t>();
  // The cast makes the product a size_t before it is used as a length.
  m_ItemBuffer.assign(size_t{m_layout.itemSize} * m_layout.itemCount, 0);
  ParamQueryExRequest request{};
  request.ParamType = ParamType(call);
  request.WholeBuffer = m_Buffer.empty() ? nullptr : m_Buffer.data();
  request.WholeSize = m_layout.wholeSize;
  request.ItemBuffer = m_ItemBuffer.empty() ? nullptr : m_ItemBuffer.data();
  request.ItemSize = m_layout.itemSize;
  request.ItemCount = m_layout.itemCount;
  int result = defaults ? KxNetQueryDefaultParamEx(call.Login(), &request, DEFAULT_QUERY_ARG)
                        : KxNetQueryParamEx(call.Login(), &request);
  if (result == KXNET_PARAM_FAILED || !ItemBufferDelivered()) return KXNET_PARAM_FAILED;
  m_bHeld = true;
  m_itemsFrom = call.Source();
  return result;
}

PageAnswer CTablePage::QueryBuffers(const PageCall& call, bool defaults) {
  if (ReadBuffers(call, defaults) == KXNET_PARAM_FAILED) return PageStatus::Err;
  NoteDevice(call);
  // A layout without items has just the common block to show.
  if (!m_layout.itemCount) return ShowWhole(call, m_Buffer);
  Json::Value list = ShowElements(call, m_ItemBuffer.data(), m_layout.itemCount);
  if (!m_layout.itemsKey && m_layout.itemCount) return list;
  Json::Value answer = ShowWhole(call, m_Buffer);
  if (m_layout.itemsKey) answer[m_layout.itemsKey] = std::move(list);
  return answer;
}

// The library fills each record it delivers, size word included, into the
// zeroed record buffer: a buffer whose records all still lack it got none.
bool CTablePage::ItemBufferDelivered() const {
  // With no record buffer there is nothing that could be lacking.
  if (m_ItemBuffer.empty()) return true;
  // One filled record is enough: with 3 records of 40 bytes, the words at 0, 40 and 80 are tested,
  // and a nonzero one at 40 returns true.
  for (uint32_t r = 0; r < m_layout.itemCount; ++r)
    if (le::U32(m_ItemBuffer.data(), m_ItemBuffer.size(), size_t{r} * m_layout.itemSize) != 0) return true;
  return false;
}

// Reads one channel in one of two ways. With kChannelBuffer the record lives in m_Channel, apart
// from the list; otherwise it refreshes its place in m_Items when that list came from the same
// source.
PageAnswer CTablePage::QueryChannel(const PageCall& call, int channel) {
  if (!(m_layout.ops & kOpQueryChannel) || m_layout.form != Form::Records)
    return CParamBase::QueryChannel(call, channel);
  bool buffered = (m_layout.flags & kChannelBuffer) != 0;
  ChannelMask mask;
  SelectSingleChannel(channel, &mask);
  ParamQueryRequest request{};
  request.ParamType = ParamType(call);
  request.Channels = &mask;
  request.ItemSize = m_layout.itemSize;
  request.ItemCallback = &CTablePage::OnChannelData;
  request.User = this;
  // OnChannelData ignores a record while m_Delivered is filled, so a leftover from the previous
  // read would block the new one.
  m_Delivered.clear();
  if (buffered) {
    m_Channel.assign(m_layout.itemSize, 0);
    // The hold is dropped before the query, so a refused or failed read leaves no channel that
    // ChannelHeld would accept.
    m_bChannelHeld = false;
    m_channelRead = -1;
  }
  int result = KxNetQueryParam(call.Login(), &request);
  if (result == KXNET_PARAM_NO_RIGHT) return PageStatus::NoRight;
  if (result == KXNET_PARAM_FAILED) return PageStatus::Err;
  const uint8_t* source = nullptr;
  if (buffered) {
    if (!m_Delivered.empty()) m_Channel = m_Delivered;
    m_bChannelHeld = true;
    m_channelRead = channel;
    m_channelFrom = call.Source();
    source = m_Channel.data();
  } else {
    // Only the record of the channel asked for changes; the delivered channel
    // word says nothing reliable about the other cached positions.
    // Records of another device are not mixed into the cache.
    bool cached = channel >= 0 && static_cast<size_t>(channel) < m_Items.Count() && m_itemsFrom == call.Source();
    if (cached && !m_Delivered.empty()) std::memcpy(m_Items.At(channel), m_Delivered.data(), m_layout.itemSize);
    // A cached place is shown even when nothing was delivered. Without one, the delivered record
    // is shown but not added to the list.
    if (cached) source = m_Items.At(channel);
    else if (!m_Delivered.empty()) source = m_Delivered.data();
  }
  if (!source) return PageStatus::Err;
  NoteDevice(call);
  return ShowElement(&call, static_cast<size_t>(channel), source, m_layout.itemFields);
}
