// The page classes and tables built so far, by page id. A page that is only
// its table registers its layout; a page class registers itself:
//
//   KX_REGISTER_TABLE(kLayout);
//   KX_REGISTER_PAGE(706, FaceDetection);
//
// and every parameter manager then creates one page of each under its id.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "param/PageLayout.h"

class CParamBase;

class CPageRegistry {
 public:
  struct Entry {
    int pageId;
    const char* name;
  };
  using Factory = CParamBase* (*)();

  // The registry the pages of the system enter (built on first use: pages
  // register from static initialisers of their own files, in no order).
  static CPageRegistry& Global();

  // Enters a page class under `pageId`; false (and nothing entered) when an
  // argument is missing or the id is taken.
  bool Register(int pageId, const char* name, Factory factory);
  // Enters a page that is only `layout`, under the layout's id and name;
  // refused also when the layout is not sound (CheckPageLayout).
  bool Register(const pf::PageLayout& layout);
  // A new page for `pageId`, or null when none has been built for it.
  std::unique_ptr<CParamBase> Create(int pageId) const;
  // What has been entered, by page id.
  std::vector<Entry> Entries() const;
  // Registrations refused, as "id name[: fault]" texts (a test keeps the
  // global one empty).
  std::vector<std::string> Refused() const;

 private:
  struct Maker {
    const char* name = nullptr;
    Factory factory = nullptr;               // a page class
    const pf::PageLayout* layout = nullptr;  // or a page that is only its table
  };
  bool Enter(int pageId, const Maker& maker, const std::string& fault);

  mutable std::mutex m_lock;
  std::map<int, Maker> m_makers;
  std::vector<std::string> m_refused;
};

#define KX_REGISTER_PAGE(pageId, Class)     \
  static const bool kx_registered_##Class = \
      CPageRegistry::Global().Register(pageId, #Class, []() -> CParamBase* { return new Class(); })
#define KX_REGISTER_TABLE_AT(layout, line) \
  static const bool kx_registered_table_##line = CPageRegistry::Global().Register(layout)
#define KX_REGISTER_TABLE_LINE(layout, line) KX_REGISTER_TABLE_AT(layout, line)
#define KX_REGISTER_TABLE(layout) KX_REGISTER_TABLE_LINE(layout, __COUNTER__)

// Pages compile in batches, and most pages name their table the same way
// (kFields, kLayout): a page keeps its file-local names, its class and its
// registration in `namespace { namespace KX_FILE_ID { ... } }`. The build
// gives every file of a batch its own KX_FILE_ID; a file compiled alone
// needs none.
#ifndef KX_FILE_ID
#define KX_FILE_ID kx_file
#endif
