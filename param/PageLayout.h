// What a table-driven page is: its page id, name and parameter type, the
// shape of the data the library exchanges for it, its field tables and the
// operations it serves. A page that is only its layout registers it and
// needs no class of its own:
//
//   constexpr PageLayout kLayout{.name = "AlarmPlan", .pageId = 716, .paramType = 716,
//                                .itemSize = 392, .itemFields = kFields};
//   KX_REGISTER_TABLE(kLayout);
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "common/Field.h"

namespace pf {

enum class Form : uint8_t {
  Records,  // one record per channel or list entry, maybe a common block
  Block,    // one block, no records; the block is its own channel selection
  Buffers,  // fixed buffers the library fills (a whole buffer and N records);
            // a whole buffer alone answers its fields as one object
};

// The operations a page serves; the others keep the base answers.
enum PageOp : uint16_t {
  kOpQuery = 1 << 0,
  kOpQueryChannel = 1 << 1,
  kOpSet = 1 << 2,
  kOpSetChannel = 1 << 3,
};

enum PageFlag : uint16_t {
  kNoDefaults = 1 << 0,          // a defaults query reads the current values
  kChannelBuffer = 1 << 1,       // one-channel reads and writes use a one-record buffer
  kWholeInRecords = 1 << 2,      // Records: the common block shows in every record; the first element writes it
  kWholeReadOnly = 1 << 3,       // Records: the common block is shown, never written nor sent back
  kDefaultsNoRight = 1 << 4,     // a defaults query answered "no right" is refused, as a current one is
  kReadBeforeWrite = 1 << 5,     // Records: a write reads the records again and changes those (none when
                                 // that read fails or delivers another count); pages that share a
                                 // parameter type so never send back another page's later change.
                                 // Buffers: a write reads the current buffers again (none when that fails)
  kRecordsShownOnly = 1 << 6,    // Records: the records are shown, never sent back; a write sends
                                 // the common block alone, written by the first element (or none)
  kNoChannelMask = 1 << 7,       // Records: a whole read passes no channel selection (every record)
  kSizeAsRead = 1 << 8,          // Block, Buffers: the block's size word goes back as the device gave it
  kAllChannels = 1 << 9,         // Block: the read selects every channel, not by the block
  kBooleansAsNumbers = 1 << 10,  // a write reads every boolean as 1 or 0 (param/BooleansAsNumbers.h)
  kWrittenAnswer = 1 << 11,      // Records, its list the whole answer: a read whose answer only goes out in
                                 // an event is written straight from the records, with no tree built (the
                                 // same text). Only for a page that is its layout alone: a class that shows
                                 // its records otherwise would not be asked.
};

// Devices of one kind that keep the page's records under another type.
struct KindType {
  int deviceKind = 0;
  uint32_t paramType = 0;  // 0: none
};

struct PageLayout {
  const char* name = nullptr;  // the page's name in the registry
  int pageId = 0;
  uint32_t paramType = 0;
  Form form = Form::Records;
  uint32_t itemSize = 0;   // one record (Records, Buffers); 0: none
  uint32_t wholeSize = 0;  // the common block, the block or the whole buffer; 0: none
  uint32_t itemCount = 0;  // Buffers: records in the item buffer
  FieldList itemFields{};
  FieldList wholeFields{};
  uint16_t ops = kOpQuery | kOpSet;
  uint16_t flags = 0;
  const char* indexKey = "ch";       // the element's position in the answer; null: none
  const char* itemsKey = nullptr;    // Buffers: the key of the record array; null: the answer is the array,
                                     // or the whole buffer's object when there are no records
  const char* recordsKey = nullptr;  // Records: the answer is an object, the records under this key
                                     // and the common block's fields beside them; writes take the records
  KindType kindType{};
  uint32_t queryChannels = 0;  // Records: a whole read selects only these channels of the
                               // first 32 (bits of mask word 0); 0: every channel
  // Records and their elements: with views, each of N records shows as one
  // element per view, element e being view e / N of record e % N; `order`
  // names the record shown at each of the first positions.
  std::span<const FieldList> views{};
  std::span<const uint8_t> order{};
};

// Empty when the layout and its tables are sound; else the first fault.
std::string CheckPageLayout(const PageLayout& layout);

}  // namespace pf
