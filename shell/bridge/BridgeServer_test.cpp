// Corvane's end of the line against a web process played by a plain socket.
#include "shell/bridge/BridgeServer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "shell/webext/BridgeClient.h"

namespace {

struct Line {
  int fd = -1;
  explicit Line(const std::string& path) {
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ~Line() { ::close(fd); }
  void Send(const Json::Value& m) const {
    const std::string bytes = wire::Frame(m);
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  }
  // Everything there is to read now; false at the end of the line.
  bool Read(wire::Reader* reader) const {
    char buffer[65536];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) != 1) return true;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      reader->Add(buffer, static_cast<std::size_t>(n));
    }
  }
};

Json::Value Op(const char* op) {
  Json::Value m;
  m["op"] = op;
  return m;
}

Json::Value Hello(const std::string& token) {
  Json::Value m = Op("hello");
  m["token"] = token;
  return m;
}

// Runs the main loop until `done` holds; the bound only keeps a fault from hanging.
template <class F>
bool LoopUntil(F done) {
  const gint64 end = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

struct ServerTest : ::testing::Test {
  std::vector<Json::Value> heard;
  std::vector<BridgeServer::ConnectionId> from, closed;
  std::unique_ptr<BridgeServer> server;
  void Start(BridgeServer::Limits limits = BridgeServer::Limits{}) {
    server = std::make_unique<BridgeServer>(
        BridgeServer::Handler{[this](BridgeServer::ConnectionId id, const Json::Value& m) {
                                heard.push_back(m);
                                from.push_back(id);
                              },
                              [this](BridgeServer::ConnectionId id) { closed.push_back(id); }},
        limits);
    std::string error;
    ASSERT_TRUE(server->Listen(&error)) << error;
  }
};

TEST_F(ServerTest, EachTokenOpensOneLineAndOnlyWithHello) {
  Start();
  const std::string a = server->IssueToken(), b = server->IssueToken();
  EXPECT_NE(a, b);
  Line first(server->Path()), again(server->Path()), wrong(server->Path());
  first.Send(Hello(a));
  first.Send(Op("ping"));
  again.Send(Hello(a));  // used already
  again.Send(Op("ping"));
  wrong.Send(Op("ping"));  // no hello
  ASSERT_TRUE(LoopUntil([&] { return heard.size() == 1; }));
  wire::Reader r;
  ASSERT_TRUE(LoopUntil([&] { return !again.Read(&r); })) << "a used token is refused";
  ASSERT_TRUE(LoopUntil([&] { return !wrong.Read(&r); }));
  EXPECT_EQ(heard.size(), 1u);
  Line second(server->Path());
  second.Send(Hello(b));
  second.Send(Op("ping"));
  ASSERT_TRUE(LoopUntil([&] { return heard.size() == 2; })) << "a new token opens a new line";
  EXPECT_TRUE(closed.empty()) << "lines that never opened are no handler's business";
}

TEST_F(ServerTest, ALineThatSaysNoHelloIsClosedInTime) {
  BridgeServer::Limits limits;
  limits.helloMs = 50;
  limits.waitingHello = 2;
  Start(limits);
  Line a(server->Path()), b(server->Path()), c(server->Path());
  wire::Reader r;
  // The third waits beyond the limit and goes at once; the others when their time is up.
  for (const Line* line : {&c, &a, &b}) EXPECT_TRUE(LoopUntil([&] { return !line->Read(&r); }));
}

TEST_F(ServerTest, APageThatLeavesEventsUnreadLosesTheOldestWithACount) {
  BridgeServer::Limits limits;
  limits.backlog = 64 << 10;
  Start(limits);
  Line page(server->Path());
  page.Send(Hello(server->IssueToken()));
  page.Send(Op("ping"));
  ASSERT_TRUE(LoopUntil([&] { return heard.size() == 1; }));
  const BridgeServer::ConnectionId id = from[0];
  // Far more than the socket and the backlog hold, for two controls, with
  // an answer in the middle.
  constexpr int kEach = 3000;
  for (int i = 0; i < kEach; ++i) {
    for (double el : {1.0, 2.0}) {
      Json::Value e = Op("event");
      e["el"] = el;
      e["text"] = std::string(500, 'a') + std::to_string(i);
      server->SendEvent(id, el, e);
    }
    if (i == kEach / 2) {
      Json::Value answer = Op("answer");
      answer["text"] = "kept";
      server->Send(id, answer);
    }
  }
  // Now the page reads.
  wire::Reader r;
  std::map<double, int> events, lost, last;
  int answers = 0;
  bool ordered = true;
  ASSERT_TRUE(LoopUntil([&] {
    page.Read(&r);
    Json::Value m;
    while (r.Next(&m) == wire::Reader::Result::Message) {
      const double el = m["el"].asDouble();
      if (m["op"] == "answer") ++answers;
      if (m["op"] == "lost") lost[el] += m["count"].asInt();
      if (m["op"] != "event") continue;
      const int n = std::stoi(m["text"].asString().substr(500));
      ordered = ordered && n > last[el] - (events[el] == 0);
      last[el] = n;
      ++events[el];
    }
    return events[1] + lost[1] == kEach && events[2] + lost[2] == kEach;
  })) << events[1]
      << " + " << lost[1] << ", " << events[2] << " + " << lost[2];
  EXPECT_EQ(answers, 1) << "answers never give way";
  EXPECT_GT(lost[1], 0);
  EXPECT_GT(lost[2], 0);
  EXPECT_EQ(last[1], kEach - 1) << "the newest arrive";
  EXPECT_TRUE(ordered);
  EXPECT_TRUE(closed.empty()) << "the line stays";
}

// The web process's own end: a line Corvane ends as it ends (its window
// closed) is no break and prints no warning; one closed under the page is,
// and is made again.
TEST_F(ServerTest, OnlyALineClosedUnderThePageIsBroken) {
  const struct {
    const char* how;
    void (BridgeServer::*close)();
    int broken;
  } cases[] = {
      {"Corvane ends", &BridgeServer::EndAll, 0},
      {"the line breaks", &BridgeServer::CloseAll, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Start();
    int broken = 0;
    BridgeClient client(
        server->Path(), server->IssueToken(), [](const Json::Value&) {}, [&] { ++broken; });
    std::string error;
    ASSERT_TRUE(client.Connect(&error)) << error;
    heard.clear();
    client.Send(Op("ping"));
    ASSERT_TRUE(LoopUntil([&] { return heard.size() == 1; }));
    // An event on its way is no reason to break either.
    Json::Value e = Op("event");
    e["el"] = 1;
    server->SendEvent(from.back(), 1, e);
    (server.get()->*c.close)();
    ASSERT_TRUE(LoopUntil([&] { return !client.Connected(); }));
    EXPECT_EQ(broken, c.broken);
    server.reset();
  }
}

}  // namespace
