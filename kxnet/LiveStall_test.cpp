// The device profile's live stalls: which channels' links they hold, when,
// and the profiles that are refused.
#include <gtest/gtest.h>

#include "kxnet/Profile.h"
#include "kxnet/SimStream.h"

namespace {

using std::chrono::milliseconds;

TEST(LiveStalls, AProfileHoldsAChannelsLinkForItsSpans) {
  kxnet::DeviceProfile profile;
  std::string error;
  ASSERT_TRUE(kxnet::ParseProfile(std::string(R"({"name": "s", "address": "10.9.9.7", "port": 1, "channels": 4,
      "liveStalls": [{"channel": 2, "after": 1000, "ms": 500}, {"ms": 100}]})"),
                                  profile, error))
      << error;
  ASSERT_EQ(2u, profile.liveStalls.size());
  EXPECT_EQ(2, profile.liveStalls[0].channel);
  EXPECT_EQ(-1, profile.liveStalls[1].channel) << "every channel";
  EXPECT_EQ(0, profile.liveStalls[1].afterMs);

  kxnet::SimStream stream(kxnet::LoopSpec{}, false, false, {{milliseconds(1000), milliseconds(1500)}});
  const std::pair<int, bool> at[] = {{0, false}, {999, false}, {1000, true}, {1499, true}, {1500, false}};
  for (const auto& [ms, held] : at) EXPECT_EQ(held, stream.LinkHeld(milliseconds(ms))) << ms;

  for (const char* stalls : {R"({})", R"([{"after": 10}])", R"([{"ms": 0}])", R"([{"ms": 10, "channel": -1}])",
                             R"([{"ms": 10, "after": "1"}])", R"([5])"}) {
    const std::string text =
        std::string(R"({"name": "x", "address": "10.9.9.6", "port": 1, "liveStalls": )") + stalls + "}";
    error.clear();
    EXPECT_FALSE(kxnet::ParseProfile(text, profile, error)) << stalls;
    EXPECT_NE(std::string(), error) << stalls;
  }
}

}  // namespace
