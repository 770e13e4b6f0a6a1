// A page built from a PageLayout: the common query and write algorithms of the
// record, block and fixed-buffer pages, driven by the field engine. A page
// that is only its table registers its layout (KX_REGISTER_TABLE) and has no
// class; a page with operations of its own derives from this one.
#pragma once
#include <vector>

#include "param/PageLayout.h"
#include "param/ParamBase.h"
#include "param/RecordList.h"

class CTablePage : public CParamBase {
 public:
  // What the fields' counts and conditions are asked from (pf::FieldCtx's
  // owner): the page, and the call in progress while a write takes them.
  struct FieldOwner {
    const CTablePage& page;
    const PageCall* call;
  };

  explicit CTablePage(const pf::PageLayout& layout);
  ~CTablePage() override;
  const pf::PageLayout& Layout() const { return m_layout; }

  using CParamBase::Set;
  using CParamBase::SetChannel;
  PageAnswer Query(const PageCall& call, int bDefault) override;
  // A page whose layout says kWrittenAnswer answers the list Written, each
  // element straight from its record; any other as Query does.
  PageAnswer QueryForEvent(const PageCall& call) override;
  PageAnswer QueryChannel(const PageCall& call, int channel) override;
  int Set(const PageCall& call, const Json::Value& param) override;
  int SetChannel(const PageCall& call, int channel, const Json::Value& param) override;

  // Library callbacks; `user` is the page.
  static void OnItemData(const void* data, void* user);
  static void OnWholeData(const void* data, void* user);
  static void OnChannelData(const void* data, void* user);

  // Cached record `index` as the page shows it; null beyond the cache.
  Json::Value RecordJson(unsigned index) const;

  // What the page holds from its last reads.
  const RecordList& Items() const { return m_Items; }
  bool HoldsRecords() const { return m_bHeld; }
  // The one-channel buffer holds a read of `channel` from the call's device
  // and login: only then may a buffered one-channel write send it.
  bool ChannelHeld(const PageCall& call, int channel) const;

  // What counts and conditions of the fields may ask of the device
  // information as the page's last answer saw it (as it is now: the call's).
  // A write that follows it takes back just what the read showed.
  uint8_t DeviceInfoShown(size_t offset) const;
  // The device kind as the page's last answer saw it.
  int DeviceKindShown() const { return m_shownKind; }

 protected:
  // The parameter type on the call's device: the layout's, or its device kind's.
  uint32_t ParamType(const PageCall& call) const;
  // The one-channel buffer as the last one-channel read left it.
  const std::vector<uint8_t>& ChannelRecord() const { return m_Channel; }
  // A one-channel write that takes `fields` of `param`, not the page's own.
  int SetChannelFields(const PageCall& call, int channel, const Json::Value& param, pf::FieldList fields);

 private:
  // Where an element of the answer lies: its record and the fields it shows.
  struct Place {
    size_t record;
    pf::FieldList fields;
  };
  size_t ElementCount(size_t records) const;
  Place PlaceOf(size_t element, size_t records) const;
  // The answer's elements for `records` records back to back at `base`.
  // `call` is null when cached records are shown outside a call.
  Json::Value ShowElements(const PageCall& call, const uint8_t* base, size_t records);
  Json::Value ShowElement(const PageCall* call, size_t index, const uint8_t* record, pf::FieldList fields) const;
  // The same elements written as JsonWrite writes their tree.
  std::string WriteElements(const PageCall& call, const uint8_t* base, size_t records) const;
  // What element `index` shows, the same for the tree and the text:
  // `putIndex(key, index)` under the layout's index key, then
  // `show(fields, bytes, size, ctx)` for the record's fields and, where the
  // common block shows in every record, for the block's.
  template <class PutIndex, class Show>
  void ShowParts(const FieldOwner& owner, size_t index, const uint8_t* record, pf::FieldList fields,
                 PutIndex&& putIndex, Show&& show) const;
  // The common fields of `block` (the block, the whole buffer).
  Json::Value ShowWhole(const PageCall& call, const std::vector<uint8_t>& block) const;
  // Writes element `index` of `list` into its record; false: a wrong kind.
  bool TakeElement(const PageCall& call, const Json::Value& list, size_t index, uint8_t* base, size_t records) const;
  static pf::FieldCtx Ctx(const FieldOwner& owner, const uint8_t* record, size_t size) {
    return {&owner, record, size};
  }

  // Reads the records (and common block) into the cache: Value when held.
  PageStatus ReadRecords(const PageCall& call, bool defaults);
  PageAnswer QueryRecords(const PageCall& call, bool defaults);
  PageAnswer QueryBlock(const PageCall& call, bool defaults);
  // Reads the fixed buffers: the library's result (failed also when no
  // record arrived); the buffers are held unless it failed.
  int ReadBuffers(const PageCall& call, bool defaults);
  PageAnswer QueryBuffers(const PageCall& call, bool defaults);
  int SetRecords(const PageCall& call, const Json::Value& root);
  int SetBlock(const PageCall& call, const Json::Value& root);
  int SetBuffers(const PageCall& call, const Json::Value& root);
  void Forget();
  void NoteDevice(const PageCall& call);
  bool ItemBufferDelivered() const;

  const pf::PageLayout& m_layout;
  RecordList m_Items;                 // Records: the cache
  std::vector<uint8_t> m_Whole;       // Records: the common block
  std::vector<uint8_t> m_Buffer;      // Block: the block; Buffers: the whole buffer
  std::vector<uint8_t> m_ItemBuffer;  // Buffers: the records
  std::vector<uint8_t> m_Channel;     // one-channel buffer
  std::vector<uint8_t> m_Delivered;   // what a one-channel read delivered
  std::vector<uint8_t> m_ShownInfo;   // the device information at the last answer
  int m_shownKind = 0;                // the device kind at the last answer
  bool m_bHeld = false;               // the last whole read succeeded
  bool m_bWholeDelivered = false;     // the last read's common block arrived
  bool m_bChannelHeld = false;        // the one-channel buffer holds a read
  int m_channelRead = -1;             // ... of this channel
  PageSource m_itemsFrom;             // where the whole read came from
  PageSource m_channelFrom;           // where the one-channel read came from
};

// The page whose fields are being shown or written (null outside a page),
// and the call that writes them (null while records are only shown).
const CTablePage* TablePageOf(const pf::FieldCtx& ctx);
const PageCall* PageCallOf(const pf::FieldCtx& ctx);

// A write's library result as the page answers it.
int ParamSetResult(int libraryResult);
