/*
 * Gathers the row indexes and page numbers of the commands noted, and sets them against the
 * command table and the page registry as the process ends. NoteReached fills the single tally. Its
 * destructor does the comparing, and only when the variable is set.
 */
#include "fuzz/Reach.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "control/CommandTable.h"
#include "fuzz/Commands.h"
#include "param/PageRegistry.h"

namespace {

struct Reached {
  std::set<std::size_t> rows;
  std::set<int> pages;
  long long commands = 0;

  // Printed as the process ends (the exit handlers of the statics).
  ~Reached() {
    if (!std::getenv("KX_FUZZ_REACH")) return;
    std::string rowsLeft, pagesLeft;
    for (std::size_t i = 0; i < CommandRowCount(); ++i)
      if (!rows.count(i)) {
        const CommandEntry& row = CommandRow(i);
        rowsLeft += " " + std::to_string(row.mainType) + "/" +
                    (row.subType == kAnySubType ? std::string("*") : std::to_string(row.subType));
      }
    const std::vector<CPageRegistry::Entry> all = CPageRegistry::Global().Entries();
    std::size_t pagesReached = 0;
    // Counted from the registry's side, as `pages` may hold numbers no registered page has.
    for (const CPageRegistry::Entry& page : all) {
      if (pages.count(page.pageId)) ++pagesReached;
      else pagesLeft += " " + std::to_string(page.pageId);
    }
    // The teardown's index sits in `rows` without being a table row, so it is taken off: 41
    // indexes with it count as 40.
    std::fprintf(stderr,
                 "kxfuzz reach: %lld commands; rows %zu of %zu, not reached:%s; pages %zu of %zu, not reached:%s\n",
                 commands, rows.size() - rows.count(CommandRowCount()), CommandRowCount(), rowsLeft.c_str(),
                 pagesReached, all.size(), pagesLeft.c_str());
  }
};

// Made by the first note, so a run without commands prints no summary.
Reached& Tally() {
  static Reached reached;
  return reached;
}

}  // namespace

void NoteReached(std::size_t rowIndex, const Json::Value& command) {
  Reached& r = Tally();
  ++r.commands;
  r.rows.insert(rowIndex);
  const Json::Value& data = command["Data"];
  // isInt turns away values such as 4294967295.0, on which asInt would throw.
  for (const char* key : {"Page", "nPage"})
    if (data.isObject() && data[key].isInt()) r.pages.insert(data[key].asInt());
}
