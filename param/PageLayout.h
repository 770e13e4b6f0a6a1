// What a table-driven page is: its parameter type, the shape of the data the
// library exchanges for it, its field tables and the operations it serves.
#pragma once
#include <cstdint>
#include <string>

#include "param/Field.h"

namespace pf {

enum class Form : uint8_t {
  Records,  // one record per channel or list entry, maybe a common block
  Block,    // one block, no records; the block is its own channel selection
  Buffers,  // fixed buffers the library fills (a whole buffer and N records)
};

// The operations a page serves; the others keep the base answers.
enum PageOp : uint16_t {
  kOpQuery = 1 << 0,
  kOpQueryChannel = 1 << 1,
  kOpSet = 1 << 2,
  kOpSetChannel = 1 << 3,
};

enum PageFlag : uint16_t {
  kNoDefaults = 1 << 0,     // a defaults query reads the current values
  kChannelBuffer = 1 << 1,  // one-channel reads and writes use a one-record buffer
};

struct PageLayout {
  const char* name = nullptr;  // the page class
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
  const char* indexKey = "ch";      // Records: the cache position; null: none
  const char* itemsKey = nullptr;   // Buffers: the key of the record array
};

// Empty when the layout and its tables are sound; else the first fault.
std::string CheckPageLayout(const PageLayout& layout);

}  // namespace pf
