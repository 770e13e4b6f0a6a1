// A page built from a PageLayout: the common query and write algorithms of the
// record, block and fixed-buffer pages, driven by the field engine. A page
// class derives from it with its layout and overrides the hooks below only
// where its device record needs more than its table says.
#pragma once
#include <vector>

#include "param/ParamBase.h"
#include "param/PageLayout.h"
#include "param/RecordList.h"

class CTablePage : public CParamBase {
 public:
  explicit CTablePage(const pf::PageLayout& layout);
  const pf::PageLayout& Layout() const { return m_layout; }

  std::string Query(int bDefault) override;
  std::string QueryChannel(int channel) override;
  int Set(std::string json) override;
  int SetChannel(int channel, std::string json) override;

  // Library callbacks; `user` is the page.
  static void OnItemData(const void* data, void* user);
  static void OnWholeData(const void* data, void* user);
  static void OnChannelData(const void* data, void* user);

  // Fills m_Json from cached record `index`.
  void RecordToJson(unsigned index);

  // What the page holds from its last reads.
  const RecordList& Items() const { return m_Items; }
  bool HoldsRecords() const { return m_bHeld; }

 protected:
  // The parameter type of the next call (a few pages choose it by device).
  virtual uint32_t ParamType() const { return m_layout.paramType; }
  // m_Json from one record shown at `index`: the index key, then the fields.
  virtual void RecordJson(int index, const uint8_t* record);
  // One JSON element into one record (a copy; false: wrong kind, nothing is
  // kept). The size word is set after it.
  virtual bool JsonToRecord(const Json::Value& element, uint8_t* record);
  // The answer of a record query, from the cache (the array of records).
  virtual Json::Value RecordsAnswer();
  // The block of a block page or the whole buffer, both ways.
  virtual void BlockJson(const uint8_t* block, Json::Value& out);
  virtual bool JsonToBlock(const Json::Value& root, uint8_t* block);
  // The common block of a record page from the write's JSON; keeps it as
  // read unless a page says otherwise.
  virtual bool JsonToWhole(const Json::Value& root, uint8_t* whole);

  pf::FieldCtx Ctx(const uint8_t* record, size_t size) const { return {this, record, size}; }

  const pf::PageLayout& m_layout;
  RecordList m_Items;                // Records: the cache
  std::vector<uint8_t> m_Whole;      // Records: the common block
  std::vector<uint8_t> m_Buffer;     // Block: the block; Buffers: the whole buffer
  std::vector<uint8_t> m_ItemBuffer; // Buffers: the records
  std::vector<uint8_t> m_Channel;    // one-channel buffer
  std::vector<uint8_t> m_Delivered;  // what a one-channel read delivered
  bool m_bHeld = false;              // the last whole read succeeded
  bool m_bChannelHeld = false;       // the one-channel buffer holds a read

 private:
  std::string QueryRecords(bool defaults);
  std::string QueryBlock(bool defaults);
  std::string QueryBuffers(bool defaults);
  int SetRecords(const Json::Value& root);
  int SetBlock(const Json::Value& root);
  int SetBuffers(const Json::Value& root);
  void Forget();
};

// A write's library result as the page answers it.
int ParamSetResult(int libraryResult);
