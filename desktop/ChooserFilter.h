// The filter text the control gives a file dialog ("Name|*.a; *.b|...|")
// as the desktop chooser's filters: one per name, each with its patterns.
#pragma once
#include <string>
#include <vector>

struct ChooserFilter {
  std::string name;
  std::vector<std::string> patterns;  // globs that match either case
};

// Pairs of name and patterns separated by '|', patterns by ';' (spaces
// around them dropped). A name without patterns, an empty pattern list or
// a text without any '|' (a page may pass any text) shows every file.
std::vector<ChooserFilter> ParseChooserFilter(const std::u16string& filter);
// "*.sw" as "*.[sS][wW]": names on the drives match whatever their case,
// as on the system the filters were written for.
std::string AnyCaseGlob(const std::string& pattern);
