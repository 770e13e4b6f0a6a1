// Remote tests and upgrades of the simulated devices: answers and progress
// as the profile scripts them, holds, and the stop contract.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include "kxnet/NetTestSupport.h"

namespace kxnettest {
namespace {

// Collects what the callbacks deliver on the tasks' threads. `got` is guarded by `mutex`, and the
// atomics let the test thread watch and release a callback that is still running.
struct Answers {
  struct Answer {
    int id = 0;
    bool null = false;
    std::vector<uint8_t> bytes;
    intptr_t info = 0;
  };
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<Answer> got;
  std::atomic<bool> inCallback{false};
  std::atomic<bool> holdUntilStop{false};  // an upgrade callback stays until `stopping`
  std::atomic<bool> stopping{false};

  static void Test(uint16_t id, const void* data, int size, void* user) {
    auto* self = static_cast<Answers*>(user);
    Answer a;
    a.id = id;
    a.null = data == nullptr;
    // The bytes are copied because the record belongs to the running job and may be gone after the
    // callback.
    if (data) a.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    self->Add(std::move(a));
  }
  static void Upgrade(int code, intptr_t info, void* user) {
    auto* self = static_cast<Answers*>(user);
    self->inCallback = true;
    if (self->holdUntilStop) {
      // A slow caller: still busy when the stop comes, so that the stop has
      // to wait for it.
      Eventually([self] { return self->stopping.load(); });
    }
    Answer a;
    a.id = code;
    a.info = info;
    // A 402 carries either a plain word, such as 50, or the address of a record. The threshold
    // tells them apart, so that a small word is not read as a pointer.
    if (code == 402 && info > 4096) {
      const uint8_t* record = reinterpret_cast<const uint8_t*>(info);
      a.bytes.assign(record, record + KXNET_UPGRADE_PROGRESS_SIZE);
    }
    // Added before `inCallback` is cleared, so once a test sees it false the answer is already
    // counted.
    self->Add(std::move(a));
    self->inCallback = false;
  }
  void Add(Answer a) {
    std::lock_guard<std::mutex> lock(mutex);
    got.push_back(std::move(a));
    cv.notify_all();
  }
  // Waits in real time and does not move the test clock, so it suits answers that are due at once.
  // Later ones need StepToAnswers.
  bool WaitCount(size_t n, int ms = 5000) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return got.size() >= n; });
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return got.size();
  }
  Answer At(size_t i) {
    std::lock_guard<std::mutex> lock(mutex);
    return got.at(i);
  }
};

// The device's time is a test clock: scripted answers come as the test
// steps it.
class RemoteTasks : public NetTest {
 protected:
  // Also called again in the middle of a test after the login has ended, so it builds everything
  // anew: profile, login and firmware file. The test clock is installed before the login starts,
  // so that what the device schedules follows it.
  void SetUp() override {
    KxNetTestReset();
    UseTestClock();
    Json::Value profile = TestProfile();
    // Test 333 has no size and so answers with an empty record. Test 301 spans 999 ms of device
    // time, long enough to be still running when a test stops it.
    profile["remoteTests"] = Parse(R"([
      {"test": 309, "size": 16, "fields": [{"at": 0, "u8": 2}, {"at": 2, "u8": 9}]},
      {"test": 312, "size": 4, "delayMs": 30, "times": 3, "everyMs": 5},
      {"test": 333, "early": true},
      {"test": 334, "never": true},
      {"test": 335, "null": true},
      {"test": 336, "result": 0},
      {"test": 301, "size": 504, "times": 1000, "everyMs": 1}
    ])");
    profile["upgrade"] = Parse(R"({"everyMs": 1, "codes": [
      {"code": 390}, {"code": 394, "info": 77}, {"code": 402, "progress": [50, 3]},
      {"code": 402, "progress": [50, -1]}, {"code": 391}]})");
    ASSERT_EQ(KxNetTestAddProfile(Write(profile).c_str()), 1) << KxNetTestProfileError();
    ConnectionParam p{};
    p.Address = "10.1.1.1";
    p.Port = 7000;
    p.UserName = "admin";
    p.Password = "pw-admin";
    p.User = &status;
    p.Fixed = 1;
    p.StatusCallback = &Recorder::Status;
    login = KxNetConnectionStartEx(&p);
    // The start call returns before the login is known to be up, so the tests wait for its first
    // status.
    ASSERT_TRUE(status.WaitStatusCount(1));
    char name[] = "/tmp/kx-firmware-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // Two bytes are enough: the upgrade reads just the first byte to decide whether the file is
    // readable.
    ASSERT_EQ(write(fd, "FW", 2), 2);
    close(fd);
    firmware = name;
  }
  void TearDown() override {
    // `login` is 0 when the test has already ended it. Stopping it here ends its tasks while
    // `answers`, which their callbacks write to, still exists.
    if (login) KxNetConnectionStop(&login);
    std::remove(firmware.c_str());
    NetTest::TearDown();
  }
  // Steps the clock a millisecond at a time until `n` answers have come.
  bool StepToAnswers(size_t n) {
    return StepUntil(
        *clock, [&] { return answers.Count() >= n; }, std::chrono::milliseconds(1));
  }
  RemoteTestParam Test(int id, const void* record = nullptr, uint32_t size = 0) {
    RemoteTestParam p{};
    p.TestType = static_cast<uint16_t>(id);
    p.Data = record;
    p.DataSize = size;
    p.User = &answers;
    p.Callback = &Answers::Test;
    p.TimeoutMs = 1000;
    return p;
  }
  UpgradeParam Upgrade(const char* path) {
    UpgradeParam p{};
    p.FilePath = path;
    p.Callback = &Answers::Upgrade;
    p.User = &answers;
    // Type 2 makes this a channel upgrade whatever the masks say, so its code 402 passes a record
    // and not a word.
    p.UpgradeType = 2;
    p.Channelmask = 5;
    p.ChannelmaskEx[7] = 9;
    return p;
  }

  Recorder status;
  Answers answers;
  KxHandle login = 0;
  std::string firmware;
};

TEST_F(RemoteTasks, TestsAreAnsweredAsTheProfileSays) {
  RemoteTestParam p = Test(309);
  EXPECT_EQ(KxNetRemoteTest(login, &p), 1);
  ASSERT_TRUE(answers.WaitCount(1));
  EXPECT_EQ(answers.At(0).id, 309);
  EXPECT_EQ(answers.At(0).bytes, (std::vector<uint8_t>{2, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Before the call returns.
  p = Test(333);
  EXPECT_EQ(KxNetRemoteTest(login, &p), 1);
  // Counted without waiting: the early script makes the start call return only after the callback
  // has run.
  EXPECT_EQ(answers.Count(), 2u);
  // Looks at the bytes and not at `null`, because data() of an empty vector may itself be null.
  EXPECT_TRUE(answers.At(1).bytes.empty());
  // Repeated, later.
  p = Test(312);
  const ClockTime asked = clock->Now();
  EXPECT_EQ(KxNetRemoteTest(login, &p), 1);
  // The count is a running total: two answers from before and three from test 312.
  ASSERT_TRUE(StepToAnswers(5));
  // The last answer is due at 30 + 2 * 5 = 40 ms, and the clock moves in steps of 1 ms, so it
  // stops exactly there.
  EXPECT_EQ(clock->Now() - asked, std::chrono::milliseconds(40)) << "at 30, 35 and 40 ms";
  // A null answer; a test the profile does not name: 504 zero bytes.
  p = Test(335);
  KxNetRemoteTest(login, &p);
  p = Test(999);
  KxNetRemoteTest(login, &p);
  ASSERT_TRUE(answers.WaitCount(7));
  // Each test has its own thread: the two may come in either order.
  Answers::Answer nullAnswer = answers.At(5), unknown = answers.At(6);
  if (nullAnswer.id != 335) std::swap(nullAnswer, unknown);
  EXPECT_TRUE(nullAnswer.null);
  EXPECT_EQ(unknown.bytes, std::vector<uint8_t>(504, 0));
  // Never; a test the device refuses answers its result and nothing else.
  p = Test(334);
  EXPECT_EQ(KxNetRemoteTest(login, &p), 1);
  p = Test(336);
  EXPECT_EQ(KxNetRemoteTest(login, &p), 0);
  // Test 334 schedules no job and test 336 is turned away before a task is made, so neither leaves
  // work behind.
  EXPECT_TRUE(NothingScheduled());
  EXPECT_EQ(answers.Count(), 7u);
  // The test that never answers runs until its login ends; the tasks that
  // answered may still be finishing.
  EXPECT_TRUE(Eventually([] { return KxNetTestRemoteTasks() == 1; })) << KxNetTestRemoteTasks();
  // No login.
  EXPECT_EQ(KxNetRemoteTest(login + 1000, &p), 0);
}

TEST_F(RemoteTasks, TheLogKeepsNoPasswordAndTheRecordIsKeptApart) {
  const char record[] = "server\0secret-pw";
  // sizeof counts the inner zero and the closing one, 17 bytes in all, so the check below shows
  // that the record is not cut at its first zero.
  RemoteTestParam p = Test(309, record, sizeof record);
  KxNetRemoteTest(login, &p);
  for (const KxNetTestCall& c : KxNetTestCalls()) EXPECT_EQ(c.data.find("secret"), std::string::npos) << c.name;
  std::vector<KxNetTestRemoteSent> sent = KxNetTestRemoteSentList();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].testId, 309);
  EXPECT_EQ(sent[0].timeoutMs, 1000u);
  EXPECT_EQ(std::string(sent[0].record.begin(), sent[0].record.end()), std::string(record, sizeof record));
}

TEST_F(RemoteTasks, ALongTestRunsUntilItsStopReturns) {
  RemoteTestParam p = Test(301);
  KxHandle test = KxNetRemoteTestEx(login, &p);
  ASSERT_NE(test, 0);
  // The clock now stands at 2 ms and the next answer is due at 3 ms, so no fourth answer of test
  // 301 can slip in before the stop.
  ASSERT_TRUE(StepToAnswers(3));  // at 0, 1 and 2 ms
  // The profile has no entry for 412, so it is answered at once with the default record, without
  // stepping the clock.
  RemoteTestParam stop = Test(412);
  EXPECT_EQ(KxNetRemoteTestStopEx(login, &stop, test), 1);
  // The stop's own answer comes; nothing more of test 301 does, however long.
  ASSERT_TRUE(answers.WaitCount(4));
  EXPECT_EQ(answers.At(3).id, 412);
  // The long test is gone when its stop returns, but the stop's own test leaves the table from its
  // own thread, a little later.
  ASSERT_TRUE(Eventually([] { return KxNetTestRemoteTasks() == 0; }));
  EXPECT_TRUE(NothingScheduled());
  // Two seconds go well past the 999 ms that test 301 would have needed for its 1000 answers.
  clock->Advance(std::chrono::seconds(2));
  EXPECT_EQ(answers.Count(), 4u);
  // Stopped already, or on another login: nothing.
  EXPECT_EQ(KxNetRemoteTestStopEx(login, &stop, test), 0);
  test = KxNetRemoteTestEx(login, &p);
  // The login does not match, so the task stays in the table and the next call can still stop it.
  EXPECT_EQ(KxNetRemoteTestStopEx(login + 1000, &stop, test), 0);
  EXPECT_EQ(KxNetRemoteTestStopEx(login, &stop, test), 1);
}

TEST_F(RemoteTasks, AnUpgradeReportsItsCodesAndTheRecordOf402) {
  UpgradeParam p = Upgrade(firmware.c_str());
  KxHandle upgrade = KxNetStartRemoteUpgradeEx(login, &p);
  ASSERT_NE(upgrade, 0);
  // The five codes are 1 ms apart, the first due at once, so the clock has to be stepped to 4 ms.
  ASSERT_TRUE(StepToAnswers(5));
  EXPECT_EQ(answers.At(0).id, 390);
  EXPECT_EQ(answers.At(1).info, 77);
  // The value 50 sits at offset 4, lowest byte first, and the part at offset 8, where -1 becomes
  // 0xFF.
  const std::vector<uint8_t> plus = {0, 0, 0, 0, 50, 0, 0, 0, 3, 0, 0, 0};
  const std::vector<uint8_t> minus = {0, 0, 0, 0, 50, 0, 0, 0, 0xFF, 0, 0, 0};
  EXPECT_EQ(answers.At(2).bytes, plus);
  EXPECT_EQ(answers.At(3).bytes, minus);
  EXPECT_EQ(answers.At(4).id, 391);
  std::vector<KxNetTestRemoteSent> sent = KxNetTestRemoteSentList();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, firmware);
  EXPECT_EQ(sent[0].record[12], 2);
  EXPECT_EQ(sent[0].record[16], 5);
  // The mask words start at offset 28 with 4 bytes each, so ChannelmaskEx[7] is at 28 + 4 * 7 =
  // 56.
  EXPECT_EQ(sent[0].record[28 + 28], 9);
  // It stays until stopped.
  EXPECT_EQ(KxNetTestRemoteTasks(), 1);
  EXPECT_EQ(KxNetStopRemoteUpgrade(&upgrade), 1);
  EXPECT_EQ(KxNetStopRemoteUpgrade(&upgrade), 0);
  EXPECT_EQ(KxNetTestRemoteTasks(), 0);
}

TEST_F(RemoteTasks, AFileThatCannotBeReadReportsTheFailureCodeAlone) {
  // The first path does not exist. The second is a directory, which may open as a stream but
  // yields no byte, so it shows why the check reads one.
  for (const char* path : {"/nonexistent/fw.sw", "/tmp"}) {
    answers.got.clear();
    UpgradeParam p = Upgrade(path);
    KxHandle upgrade = KxNetStartRemoteUpgradeEx(login, &p);
    ASSERT_NE(upgrade, 0);
    ASSERT_TRUE(answers.WaitCount(1));
    EXPECT_TRUE(NothingScheduled()) << "the failure is the only step";
    EXPECT_EQ(answers.Count(), 1u);
    // The profile sets no "failCode", so this is the default.
    EXPECT_EQ(answers.At(0).id, 393);
    KxNetStopRemoteUpgrade(&upgrade);
  }
}

// The stop contract, for every way an upgrade ends: once the stop returns,
// its callback does not run and will not.
TEST_F(RemoteTasks, EveryStopWaitsForTheRunningCallback) {
  enum { kTask, kLogin, kLibrary };
  for (int how : {kTask, kLogin, kLibrary}) {
    SCOPED_TRACE(how);
    // The round before ended the login, so a new one is needed. The old firmware file is removed
    // because SetUp overwrites its name, and the old statuses are cleared so that SetUp waits for
    // the new login's first status.
    if (!login) {
      std::remove(firmware.c_str());
      status.statuses.clear();
      SetUp();
    }
    answers.holdUntilStop = true;
    UpgradeParam p = Upgrade(firmware.c_str());
    KxHandle upgrade = KxNetStartRemoteUpgradeEx(login, &p);
    ASSERT_NE(upgrade, 0);
    // The stop must come while the callback is running, otherwise there would be nothing for it to
    // wait for.
    ASSERT_TRUE(Eventually([&] { return answers.inCallback.load(); }));
    // Set before the stop, because the stop blocks this thread until the callback ends and the
    // callback is waiting for this flag.
    answers.stopping = true;
    if (how == kTask) KxNetStopRemoteUpgrade(&upgrade);
    if (how == kLogin) KxNetConnectionStop(&login);
    if (how == kLibrary) KxNetRelease();
    EXPECT_FALSE(answers.inCallback);
    size_t n = answers.Count();
    EXPECT_TRUE(NothingScheduled());
    clock->Advance(std::chrono::milliseconds(10));  // past every step of the upgrade
    EXPECT_EQ(answers.Count(), n);
    EXPECT_EQ(KxNetTestRemoteTasks(), 0);
    // A login or library stop leaves the handle dead. Zero tells the next round to log in again
    // and TearDown to skip its stop.
    if (how != kTask) login = 0;
    answers.holdUntilStop = false;
    answers.stopping = false;
    answers.got.clear();
  }
}

TEST_F(RemoteTasks, AHoldHoldsProgressAndAStopDropsWhatWaits) {
  KxNetTestHold("KxNetStartRemoteUpgradeEx");
  UpgradeParam p = Upgrade(firmware.c_str());
  KxHandle upgrade = KxNetStartRemoteUpgradeEx(login, &p);
  ASSERT_NE(upgrade, 0);
  // The clock is not stepped, so just the first code, due at once, reaches the hold. That is why
  // the count below is exactly 1.
  ASSERT_TRUE(Eventually([] { return KxNetTestHeldCount("KxNetStartRemoteUpgradeEx") >= 1; }));
  EXPECT_EQ(KxNetTestHeldCount("KxNetStartRemoteUpgradeEx"), 1);
  EXPECT_EQ(answers.Count(), 0u);
  // The stop comes before the hold is lifted, so lifting it must not bring back the callback that
  // was waiting.
  KxNetStopRemoteUpgrade(&upgrade);
  KxNetTestUnhold("KxNetStartRemoteUpgradeEx");
  EXPECT_TRUE(NothingScheduled());
  EXPECT_EQ(answers.Count(), 0u);
}

TEST(RemoteProfile, BadKeysAreRefused) {
  KxNetTestReset();
  // Each text breaks one rule: tests not in an array, no test id, an id above 65535, zero repeats,
  // an upgrade that is not an object, a step without a code, and a part above 127.
  const char* bad[] = {
      R"("remoteTests": {})",
      R"("remoteTests": [{"size": 4}])",
      R"("remoteTests": [{"test": 70000}])",
      R"("remoteTests": [{"test": 1, "times": 0}])",
      R"("upgrade": [])",
      R"("upgrade": {"codes": [{"info": 1}]})",
      R"("upgrade": {"codes": [{"code": 402, "progress": [1, 200]}]})",
  };
  for (const char* keys : bad) {
    std::string text = std::string(R"({"address": "10.2.2.2", "port": 1, )") + keys + "}";
    EXPECT_EQ(KxNetTestAddProfile(text.c_str()), 0) << keys;
  }
  KxNetTestReset();
}

}  // namespace
}  // namespace kxnettest
