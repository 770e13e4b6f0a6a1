// The HTTPS block: the three values at their places, the reserved bytes as
// read, and a defaults request that reads the current values.
#include <gtest/gtest.h>

#include "param/system/SystemTestSupport.h"

using namespace systest;

namespace {

TEST(SSL, AWriteGivesTheDeviceTheBlockOfTheThreeValues) {
  Bytes block = Pattern(16, 822);
  Device d(822, Params({Block(822, block)}));
  const std::string shown = Text(d.page->Query(d.Call(), 0));
  EXPECT_EQ(Text(d.page->Query(d.Call(), 1)), shown);
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 0);
  ASSERT_EQ(d.page->Set(d.Call(), J(R"({"HttpsSwitch":1,"HttpsType":2,"HttpsPort":443})")), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  Bytes want = block;
  le::PutU32(want.data(), 16, 0, 16);
  le::PutU32(want.data(), 16, 4, 2);
  want[8] = 1;
  le::PutU32(want.data(), 16, 12, 443);
  EXPECT_EQ(writes[0].whole, want);
  EXPECT_EQ(d.page->Set(d.Call(), J("null")), ParamResultFailed);
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"HttpsPort":"x"})")), ParamResultFailed);
  EXPECT_EQ(Writes().size(), 1u);
}

}  // namespace
