// Start and stop against pushes from other threads: once a stop returns, the
// context of the handle is freed, so a late callback is a use after free
// that the sanitizers report, and a flag the callbacks check fails the test.
#include "kxnet/NetTestSupport.h"

using namespace kxnettest;

namespace {

struct Context {
  std::atomic<bool> dead{false};
  std::atomic<int> calls{0};
  void Touch() {
    EXPECT_FALSE(dead.load()) << "callback after its stop returned";
    ++calls;
  }
  static void Status(int32_t, void* user) { static_cast<Context*>(user)->Touch(); }
  static void Message(uint16_t, const void*, uint32_t, void* user) { static_cast<Context*>(user)->Touch(); }
  static void Report(const char*, int, const uint8_t*, void* user) { static_cast<Context*>(user)->Touch(); }
  static void Link(int, void* user) { static_cast<Context*>(user)->Touch(); }
};

class StressTest : public NetTest {};

TEST_F(StressTest, NoCallbackAfterStopWhilePushesRace) {
  KxNetTestSetReconnectDelay(0);
  std::atomic<KxHandle> current{0};
  std::atomic<bool> done{false};
  // Pushers and droppers aim at whatever handle is current.
  std::vector<std::thread> pushers;
  for (int t = 0; t < 2; ++t)
    pushers.emplace_back([&, t] {
      uint8_t payload[16] = {};
      int n = 0;
      while (!done) {
        KxHandle h = current.load();
        KxNetTestPushMessage(h, 190, payload, sizeof payload);
        KxNetTestPushAlarmReport(h, "{\"x\":1}", 1);
        if (t == 1 && ++n % 16 == 0) {
          KxNetTestDropLink(h, KXNET_STATUS_LINK_LOST);
          KxNetTestRestoreLink(h);
        }
        std::this_thread::yield();
      }
    });

  int total = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
  for (int i = 0; i < 300 && std::chrono::steady_clock::now() < until; ++i) {
    auto* ctx = new Context();
    ConnectionParam p{};
    p.Address = "10.1.1.1";
    p.Port = 7000;
    p.UserName = "admin";
    p.Password = "pw-admin";
    p.User = ctx;
    p.AutoReconnect = 1;
    p.MessageCallback = &Context::Message;
    p.StatusCallback = &Context::Status;
    KxHandle h = KxNetConnectionStartEx(&p);
    ASSERT_NE(0, h);
    current = h;
    AlarmSubscribeParam sub{};
    sub.DataCallback.Report = &Context::Report;
    sub.LinkCallback = &Context::Link;
    sub.User = ctx;
    KxHandle alarms = KxNetStartAlarmRequestInfo(h, &sub);
    // Let some traffic through on every other round, stop at once on the rest.
    if (i % 2 == 0)
      for (int spin = 0; spin < 200 && ctx->calls.load() < 3; ++spin)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (i % 3 == 0) {
      KxNetStopAlarmRequestInfo(&alarms);
      KxNetConnectionStop(&h);
    } else {
      KxNetConnectionStop(&h);  // the connection first: its subscription falls silent too
      KxNetStopAlarmRequestInfo(&alarms);
    }
    ctx->dead = true;
    total += ctx->calls.load();
    delete ctx;
  }
  done = true;
  for (auto& t : pushers) t.join();
  EXPECT_GT(total, 0);
  EXPECT_EQ(0, KxNetTestOpenHandles());
}

TEST_F(StressTest, ParameterQueriesAgainstStop) {
  // A query delivering records on one thread while another stops the login:
  // the stop waits for the delivery, and later queries fail cleanly.
  for (int round = 0; round < 20; ++round) {
    Recorder r;
    KxHandle h = Login(r);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
      ChannelMask m{};
      m.Size = sizeof m;
      m.Mask[0] = 0xF;
      while (!stop) {
        auto item = [](const void*, void* user) { ++*static_cast<int*>(user); };
        int count = 0;
        ParamQueryRequest q{500, &m, 0, nullptr, 16, item, &count, 0};
        int result = KxNetQueryParam(h, &q);
        EXPECT_TRUE((result == 1 && count == 4) || (result == 0 && count == 0));
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    KxNetConnectionStop(&h);
    stop = true;
    reader.join();
  }
}

}  // namespace
