// Shared pieces of the library's tests: a fixture that resets the library,
// a small device profile built in code, a recorder of callbacks, and a test
// clock to step the devices' time with.
//
// The waits here that bound how long a test waits for a library thread are
// guards in real time: a test clock standing still must not make them hang.
#pragma once
#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "kxnet/Strand.h"
#include "platform/Clock.h"
#include "testing/Eventually.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

namespace kxnettest {

// True once the library has done all it can at the clock's present time:
// every strand waits with nothing due, and no thread waits on `clock` for a
// time it has passed.
inline bool Settled(const TestClock& clock) { return clock.Settled(); }

// Waits (in real time, bounded) until `clock` has settled.
inline bool Settle(const TestClock& clock) {
  return Eventually([&] { return Settled(clock); });
}

// Moves `clock` on by `step` each time it has settled, until `done` holds.
// Returns done(); false also when the clock never settles.
inline bool StepUntil(TestClock& clock, const std::function<bool()>& done, std::chrono::milliseconds step) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until || !Settle(clock)) return done();
    if (!done()) clock.Advance(step);
  }
  return true;
}

// Moves `clock` on by `total`, `step` at a time, each once it has settled,
// and waits for the last step to settle.
inline bool StepFor(TestClock& clock, std::chrono::milliseconds total, std::chrono::milliseconds step) {
  const ClockTime end = clock.Now() + total;
  return StepUntil(
      clock, [&] { return clock.Now() >= end && Settled(clock); }, step);
}

inline std::string Write(const Json::Value& v) {
  Json::StreamWriterBuilder b;
  b["indentation"] = "";
  return Json::writeString(b, v);
}

inline Json::Value Parse(const std::string& text) {
  Json::Value v;
  Json::CharReaderBuilder b;
  std::string errs;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  r->parse(text.data(), text.data() + text.size(), &v, &errs);
  return v;
}

// A 4-channel camera recorder at 10.1.1.1:7000 with small, quick streams
// (160 x 120 main and 96 x 64 sub, 50 fps, a key frame every 5), an admin
// and a read-only account, and one per-channel parameter type 500 (16-byte
// records, a channel byte at 4, a value word at 8) with a 12-byte common
// block and factory values that differ from the current ones.
inline Json::Value TestProfile() {
  return Parse(R"({
    "name": "test recorder", "address": "10.1.1.1", "port": 7000,
    "kind": 4, "channels": 4,
    "accounts": [{"user": "admin", "password": "pw-admin", "admin": true},
                 {"user": "viewer", "password": "pw-view", "readOnly": true, "deny": [501]}],
    "deviceInfo": {"DeviceName": "Test NVR", "ControlBitArray": [192]},
    "params": [
      {"type": 500, "itemSize": 16, "wholeSize": 12,
       "item": [{"at": 8, "u32": 7}],
       "items": [[{"at": 4, "u8": 0}], [{"at": 4, "u8": 1}], [{"at": 4, "u8": 2}], [{"at": 4, "u8": 3}]],
       "whole": [{"at": 4, "u32": 99}],
       "defaults": {"item": [{"at": 8, "u32": 1}], "whole": [{"at": 4, "u32": 11}]}},
      {"type": 501, "itemSize": 8},
      {"type": 600, "itemSize": 8, "perChannel": false, "count": 2,
       "items": [[{"at": 4, "u32": 1}], [{"at": 4, "u32": 2}]]}
    ],
    "replies": [{"main": 890, "sub": 610, "pushes": [{"message": 610, "size": 8, "fields": [{"at": 0, "u32": 42}]}]}],
    "temporary": [{"type": 310, "itemSize": 408, "items": [[{"at": 4, "bytes": [192, 168, 1, 20]}]]}],
    "ptzPreset": 9,
    "streams": [{"width": 160, "height": 120, "fps": 50, "gop": 5}, {"width": 96, "height": 64, "fps": 50, "gop": 5}]
  })");
}

// A download-by-file request for `file` into the name that `block` holds
// (512 bytes), the fixed fields as the playback manager sets them.
inline DownloadByFileParam ByFileRequest(int channel, const RecordFileEntry& file, const std::vector<char>& block,
                                         KxNetDownloadCallback callback, void* user) {
  DownloadByFileParam p{};
  p.Channel = channel;
  p.Fixed = 2;
  p.File = &file;
  p.NameBlock = block.data();
  p.Fixed2 = 1;
  p.Callback = callback;
  p.User = user;
  return p;
}

// Callbacks of one connection, with the thread each ran on.
struct Recorder {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<int> statuses;
  std::vector<std::pair<int, std::vector<uint8_t>>> messages;
  std::vector<std::string> reports;
  std::vector<int> reportTypes;
  std::vector<std::string> params;
  std::vector<int> linkStates;
  std::vector<std::thread::id> threads;
  std::atomic<bool> startReturned{false};
  std::atomic<int> beforeReturn{0};
  std::function<void(int)> onStatus;  // runs inside the status callback

  void Note() {
    threads.push_back(std::this_thread::get_id());
    cv.notify_all();
  }
  static void Status(int32_t status, void* user) {
    auto* r = static_cast<Recorder*>(user);
    if (!r->startReturned) ++r->beforeReturn;
    if (r->onStatus) r->onStatus(status);
    std::lock_guard<std::mutex> lock(r->mutex);
    r->statuses.push_back(status);
    r->Note();
  }
  static void Message(uint16_t code, const void* payload, uint32_t length, void* user) {
    auto* r = static_cast<Recorder*>(user);
    const uint8_t* p = static_cast<const uint8_t*>(payload);
    std::lock_guard<std::mutex> lock(r->mutex);
    r->messages.emplace_back(code, std::vector<uint8_t>(p, p + length));
    r->Note();
  }
  static void Report(const char* json, int, const uint8_t* type, void* user) {
    auto* r = static_cast<Recorder*>(user);
    std::lock_guard<std::mutex> lock(r->mutex);
    r->reports.push_back(json);
    r->reportTypes.push_back(*type);
    r->Note();
  }
  static void Param(const char* json, int, void* user) {
    auto* r = static_cast<Recorder*>(user);
    std::lock_guard<std::mutex> lock(r->mutex);
    r->params.push_back(json);
    r->Note();
  }
  static void Link(int state, void* user) {
    auto* r = static_cast<Recorder*>(user);
    std::lock_guard<std::mutex> lock(r->mutex);
    r->linkStates.push_back(state);
    r->Note();
  }

  bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::milliseconds(ms), done);
  }
  bool WaitStatusCount(size_t n) {
    return WaitFor([&] { return statuses.size() >= n; });
  }
  std::vector<int> Statuses() {
    std::lock_guard<std::mutex> lock(mutex);
    return statuses;
  }
  size_t Callbacks() {
    std::lock_guard<std::mutex> lock(mutex);
    return threads.size();
  }
};

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KxNetTestReset();
    KxNetTestSetReconnectDelay(10);
    ASSERT_EQ(1, KxNetTestAddProfile(Write(TestProfile()).c_str())) << KxNetTestProfileError();
  }
  void TearDown() override {
    KxNetTestReset();
    // After the reset: no library thread waits on the test clock any more.
    if (m_clockInstalled) SetClock(m_previousClock);
  }

  // Puts the library's time on `clock` until the test ends: nothing delayed
  // or paced happens until the test moves it.
  void UseTestClock() {
    if (m_clockInstalled) return;
    m_previousClock = SetClock(clock);
    m_clockInstalled = true;
  }
  // Nothing in the process waits on the test clock: no delayed task, frame
  // or retry is left anywhere.
  bool NothingScheduled() const { return clock->NextDeadline() == ClockTime::max(); }

  KxHandle Start(Recorder& r, const char* user = "admin", const char* password = "pw-admin", bool autoReconnect = true,
                 const char* address = "10.1.1.1", uint32_t port = 7000) {
    ConnectionParam p{};
    p.Address = address;
    p.Port = port;
    p.UserName = user;
    p.Password = password;
    p.User = &r;
    p.AutoReconnect = autoReconnect ? 1 : 0;
    p.MessageCallback = &Recorder::Message;
    p.Fixed = 1;
    p.StatusCallback = &Recorder::Status;
    KxHandle h = KxNetConnectionStartEx(&p);
    r.startReturned = true;
    return h;
  }
  // A logged-in connection.
  KxHandle Login(Recorder& r, const char* user = "admin", const char* password = "pw-admin") {
    KxHandle h = Start(r, user, password);
    EXPECT_NE(0, h);
    EXPECT_TRUE(r.WaitStatusCount(1));
    EXPECT_EQ(std::vector<int>{KXNET_STATUS_LOGGED_IN}, r.Statuses());
    return h;
  }
  static AlarmSubscribeParam ReportSubscription(Recorder& r) {
    AlarmSubscribeParam p{};
    p.DataCallback.Report = &Recorder::Report;
    p.LinkCallback = &Recorder::Link;
    p.User = &r;
    return p;
  }
  static AlarmSubscribeParam ParamSubscription(Recorder& r) {
    AlarmSubscribeParam p{};
    p.DataCallback.Param = &Recorder::Param;
    p.LinkCallback = &Recorder::Link;
    p.User = &r;
    return p;
  }

  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();

 private:
  std::shared_ptr<Clock> m_previousClock;
  bool m_clockInstalled = false;
};

}  // namespace kxnettest
