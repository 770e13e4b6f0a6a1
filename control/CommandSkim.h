// A look at a command's text before it is parsed. Parsing builds a tree of
// every value, and a page can send a list of millions of items that its
// command refuses anyway for its length: that parse alone would hold the
// window for most of a minute. One pass over the text, building nothing,
// finds "MainType", "SubType" and the length of each list in "Data" (and one
// object deeper), so that such a command is refused at once.
//
// The skim answers only when it is sure: the text must be one plain JSON
// object (no comments, nothing after it, no key written twice or with an
// escape in the objects it reads) that the parser would take too (no high
// surrogate escape without its pair, no number that may reach 1e308);
// anything else is left to the parser.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandSkim {
  int mainType = 0;
  int subType = 0;
  struct List {
    std::optional<std::string> in;  // the member of "Data" holding it; none: "Data" itself
    std::string key;
    std::size_t size = 0;
  };
  std::vector<List> lists;

  // The length of the list at `key` (in `in`, a member of "Data"; null:
  // in "Data" itself), or nullopt when there is no list there.
  std::optional<std::size_t> ListSize(const char* in, const char* key) const;
};

// nullopt when the text is not a command the skim can read for sure.
std::optional<CommandSkim> SkimCommand(std::string_view text);
