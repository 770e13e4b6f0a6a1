// Held records go back only to the device and login they were read from,
// and a buffered one-channel write only to the channel last read.
#include <gtest/gtest.h>

#include "param/media/MediaTestSupport.h"

using namespace mediatest;

namespace {

// One page to try: the parameters its simulated device holds and the write to send after a read.
struct PageCase {
  int pageId;
  Json::Value params;
  const char* set;  // null: write back what the read showed
};

// Page 815 is given parameter 570 beside its own, and page 587 has a fixed write instead of its
// own answer.
std::vector<PageCase> Pages() {
  return {
      {570, Params({Param(570, Records(570, 228))}), nullptr},
      {572, Params({Param(572, Records(572, 228))}), nullptr},
      {815, Params({Param(815, Records(815, 228)), Param(570, Records(570, 228))}), nullptr},
      {711, Params({Param(711, {}, Pattern(80, 711), false)}), nullptr},
      {587, Params({Param(587, Records(587, 104))}), R"([{"ch":1}])"},
  };
}

// Each page is read once, then written through a call whose login or session is no longer the one
// read from. The write must fail before KxNetSetParam is reached.
TEST(WriteTarget, ALoginBetweenReadAndWriteSendsNothing) {
  enum Change { kReconnect, kOtherSession };
  for (const PageCase& c : Pages())
    for (Change change : {kReconnect, kOtherSession}) {
      SCOPED_TRACE(std::to_string(c.pageId) + (change == kReconnect ? " reconnect" : " other session"));
      PageOnDevice d(c.pageId, c.params);
      PageAnswer shown = d.page->Query(d.Call(), 0);
      ASSERT_TRUE(shown.Ok());
      const Json::Value set = c.set ? J(c.set) : shown.Value();
      std::shared_ptr<CDeviceSession> other(new CDeviceSession("10.9.9.8", 9000, "admin", "pw", 1, 0, 0, 0, 0, ""),
                                            DeleteDeviceSession);
      other->SetSelf(other);
      // The second session carries the same login number, so a page comparing only that number
      // would wrongly accept the write.
      other->SetLoginForTesting(d.sim.Login());
      if (change == kReconnect) d.sim.Session()->SetLoginForTesting(d.sim.Login() + 1000);
      const PageCall changed = change == kReconnect ? d.Call() : PageCall(*other);
      EXPECT_EQ(d.page->Set(changed, set), ParamResultFailed);
      EXPECT_EQ(KxNetTestCallCount("KxNetSetParam"), 0);
      // Read again from the device now current, the write goes.
      if (change == kReconnect) d.sim.Session()->SetLoginForTesting(d.sim.Login());
      // A new read makes the current device the source again, so the same write is no longer
      // refused.
      ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
      EXPECT_NE(d.page->Set(d.Call(), set), ParamResultFailed);
    }
}

// Both pages go through the same steps: no read, wrong channel, changed login, then the matching
// write.
TEST(WriteTarget, BufferedOneChannelWriteNeedsAReadOfThatChannel) {
  struct Case {
    int pageId;
    uint32_t size;
    const char* set;
  } cases[] = {{508, 96, R"({"key":1,"Brightness":1})"}, {714, 32, R"({"AFMode":1})"}};
  for (const Case& c : cases) {
    PageOnDevice d(c.pageId, Params({Param(static_cast<uint32_t>(c.pageId), Records(c.pageId, c.size))}));
    EXPECT_EQ(d.page->SetChannel(d.Call(), 2, J(c.set)), ParamResultFailed) << c.pageId;
    ASSERT_TRUE(d.page->QueryChannel(d.Call(), 2).Ok());
    EXPECT_EQ(d.page->SetChannel(d.Call(), 3, J(c.set)), ParamResultFailed) << c.pageId;
    // The pass before ended in a write, so this holds only if the count starts anew with each
    // device.
    EXPECT_EQ(KxNetTestCallCount("KxNetSetParam"), 0);
    d.sim.Session()->SetLoginForTesting(d.sim.Login() + 1000);
    EXPECT_EQ(d.page->SetChannel(d.Call(), 2, J(c.set)), ParamResultFailed) << c.pageId;
    d.sim.Session()->SetLoginForTesting(d.sim.Login());
    // No second read is made: the refusals above must leave channel 2 held, and restoring the
    // login is enough.
    EXPECT_EQ(d.page->SetChannel(d.Call(), 2, J(c.set)), ParamResultDone) << c.pageId;
  }
}

}  // namespace
