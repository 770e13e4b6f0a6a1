/*
 * Drives the parameter manager with pages that log their calls and a sink that catches the
 * answers. Queued requests go in through AddTask, run on the manager's worker, reach SpyPage and
 * its SpyLog, and come out in SpyManager's list, while GetParam and SetParam run on the calling
 * thread. Because the worker runs on its own, the tests wait for a number of calls, answers or
 * served requests before they read results. The last fixture sends the same kinds of requests as
 * JSON commands through the control.
 */
#include "param/ParamManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "common/Json.h"
#include "param/ParamBase.h"
#include "param/ParamTestSupport.h"
#include "param/UserWait.h"
#include "session/CurrentDevice.h"
#include "session/DeviceSession.h"
#include "testing/Eventually.h"
#include "testing/PageHarness.h"

using namespace std::chrono_literals;
using paramtest::ParseJson;
using paramtest::Text;

namespace {

// What the spy pages were asked, in order, and a gate that can hold a page
// call open.
struct SpyLog {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::string> calls;
  // Guarded by the mutex. Tests close the gate directly, but only before they queue the first
  // request, when no page call can be running.
  bool gateClosed = false;
  int inside = 0;
  // Counts the calls that came in while another was still inside; it stays 0 as long as the page
  // lock does its work.
  std::atomic<int> overlaps{0};

  // The call is logged before it waits at the gate, so WaitCalls can tell that a call is being
  // held open. Waiting releases the mutex, which lets an overlapping call get in and be counted.
  // WaitCalls and the gate share one condition variable, hence notify_all.
  void Enter(std::string call) {
    std::unique_lock<std::mutex> lock(mutex);
    if (++inside > 1) ++overlaps;
    calls.push_back(std::move(call));
    cv.notify_all();
    cv.wait(lock, [&] { return !gateClosed; });
  }
  void Leave() {
    std::lock_guard<std::mutex> lock(mutex);
    --inside;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    gateClosed = false;
    cv.notify_all();
  }
  // The number is the total since the log was made; false means that the guard time ran out first.
  bool WaitCalls(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, kEventuallyGuard, [&] { return calls.size() >= n; });
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
};

// A value as one line, for the call log.
std::string Line(const Json::Value& v) {
  // JsonWrite ends its text with a line feed, which would spoil the comparison with the expected
  // call names.
  std::string text = JsonWrite(v);
  text.pop_back();
  return text;
}

// A page that notes each call and answers what it is told to.
class SpyPage : public CParamBase {
 public:
  explicit SpyPage(SpyLog& log) : m_log(log) {}
  // Read without a lock on whichever thread runs the call, so a test changes it only after waiting
  // for the answers to its earlier requests.
  PageAnswer answer = Json::Value(Json::arrayValue);
  int result = ParamResultDone;

  PageAnswer QueryJson(const PageCall& call, const Json::Value& request) override {
    return Note(call, "QueryJson(" + Line(request) + ")");
  }
  PageAnswer Query(const PageCall& call, int bDefault) override {
    return Note(call, "Query(" + std::to_string(bDefault) + ")");
  }
  PageAnswer GetJson(const PageCall& call) override { return Note(call, "GetJson"); }
  PageAnswer QueryChannel(const PageCall& call, int ch) override {
    return Note(call, "QueryChannel(" + std::to_string(ch) + ")");
  }
  PageAnswer QueryChannelEx(const PageCall& call, int sub) override {
    return Note(call, "QueryChannelEx(" + std::to_string(sub) + ")");
  }
  PageAnswer Search(const PageCall& call) override { return Note(call, "Search"); }
  int Set(const PageCall& call, const Json::Value& param) override { return NoteSet(call, "Set(" + Line(param) + ")"); }
  int SetChannel(const PageCall& call, int ch, const Json::Value& param) override {
    return NoteSet(call, "SetChannel(" + std::to_string(ch) + "," + Line(param) + ")");
  }
  int SetPassword(const PageCall& call, const std::string& text) override {
    return NoteSet(call, "SetPassword(" + text + ")");
  }
  // The device and login of the latest call.
  std::atomic<const CDeviceSession*> lastDevice{nullptr};
  std::atomic<KxHandle> lastLogin{0};

 private:
  // Device and login are stored before Enter, which may block at the gate. The answer is returned
  // as a copy, so the page gives it again on the next call.
  PageAnswer Note(const PageCall& call, std::string text) {
    lastDevice = &call.Device();
    lastLogin = call.Login();
    m_log.Enter(std::move(text));
    m_log.Leave();
    return answer;
  }
  int NoteSet(const PageCall& call, std::string text) {
    Note(call, std::move(text));
    return result;
  }
  SpyLog& m_log;
};

// One caught event: subType is 34 for a read and 35 for a write, and data is the whole object with
// Page and ParamData.
struct Answer {
  int subType;
  Json::Value data;
};

// A manager whose answers are caught instead of fanned out.
class SpyManager {
 public:
  // The sink runs on the worker while the test thread reads the list, hence the lock. With a sink
  // present the manager uses Query and ParamData; QueryForEvent and ParamDataText serve only the
  // path without one.
  explicit SpyManager(CCurrentDevice* current)
      : m_manager(current, [this](CDeviceSession&, int subType, const Json::Value& data) {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_answers.push_back({subType, data});
          m_cv.notify_all();
        }) {}
  // So manager->X reaches the CParamManager, while manager.X is a helper of this class.
  CParamManager* operator->() { return &m_manager; }
  // Like WaitCalls, this counts from the start: a second wait for one more answer must pass 2.
  bool WaitAnswers(size_t n, std::chrono::milliseconds timeout = kEventuallyGuard) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, timeout, [&] { return m_answers.size() >= n; });
  }
  std::vector<Answer> Answers() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<Answer> m_answers;
  CParamManager m_manager;  // last: its worker stops before the rest goes
};

constexpr int kSpyPage = 516;

std::shared_ptr<CDeviceSession> NewSession() {
  std::shared_ptr<CDeviceSession> s(new CDeviceSession("10.9.9.9", 9000, "admin", "pw", 1, 0, 0, 0, 0, ""),
                                    DeleteDeviceSession);
  s->SetSelf(s);
  return s;
}

// Gives each test a manager with one spy page and a current device. The manager owns the page; the
// raw pointer is kept to set its answers and stays valid because no test replaces the page under
// kSpyPage.
class ParamManagerTest : public ::testing::Test {
 protected:
  ParamManagerTest() {
    current.Set(session);
    auto spy = std::make_unique<SpyPage>(log);
    page = spy.get();
    manager->AddPage(kSpyPage, std::move(spy));
  }
  Json::Value Param(const char* text) { return ParseJson(text); }
  // Served requests include those that got no answer, so this wait also works where WaitAnswers
  // would run into its timeout.
  bool WaitServed(size_t n) {
    return Eventually([&] { return manager->ServedTasks() >= n; });
  }

  // The log, session and current device are declared before the manager and so destroyed after it:
  // its worker may use them until the manager has stopped.
  SpyLog log;
  std::shared_ptr<CDeviceSession> session = NewSession();
  CCurrentDevice current;
  SpyManager manager{&current};
  SpyPage* page = nullptr;
};

// Tries both ends of the ranges 0 to 127 and 300 to 427, and their neighbours -1, 128, 299 and
// 428, which must reach no page operation.
TEST_F(ParamManagerTest, SubCommandsChooseThePageOperation) {
  session->SetLoginForTesting(41);
  struct Case {
    int subType;
    const char* call;  // null: no operation
  } gets[] = {{1000, "Query(0)"},
              {900, "QueryJson({\"a\":1})"},
              {1200, "Query(1)"},
              {1100, "Search"},
              {1300, "GetJson"},
              {300, "QueryChannelEx(300)"},
              {427, "QueryChannelEx(427)"},
              {0, "QueryChannel(0)"},
              {127, "QueryChannel(127)"},
              {128, nullptr},
              {299, nullptr},
              {428, nullptr},
              {-1, nullptr},
              {1400, nullptr}};
  for (const Case& c : gets) {
    size_t before = log.Calls().size();
    std::string answer = Text(manager->GetParam(kSpyPage, Param("{\"a\":1}"), c.subType));
    std::vector<std::string> calls = log.Calls();
    if (c.call) {
      // Exactly one new call, and an assertion, because back() on an empty list would be
      // undefined.
      ASSERT_EQ(calls.size(), before + 1) << c.subType;
      EXPECT_EQ(calls.back(), c.call);
      EXPECT_EQ(answer, "[]\n");
    } else {
      EXPECT_EQ(calls.size(), before) << c.subType;
      EXPECT_EQ(answer, "err") << c.subType;
    }
  }
  // 2 differs from the spy's default of 1 and from the 0 of a sub-command that is not served, so
  // seeing it proves that the page's own result came through.
  page->result = 2;
  Case sets[] = {{2000, "Set([1])"},
                 {800, "SetPassword([1])"},
                 {0, "SetChannel(0,[1])"},
                 {127, "SetChannel(127,[1])"},
                 {2001, nullptr},
                 {128, nullptr},
                 {-1, nullptr}};
  for (const Case& c : sets) {
    size_t before = log.Calls().size();
    int result = manager->SetParam(kSpyPage, "[1]", c.subType);
    if (c.call) {
      EXPECT_EQ(log.Calls().back(), c.call);
      EXPECT_EQ(result, 2);
    } else {
      EXPECT_EQ(log.Calls().size(), before) << c.subType;
      EXPECT_EQ(result, 0) << c.subType;
    }
  }
  // An unknown page id gives the same failures as an unknown sub-command: err for a read and 0 for
  // a write.
  EXPECT_EQ(Text(manager->GetParam(999, Json::Value(), 1000)), "err");
  EXPECT_EQ(manager->SetParam(999, "", 2000), 0);
  // Each call was made on the current session and its login.
  EXPECT_EQ(page->lastDevice.load(), session.get());
  EXPECT_EQ(page->lastLogin.load(), KxHandle{41});
}

// The first four texts reach Set as null. The fifth keeps its value, as the parser accepts a
// comment after it.
TEST_F(ParamManagerTest, TheDirectSaveHandsThePageTheTextsValueAndAPasswordAsItStands) {
  // Text that is no JSON leaves nothing to write: the page gets null.
  for (const char* text : {"null", "null\n", "", "not json", "[1] // note"}) manager->SetParam(kSpyPage, text, 2000);
  // Sub-command 800 skips the JSON parse, so the quote, the space and the open bracket arrive
  // unchanged.
  manager->SetParam(kSpyPage, "p\"w [", 800);
  EXPECT_EQ(log.Calls(), (std::vector<std::string>{"Set(null)", "Set(null)", "Set(null)", "Set(null)", "Set([1])",
                                                   "SetPassword(p\"w [)"}));
  // A queued password write takes the text of its "Param".
  manager->AddTask(kSpyPage, 1, 800, Json::Value("pw"));
  ASSERT_TRUE(manager.WaitAnswers(1));
  // JsonWrite puts the string in quotes and adds a line feed, so the queued form passes five
  // characters for a two-letter value.
  EXPECT_EQ(log.Calls().back(), "SetPassword(\"pw\"\n)");
}

// One worker serves the queue in order, so the answers can be compared by position. A missing page
// still gets its answer, because only a missing device leaves a request unanswered.
TEST_F(ParamManagerTest, AnswersTravelAsEventsOfTheirPage) {
  page->answer = Param("[{\"a\":1}]");
  manager->AddTask(kSpyPage, 0, 1000, Json::Value());
  ASSERT_TRUE(manager.WaitAnswers(1));
  page->answer = PageStatus::NoRight;  // reaches the page as a word, not dropped
  manager->AddTask(kSpyPage, 0, 1000, Json::Value());
  ASSERT_TRUE(manager.WaitAnswers(2));
  page->answer = PageStatus::Suc;
  manager->AddTask(kSpyPage, 0, 1000, Json::Value());
  manager->AddTask(kSpyPage, 5, 2000, Param("[1]"));  // any nonzero Type is a set
  manager->AddTask(777, 0, 1000, Json::Value());      // no such page
  manager->AddTask(777, 1, 2000, Json::Value());
  // Six in total: the two already waited for and the four just queued.
  ASSERT_TRUE(manager.WaitAnswers(6));
  std::vector<Answer> a = manager.Answers();
  ASSERT_EQ(a.size(), 6u);
  const char* expected[] = {
      "{\"Page\":516,\"ParamData\":[{\"a\":1}]}\n", "{\"Page\":516,\"ParamData\":\"no_right\"}\n",
      "{\"Page\":516,\"ParamData\":\"suc\"}\n",     "{\"Page\":516,\"ParamData\":{\"result\":1}}\n",
      "{\"Page\":777,\"ParamData\":\"err\"}\n",     "{\"Page\":777,\"ParamData\":{\"result\":0}}\n",
  };
  int subTypes[] = {34, 34, 34, 35, 34, 35};
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(JsonWrite(a[i].data), expected[i]);
    EXPECT_EQ(a[i].subType, subTypes[i]);
  }
  // Three reads come first, at 0 to 2; the requests for page 777 left no call in the log.
  EXPECT_EQ(log.Calls()[3], "Set([1])");
}

TEST_F(ParamManagerTest, WithoutCurrentDeviceNothingIsCalledOrSent) {
  current.Clear(session.get());
  manager->AddTask(kSpyPage, 0, 1000, Json::Value());
  manager->AddTask(kSpyPage, 1, 2000, Json::Value());
  EXPECT_EQ(manager->SetParam(kSpyPage, "[]", 2000), 0);
  // Both requests must be finished before the session returns, or a late one would find a device
  // and be answered. Neither produces an answer, so the served count is what can be waited for.
  ASSERT_TRUE(WaitServed(2));
  current.Set(session);
  manager->AddTask(kSpyPage, 0, 900, Json::Value());  // a request without "Param"
  ASSERT_TRUE(manager.WaitAnswers(1));
  // The single answer belongs to the last request, which shows that the two before it sent
  // nothing.
  EXPECT_EQ(manager.Answers().size(), 1u);
  EXPECT_EQ(log.Calls(), std::vector<std::string>{"QueryJson(null)"});
}

TEST_F(ParamManagerTest, AFullQueueIsEmptiedBeforeTheNewRequest) {
  log.gateClosed = true;
  manager->AddTask(kSpyPage, 0, 0, Json::Value());  // held inside the page
  // Once the call is logged the worker has taken the request off the queue, so the pending counts
  // below cover only what is added after it.
  ASSERT_TRUE(log.WaitCalls(1));
  for (int i = 1; i <= 10; ++i) manager->AddTask(kSpyPage, 0, i, Json::Value());
  EXPECT_EQ(manager->PendingTasks(), 10u);
  manager->AddTask(kSpyPage, 0, 11, Json::Value());
  EXPECT_EQ(manager->PendingTasks(), 11u);  // ten and one more are kept
  // The queue is emptied only when it already holds more than ten: at 10 the new request joined
  // the others and made 11, at 11 the old ones go and 1 remains.
  manager->AddTask(kSpyPage, 0, 12, Json::Value());
  EXPECT_EQ(manager->PendingTasks(), 1u);  // eleven and one more: only the new one
  log.Open();
  // Only the held request and number 12 are answered; 1 to 11 were dropped without an answer.
  ASSERT_TRUE(manager.WaitAnswers(2));
  EXPECT_EQ(log.Calls(), (std::vector<std::string>{"QueryChannel(0)", "QueryChannel(12)"}));
}

// Two threads press on one page: 200 direct writes here against 200 queued requests on the worker,
// reads for even i and writes for odd i.
TEST_F(ParamManagerTest, TheWorkerAndTheDirectWriteNeverShareAPage) {
  std::thread direct([&] {
    for (int i = 0; i < 200; ++i) manager->SetParam(kSpyPage, "[]", 2000);
  });
  for (int i = 0; i < 200; ++i) {
    manager->AddTask(kSpyPage, i % 2, i % 2 ? 2000 : 1000, Json::Value());
    // After every eighth request the loop waits until all so far are served; i = 7 waits for 8.
    // Without this the queue could pass its bound and drop requests, and the served count would
    // never be reached.
    if (i % 8 == 7 && !WaitServed(static_cast<size_t>(i) + 1)) {  // stay below the bound
      // A failure is noted and the loop left, since an ASSERT would return past the join, and
      // destroying a joinable std::thread ends the program.
      ADD_FAILURE() << "worker stalled";
      break;
    }
  }
  direct.join();
  EXPECT_EQ(log.overlaps.load(), 0);
}

// A page whose read shows a dialog, once told to, and waits for the user
// to close it.
class DialogPage : public CParamBase {
 public:
  // Goes through three stages: it reports that it was entered, waits for Show, then keeps a
  // UserWait alive until Close. Up to Show it is an ordinary slow call that a direct write waits
  // behind; from then on it counts as waiting for the user.
  PageAnswer Query(const PageCall&, int) override {
    std::unique_lock lock(m_mu);
    m_entered = true;
    m_cv.notify_all();
    m_cv.wait(lock, [&] { return m_show; });
    UserWait dialog;
    m_cv.wait(lock, [&] { return m_closed; });
    return Json::Value(Json::arrayValue);
  }
  int Set(const PageCall&, const Json::Value&) override {
    ++sets;
    return ParamResultDone;
  }
  bool WaitEntered() {
    std::unique_lock lock(m_mu);
    return m_cv.wait_for(lock, kEventuallyGuard, [&] { return m_entered; });
  }
  // The flags are not reset, so the page can be held open only once; a later Query would run
  // straight through.
  void Show() { Tell(m_show); }
  void Close() { Tell(m_closed); }
  std::atomic<int> sets{0};

 private:
  void Tell(bool& what) {
    std::lock_guard lock(m_mu);
    what = true;
    m_cv.notify_all();
  }
  std::mutex m_mu;
  std::condition_variable m_cv;
  bool m_entered = false, m_show = false, m_closed = false;
};

TEST_F(ParamManagerTest, TheDirectWriteWaitsForTheWorkerButGivesUpWhenItsPageWaitsForTheUser) {
  constexpr int kDialogPage = 517;
  auto owned = std::make_unique<DialogPage>();
  DialogPage* dialog = owned.get();
  manager->AddPage(kDialogPage, std::move(owned));
  manager->AddTask(kDialogPage, 0, 1000, Json::Value());
  ASSERT_TRUE(dialog->WaitEntered());  // the worker holds the pages
  // The write may start to wait before or after Show and must return 0 either way: a waiter is
  // woken to look at the flag again, and a later call finds it raised at once.
  auto direct = std::async(std::launch::async, [&] { return manager->SetParam(kDialogPage, "[]", 2000); });
  dialog->Show();
  // Comes before Close on purpose: the write has to return while the dialog is still open, and the
  // page's Set must not have run.
  EXPECT_EQ(direct.get(), 0);
  EXPECT_EQ(dialog->sets, 0);
  dialog->Close();
  ASSERT_TRUE(manager.WaitAnswers(1));
  // The answer is handed out while the worker still holds the page lock, so this write may have to
  // wait briefly. The UserWait ended when Query returned, so it does not give up.
  EXPECT_EQ(manager->SetParam(kDialogPage, "[]", 2000), 1);  // no dialog: it waits its turn
  EXPECT_EQ(dialog->sets, 1);
}

TEST(ParamManagerTeardown, EndsAtOnceWhenIdleAndAfterTheCurrentRequestWhenBusy) {
  SpyLog log;
  auto session = NewSession();
  CCurrentDevice current;
  current.Set(session);
  { SpyManager idle(&current); }  // waits on an empty queue: ends at once

  auto busy = std::make_unique<SpyManager>(&current);
  (*busy)->AddPage(kSpyPage, std::make_unique<SpyPage>(log));
  // Closed before anything is queued, so the first request stays inside the page and the second
  // stays in the queue.
  log.gateClosed = true;
  (*busy)->AddTask(kSpyPage, 0, 1000, Json::Value());
  (*busy)->AddTask(kSpyPage, 0, 1000, Json::Value());
  ASSERT_TRUE(log.WaitCalls(1));
  CParamManager* manager = (*busy).operator->();  // still whole while its stop waits for the page call
  // The destructor blocks until the page call returns, so it runs on another thread. That thread
  // changes busy, which is why the checks below go through the pointer taken beforehand.
  auto done = std::async(std::launch::async, [&] { busy.reset(); });
  // Waits until the stop has begun; opening the gate earlier could let the worker take the second
  // request as well.
  ASSERT_TRUE(Eventually([&] { return !manager->Running(); }));
  EXPECT_EQ(done.wait_for(50ms), std::future_status::timeout);  // the page call is not cut short
  log.Open();
  done.get();
  EXPECT_EQ(log.Calls().size(), 1u);  // what was still queued is dropped
}

// The commands of the page, through the control.
class ParamCommandTest : public ::testing::Test {
 protected:
  // Adds the spy page to the control's own manager but sets no current device; a test that needs
  // one sets the session itself.
  ParamCommandTest() {
    auto spy = std::make_unique<SpyPage>(log);
    spyPage = spy.get();
    harness.Ctrl()->m_pParamManager->AddPage(kSpyPage, std::move(spy));
  }
  SpyLog log;
  PageHarness harness;
  SpyPage* spyPage = nullptr;
  std::shared_ptr<CDeviceSession> session = NewSession();
};

TEST_F(ParamCommandTest, RequestsWithoutTheirKeysOrWithWrongKindsAnswerMinusOne) {
  const char* refused[] = {
      R"({"MainType":33,"Data":{"Page":516,"Type":0}})",
      R"({"MainType":33,"Data":{"Page":516,"SubType":1000}})",
      R"({"MainType":33,"Data":{"Type":0,"SubType":1000}})",
      R"({"MainType":33,"Data":{"Page":null,"Type":0,"SubType":1000}})",
      R"({"MainType":33,"Data":{"Page":-1,"Type":0,"SubType":1000}})",
      R"({"MainType":33,"Data":{"Page":"516","Type":0,"SubType":1000}})",
      R"({"MainType":33,"Data":{"Page":516,"Type":[0],"SubType":1000}})",
      R"({"MainType":33})",
      R"({"MainType":33,"Data":[1]})",
  };
  // The cases leave out each key in turn, then give Page as null, negative or text, Type as a
  // list, and Data missing or as a list.
  for (const char* text : refused) EXPECT_EQ(harness.Send(text), "-1") << text;
  EXPECT_EQ(harness.Ctrl()->m_pParamManager->PendingTasks(), 0u);
  // 0 says only that the request was queued: no device is current here, so the page is not called.
  EXPECT_EQ(harness.Send(R"({"MainType":33,"Data":{"Page":516,"Type":0,"SubType":1000}})"), "0");
}

// Only ParamResultDone becomes Code 0. Failure and a refused right both become Code 1, so the
// caller cannot tell them apart, while a malformed command gets -1 in place of an object.
TEST_F(ParamCommandTest, DirectWriteAnswersByThePageResult) {
  // pswVal is a string that itself holds JSON text, hence the escaped quotes; the manager parses
  // it before Set.
  const std::string write = R"({"MainType":106,"Data":{"nPage":516,"saveType":2000,"pswVal":"[{\"a\":1}]"}})";
  const std::string codeOne = "{\"Code\":1,\"Data\":\"null\"}\n";
  EXPECT_EQ(harness.Send(write), codeOne);  // no current device
  harness.Ctrl()->m_CurrentDevice.Set(session);
  EXPECT_EQ(harness.Send(write), "{\"Code\":0,\"Data\":\"null\"}\n");
  EXPECT_EQ(log.Calls().back(), "Set([{\"a\":1}])");  // the text's value
  spyPage->result = ParamResultNoRight;
  EXPECT_EQ(harness.Send(write), codeOne);
  EXPECT_EQ(harness.Send(R"({"MainType":106,"Data":{"nPage":999,"saveType":2000,"pswVal":"[]"}})"), codeOne);
  EXPECT_EQ(harness.Send(R"({"MainType":106,"Data":{"nPage":516,"saveType":-1,"pswVal":"[]"}})"), "-1");
  EXPECT_EQ(harness.Send(R"({"MainType":106,"Data":{"nPage":516,"saveType":2000,"pswVal":{}}})"), "-1");
  // A direct write returns its result to the caller and, unlike a queued one, posts no answer
  // event.
  EXPECT_TRUE(harness.Events().empty());  // nothing is posted
}

}  // namespace
