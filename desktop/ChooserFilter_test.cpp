// The control's filter texts as the chooser's filters.
#include "desktop/ChooserFilter.h"

#include <gtest/gtest.h>

namespace {

// Names and patterns must match in order, including texts with a half missing.
TEST(ChooserFilter, TheControlsFilterTexts) {
  using Patterns = std::vector<std::string>;
  // The last two rows expect no filters: "||||" splits into five empty pieces, read in three
  // rounds that are each skipped.
  const struct {
    std::u16string filter;
    std::vector<std::pair<std::string, Patterns>> expected;
  } cases[] = {
      {u"Kx Param File (*)||", {{"Kx Param File (*)", {"*"}}}},
      {u"Kx Update File (*.sw;*.bin)|*.sw; *.bin|", {{"Kx Update File (*.sw;*.bin)", {"*.sw", "*.bin"}}}},
      {u"Activate File (*.csv)|*.csv|", {{"Activate File (*.csv)", {"*.csv"}}}},
      {u"A|*.a|B|*.b", {{"A", {"*.a"}}, {"B", {"*.b"}}}},
      {u"any text a page passes", {{"any text a page passes", {"*"}}}},
      {u"|*.x|", {{"*.x", {"*.x"}}}},
      {u"", {}},
      {u"||||", {}},
  };
  for (const auto& c : cases) {
    const auto filters = ParseChooserFilter(c.filter);
    // A wrong count ends the test here, because the loop below indexes the expected list by the
    // parser's count.
    ASSERT_EQ(filters.size(), c.expected.size()) << std::string(c.filter.begin(), c.filter.end());
    for (std::size_t i = 0; i < filters.size(); ++i) {
      EXPECT_EQ(filters[i].name, c.expected[i].first);
      EXPECT_EQ(filters[i].patterns, c.expected[i].second);
    }
  }
}

// Digits, dots and wildcards pass through unchanged, and a capital gives the same lowercase-first
// pair as its small letter.
TEST(ChooserFilter, PatternsMatchEitherCase) {
  EXPECT_EQ(AnyCaseGlob("*.sw"), "*.[sS][wW]");
  EXPECT_EQ(AnyCaseGlob("*"), "*");
  EXPECT_EQ(AnyCaseGlob("a1?.B"), "[aA]1?.[bB]");
}

}  // namespace
