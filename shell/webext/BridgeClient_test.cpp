// The web process's line to Corvane against a fake Corvane on a socket.
#include "shell/webext/BridgeClient.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string ReadSome(int fd) {
  char buffer[4096];
  const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

Json::Value Event(const char* text) {
  Json::Value e;
  e["op"] = "event";
  e["el"] = 1;
  e["name"] = "SendMsgToWeb";
  e["text"] = text;
  return e;
}

struct FakeCorvane {
  std::string folder, path;
  int listener = -1, line = -1;
  FakeCorvane() {
    char name[] = "/tmp/bridge-client-XXXXXX";
    folder = ::mkdtemp(name);
    path = folder + "/line";
    listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 1);
  }
  ~FakeCorvane() {
    if (line >= 0) ::close(line);
    ::close(listener);
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
  }
  void Accept() { line = ::accept(listener, nullptr, nullptr); }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(::send(line, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  }
};

}  // namespace

// Events that come in the same read as a call's answer reach the page from
// the main loop, though no more bytes ever arrive on the line.
TEST(BridgeClient, EventsReadWithAnAnswerAreDeliveredInOrder) {
  FakeCorvane corvane;
  std::vector<std::string> delivered;
  BridgeClient client(corvane.path, "token", [&](const Json::Value& e) { delivered.push_back(e["text"].asString()); });
  std::string error;
  ASSERT_TRUE(client.Connect(&error)) << error;
  corvane.Accept();
  ASSERT_FALSE(ReadSome(corvane.line).empty());  // the hello

  // Corvane answered and then fired two events before the page read any of
  // it: all three arrive in one read.
  Json::Value answer;
  answer["op"] = "answer";
  answer["text"] = "{\"Code\":1}";
  corvane.Send(wire::Frame(Event("before")) + wire::Frame(answer) + wire::Frame(Event("login")) +
               wire::Frame(Event("next")));
  Json::Value call, got;
  call["op"] = "call";
  ASSERT_TRUE(client.Call(call, &got, &error)) << error;
  EXPECT_EQ(got["text"].asString(), "{\"Code\":1}");
  EXPECT_TRUE(delivered.empty()) << "events wait for the main loop";

  for (int i = 0; i < 10 && delivered.size() < 3; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(delivered, (std::vector<std::string>{"before", "login", "next"}));
}

// A line that breaks says whether Corvane is still there: while something
// listens at the line's path, the line may be made again; once nothing does
// (a crash ends Corvane and leaves its socket's file), Corvane has ended.
TEST(BridgeClient, ABrokenLineSaysWhetherCorvaneHasEnded) {
  for (const bool crashed : {false, true}) {
    FakeCorvane corvane;
    int broken = 0;
    BridgeClient client(
        corvane.path, "token", [](const Json::Value&) {}, [&] { ++broken; });
    std::string error;
    ASSERT_TRUE(client.Connect(&error)) << error;
    corvane.Accept();
    ASSERT_FALSE(ReadSome(corvane.line).empty());  // the hello
    // Corvane stops answering; a crash closes its listening socket too.
    ::shutdown(corvane.line, SHUT_WR);
    if (crashed) ::close(std::exchange(corvane.listener, -1));
    Json::Value call, answer;
    call["op"] = "call";
    EXPECT_FALSE(client.Call(call, &answer, &error)) << crashed;
    EXPECT_EQ(error, crashed ? "KxVideo: Corvane has ended" : "KxVideo: the line to Corvane broke");
    EXPECT_EQ(broken, 1) << crashed;
    EXPECT_EQ(client.Ended(), crashed);
    if (crashed) {
      client.SetLine(corvane.path, "another");
      EXPECT_FALSE(client.Connect(&error));
      EXPECT_EQ(error, "KxVideo: Corvane has ended");
    }
  }
}

// Corvane's process ends while its listening socket is still open (a dying
// process closes its descriptors one by one): the line's far end is known
// to have ended all the same, whether or not it has been reaped yet.
TEST(BridgeClient, ALineBrokenByCorvanesEndSaysSoWhileItsSocketLingers) {
  for (const bool reaped : {false, true}) {
    FakeCorvane corvane;  // its listening socket outlives the child: the lingering one
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child is Corvane: it listens (so the line names it), takes the
      // page's hello, and ends.
      ::listen(corvane.listener, 4);
      if (::write(ready[1], "l", 1) != 1) ::_exit(1);
      const int line = ::accept(corvane.listener, nullptr, nullptr);
      char hello[256];
      ::_exit(::recv(line, hello, sizeof hello, 0) > 0 ? 0 : 1);
    }
    char mark;
    ASSERT_EQ(::read(ready[0], &mark, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    int broken = 0;
    BridgeClient client(
        corvane.path, "token", [](const Json::Value&) {}, [&] { ++broken; });
    std::string error;
    ASSERT_TRUE(client.Connect(&error)) << error;
    if (reaped) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    // Bounds a failure only: the break wakes the loop.
    bool late = false;
    const guint guard = g_timeout_add_seconds(
        60,
        [](gpointer flag) {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &late);
    while (!broken && !late) g_main_context_iteration(nullptr, TRUE);
    if (!late) g_source_remove(guard);
    EXPECT_EQ(broken, 1) << reaped;
    EXPECT_TRUE(client.Ended()) << reaped;
    if (!reaped) ::waitpid(child, nullptr, 0);
  }
}
