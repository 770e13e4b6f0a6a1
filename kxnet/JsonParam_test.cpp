// JSON parameters: the read delivers the device's text during the call (or
// nothing), writes are refused to a read-only login, and an asynchronous
// write answers once on a library thread, then leaves; once its login's stop
// returns, it never answers.
#include "kxnet/NetTestSupport.h"

using namespace kxnettest;

namespace {

struct Texts {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::string> got;
  std::vector<std::thread::id> threads;
  std::atomic<bool> dead{false};

  static void Read(const char* text, int flag, void* user) {
    auto* t = static_cast<Texts*>(user);
    EXPECT_EQ(flag, 1);
    t->Add(text);
  }
  static void Answer(int, const char* text, int length, void* user) {
    auto* t = static_cast<Texts*>(user);
    EXPECT_FALSE(t->dead.load()) << "answer after the login's stop returned";
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(text));
    t->Add(text);
  }
  void Add(const char* text) {
    std::lock_guard<std::mutex> lock(mutex);
    got.emplace_back(text);
    threads.push_back(std::this_thread::get_id());
    cv.notify_all();
  }
  bool Wait(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(5), [&] { return got.size() >= n; });
  }
  std::vector<std::string> Got() {
    std::lock_guard<std::mutex> lock(mutex);
    return got;
  }
};

class JsonParamTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    Json::Value p = TestProfile();
    p["jsonParam"] = Parse(R"({"Ptz":{"Speed":3}})");
    p["jsonSetAnswer"] = "{\"data\":{\"result\":7}}";
    ASSERT_EQ(1, KxNetTestAddProfile(Write(p).c_str())) << KxNetTestProfileError();
  }
  static int Read(KxHandle login, Texts& t, std::string text = "{\"Get\":1}\n") {
    ParamJsonRequest r{};
    r.ParamType = 429;
    r.JsonText = text.data();
    r.JsonLength = static_cast<uint32_t>(text.size());
    r.Callback = &Texts::Read;
    r.User = &t;
    return KxNetQueryParamJson(login, &r);
  }
  // `text` is a literal: the request points into it.
  static ParamJsonSetRequest Request(Texts& t, const char* text, bool async) {
    ParamJsonSetRequest r{};
    r.ParamType = 429;
    r.JsonText = text;
    r.JsonLength = static_cast<uint32_t>(std::strlen(text));
    r.Callback = &Texts::Answer;
    r.User = &t;
    r.Async = async ? 1 : 0;
    return r;
  }
};

TEST_F(JsonParamTest, AReadDeliversTheDevicesTextDuringTheCallOrNothing) {
  Recorder r;
  KxHandle login = Login(r);
  Texts t;
  EXPECT_EQ(Read(login, t), 1);
  EXPECT_EQ(t.Got(), std::vector<std::string>{R"({"Ptz":{"Speed":3}})"});
  EXPECT_EQ(t.threads[0], std::this_thread::get_id());
  std::vector<KxNetTestCall> calls = KxNetTestCalls();
  EXPECT_EQ(calls.back().name, "KxNetQueryParamJson");
  EXPECT_EQ(calls.back().arg1, 429);
  EXPECT_EQ(calls.back().data, "{\"Get\":1}\n");
  EXPECT_EQ(Read(0, t), 0);
  KxNetConnectionStop(&login);

  ASSERT_EQ(1, KxNetTestAddProfile(Write(TestProfile()).c_str()));  // a device without JSON parameters
  Recorder r2;
  KxHandle other = Login(r2);
  Texts none;
  EXPECT_EQ(Read(other, none), 1);
  EXPECT_TRUE(none.Got().empty());
  KxNetConnectionStop(&other);
}

TEST_F(JsonParamTest, WritesAreRefusedToAReadOnlyLogin) {
  Recorder admin, viewer;
  KxHandle a = Login(admin);
  KxHandle v = Login(viewer, "viewer", "pw-view");
  Texts t;
  ParamJsonSetRequest w = Request(t, "{\"Set\":1}", false);
  EXPECT_EQ(KxNetSetParamJson(a, &w), 1);
  EXPECT_EQ(KxNetSetParamJson(v, &w), 0);
  EXPECT_EQ(KxNetTestCalls().back().data, "{\"Set\":1}");
  w.Async = 1;
  EXPECT_EQ(KxNetAsyncStartSetParamJson(v, &w), 0);
  EXPECT_TRUE(t.Got().empty());
  KxNetConnectionStop(&a);
  KxNetConnectionStop(&v);
}

TEST_F(JsonParamTest, AnAsynchronousWriteAnswersOnceOnALibraryThreadAndLeaves) {
  Recorder r;
  KxHandle login = Login(r);
  Texts t;
  ParamJsonSetRequest w = Request(t, "{\"Set\":1,\"Async\":true}", true);
  KxHandle h = KxNetAsyncStartSetParamJson(login, &w);
  ASSERT_NE(h, 0);
  ASSERT_TRUE(t.Wait(1));
  EXPECT_EQ(t.Got()[0], "{\"data\":{\"result\":7}}");
  EXPECT_NE(t.threads[0], std::this_thread::get_id());
  EXPECT_TRUE(Eventually([] { return KxNetTestOpenHandles() == 1; }));  // the login alone

  KxNetTestSetAsyncSetReply("not json", 0);
  KxNetTestSetEarlyReplies(1);
  ASSERT_NE(KxNetAsyncStartSetParamJson(login, &w), 0);
  EXPECT_EQ(t.Got().size(), 2u);  // answered before the start returned
  EXPECT_EQ(t.Got()[1], "not json");
  KxNetConnectionStop(&login);
}

TEST_F(JsonParamTest, AWriteThatNeverAnswersEndsWithItsLogin) {
  Recorder r;
  KxHandle login = Login(r);
  Texts t;
  ParamJsonSetRequest w = Request(t, "{}", true);
  KxNetTestSetAsyncSetReply(nullptr, -1);
  ASSERT_NE(KxNetAsyncStartSetParamJson(login, &w), 0);
  KxNetTestSetAsyncSetReply(nullptr, 0);
  KxNetTestHold("KxNetAsyncStartSetParamJson");
  ASSERT_NE(KxNetAsyncStartSetParamJson(login, &w), 0);  // held: its answer is due now
  ASSERT_TRUE(Eventually([] { return KxNetTestHeldCount("KxNetAsyncStartSetParamJson") == 1; }));
  EXPECT_EQ(KxNetTestOpenHandles(), 3);
  KxNetConnectionStop(&login);
  t.dead = true;
  KxNetTestUnhold("KxNetAsyncStartSetParamJson");
  EXPECT_TRUE(t.Got().empty());
  EXPECT_EQ(KxNetTestOpenHandles(), 0);
}

}  // namespace
