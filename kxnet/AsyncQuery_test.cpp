// Asynchronous JSON queries: answers on the library's threads, late or never;
// once a stop returns, the query's context may be freed.
#include "kxnet/NetTestSupport.h"

using namespace kxnettest;

namespace {

// Collects what one query answers. The mutex guards `got` and `threads`; `dead` is atomic because
// the callback reads it before it takes the lock. An object must live until its query's stop has
// returned.
struct Answers {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::pair<std::string, int>> got;
  std::vector<std::thread::id> threads;
  std::atomic<bool> dead{false};

  static void Callback(const char* text, int flag, void* user) {
    auto* a = static_cast<Answers*>(user);
    EXPECT_FALSE(a->dead.load()) << "answer after its stop returned";
    std::lock_guard<std::mutex> lock(a->mutex);
    // A null text is kept as "(null)", since building a std::string from null is undefined.
    a->got.emplace_back(text ? text : "(null)", flag);
    a->threads.push_back(std::this_thread::get_id());
    a->cv.notify_all();
  }
  bool Wait(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate also sees answers that came before the wait began. More than `n` pass too, so
    // tests that need an exact number check Count() as well.
    return cv.wait_for(lock, std::chrono::seconds(5), [&] { return got.size() >= n; });
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return got.size();
  }
};

class AsyncQueryTest : public NetTest {
 protected:
  KxHandle StartQuery(KxHandle login, Answers& a, std::string text = R"({"Cmd":"Get"})") {
    ParamJsonRequest request{};
    request.ParamType = 429;
    request.JsonText = text.data();
    request.JsonLength = static_cast<uint32_t>(text.size());
    request.Callback = &Answers::Callback;
    request.User = &a;
    KxHandle h = KxNetAsyncStartQueryParamJson(login, &request);
    // Same length, so the buffer the request pointed at is overwritten: a query that kept the
    // pointer would echo x's instead of the JSON.
    text.assign(text.size(), 'x');  // the caller frees its text as soon as the call returns
    return h;
  }
  // Waits until `n` answers are held (bounded).
  static bool WaitHeld(int n) {
    // Waits for at least `n`, then asks for exactly `n`, so one held answer too many fails.
    return Eventually([n] { return KxNetTestHeldCount("KxNetAsyncStartQueryParamJson") >= n; }) &&
           KxNetTestHeldCount("KxNetAsyncStartQueryParamJson") == n;
  }
};

TEST_F(AsyncQueryTest, AnswersOnceOnALibraryThreadWithItsOwnCopyOfTheText) {
  Recorder r;
  KxHandle login = Login(r);
  Answers a;
  KxHandle q = StartQuery(login, a);
  ASSERT_NE(q, 0);
  ASSERT_TRUE(a.Wait(1));
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    EXPECT_EQ(a.got[0], std::make_pair(std::string(R"({"Cmd":"Get"})"), 1));
    EXPECT_NE(a.threads[0], std::this_thread::get_id());
  }
  // Having answered does not end this kind of query: it stays in the table until a stop takes it
  // out, which is why the second stop below returns 0.
  EXPECT_EQ(KxNetTestOpenHandles(), 2);  // the login and the query, until stopped
  EXPECT_EQ(KxNetAsyncStopQueryParamJson(login, q), 1);
  EXPECT_EQ(KxNetAsyncStopQueryParamJson(login, q), 0);
  EXPECT_EQ(a.Count(), 1u);
  std::vector<KxNetTestCall> calls = KxNetTestCalls();
  ASSERT_GE(calls.size(), 2u);
  // The two stops are the last calls recorded, so the second from the end is the one that returned
  // 1.
  EXPECT_EQ(calls[calls.size() - 2].name, "KxNetAsyncStopQueryParamJson");
  EXPECT_EQ(calls[calls.size() - 2].arg1, q);
  KxNetConnectionStop(&login);
}

TEST_F(AsyncQueryTest, ScriptedAnswersAndRefusedStarts) {
  Recorder r;
  KxHandle login = Login(r);
  // A text that is not null turns the echo off: the answer is this text with flag 0, whatever the
  // request said.
  KxNetTestSetAsyncQueryReply("not json", 0, 0);
  Answers a;
  KxHandle q = StartQuery(login, a);
  ASSERT_TRUE(a.Wait(1));
  EXPECT_EQ(a.got[0], std::make_pair(std::string("not json"), 0));
  KxNetAsyncStopQueryParamJson(login, q);

  Answers none;
  EXPECT_EQ(StartQuery(0, none), 0);
  EXPECT_EQ(StartQuery(login + 1000, none), 0);
  KxNetTestInjectResult("KxNetAsyncStartQueryParamJson", 0);
  EXPECT_EQ(StartQuery(login, none), 0);
  // With a length of 0 the null text is allowed, so it is the missing callback that refuses this
  // start.
  ParamJsonRequest noCallback{};
  EXPECT_EQ(KxNetAsyncStartQueryParamJson(login, &noCallback), 0);
  EXPECT_EQ(KxNetAsyncStartQueryParamJson(login, nullptr), 0);
  EXPECT_EQ(none.Count(), 0u);
  KxNetConnectionStop(&login);
}

TEST_F(AsyncQueryTest, StopDropsAHeldAnswerOnlyWithTheQuerysOwnLogin) {
  Recorder r1, r2;
  KxHandle login = Login(r1);
  KxHandle other = Login(r2);
  KxNetTestHold("KxNetAsyncStartQueryParamJson");
  Answers a;
  KxHandle q = StartQuery(login, a);
  // The answer must already be waiting at the hold, so that the stop has to cut short a running
  // task and not just one still queued.
  ASSERT_TRUE(WaitHeld(1));
  // Another login's stop leaves the query running.
  EXPECT_EQ(KxNetAsyncStopQueryParamJson(other, q), 0);
  EXPECT_EQ(KxNetAsyncStopQueryParamJson(login, q), 1);
  a.dead = true;
  KxNetTestUnhold("KxNetAsyncStartQueryParamJson");
  EXPECT_EQ(a.Count(), 0u);

  // An answer that never comes still lets the query stop.
  KxNetTestSetAsyncQueryReply(nullptr, 1, -1);
  Answers never;
  KxHandle silent = StartQuery(login, never);
  ASSERT_NE(silent, 0);
  EXPECT_EQ(KxNetAsyncStopQueryParamJson(login, silent), 1);
  EXPECT_EQ(never.Count(), 0u);
  KxNetConnectionStop(&login);
  KxNetConnectionStop(&other);
}

TEST_F(AsyncQueryTest, QueriesEndWithTheirLogin) {
  Recorder r;
  KxHandle login = Login(r);
  KxNetTestHold("KxNetAsyncStartQueryParamJson");
  Answers a;
  KxHandle q = StartQuery(login, a);
  ASSERT_TRUE(WaitHeld(1));
  // The stop gets the address of a copy, so `login` keeps its value for the query's stop below.
  KxHandle stopped = login;
  EXPECT_EQ(KxNetConnectionStop(&stopped), 1);
  a.dead = true;
  EXPECT_EQ(KxNetTestOpenHandles(), 0);
  // Ending the login has already taken the query out of the table, so there is nothing left to
  // stop.
  EXPECT_EQ(KxNetAsyncStopQueryParamJson(login, q), 0);
  KxNetTestUnhold("KxNetAsyncStartQueryParamJson");
  EXPECT_EQ(a.Count(), 0u);
}

TEST_F(AsyncQueryTest, StopRacingLateAnswersNeverCallsBackAfterwards) {
  Recorder r;
  KxHandle login = Login(r);
  for (int i = 0; i < 200; ++i) {
    // Delay and yield repeat every 3 and 2 rounds, so six rounds cover each pairing: i = 4 waits 1
    // ms without a yield, i = 5 waits 2 ms with one.
    KxNetTestSetAsyncQueryReply(nullptr, 1, i % 3);  // at once, or 1 or 2 ms later
    auto a = std::make_unique<Answers>();
    KxHandle q = StartQuery(login, *a);
    ASSERT_NE(q, 0);
    if (i % 2) std::this_thread::yield();
    ASSERT_EQ(KxNetAsyncStopQueryParamJson(login, q), 1);
    a->dead = true;
    a.reset();  // freed right after the stop, as a caller would
  }
  KxNetConnectionStop(&login);
}

}  // namespace
