#include "shell/webext/BridgeClient.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <utility>

namespace {
// A call is answered from Corvane's main loop at once; this only keeps a
// hung Corvane from freezing the page for good.
constexpr int kCallGuardMs = 60000;

// Whether the process is gone or on its way out. A process that ends is
// marked exiting before it closes any descriptor, so once its end broke
// the line this holds; its listening socket may still be open a moment.
bool ProcessEnded(pid_t pid) {
  if (pid <= 0) return false;  // not known here
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;  // reaped
  char text[1024];
  const ssize_t n = ::read(fd, text, sizeof text);
  ::close(fd);
  const std::string line(text, n > 0 ? std::size_t(n) : 0);
  // "pid (name) state ppid pgrp session tty tpgid flags ...": the name
  // may hold anything, so the fields are counted from its last ')'.
  const std::size_t end = line.rfind(')');
  if (end == std::string::npos) return false;
  std::istringstream fields(line.substr(end + 1));
  char state = 0;
  long skipped = 0;
  unsigned long flags = 0;
  fields >> state >> skipped >> skipped >> skipped >> skipped >> skipped >> flags;
  constexpr unsigned long kExiting = 0x4;  // the kernel's PF_EXITING
  return state == 'Z' || state == 'X' || (fields && (flags & kExiting));
}

// Whether a program listens at the line's path. Corvane's listening socket
// closes with its process however it ends, while the path stays behind
// after a crash; a connection made here is closed at once, and Corvane
// drops one that says no hello.
bool Listening(const std::string& path) {
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return true;  // cannot tell: as before, try again
  const int r = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  const int error = errno;
  ::close(fd);
  return r == 0 || (error != ECONNREFUSED && error != ENOENT);
}
}  // namespace

BridgeClient::BridgeClient(std::string socketPath, std::string token, EventHandler onEvent,
                           std::function<void()> onBroken)
    : m_path(std::move(socketPath)),
      m_token(std::move(token)),
      m_onEvent(std::move(onEvent)),
      m_onBroken(std::move(onBroken)) {}

BridgeClient::~BridgeClient() { Close(); }

void BridgeClient::Close() {
  if (m_watch) g_source_remove(m_watch);
  if (m_idle) g_source_remove(m_idle);
  m_watch = m_idle = 0;
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void BridgeClient::Break() {
  const bool was = m_fd >= 0;
  Close();
  if (!was || m_bye) return;
  m_gone = ProcessEnded(m_peer) || !Listening(m_path);
  if (m_onBroken) m_onBroken();
}

wire::Reader::Result BridgeClient::Next(Json::Value* m) {
  wire::Reader::Result r;
  while ((r = m_reader.Next(m)) == wire::Reader::Result::Message && (*m)["op"] == "bye") m_bye = true;
  return r;
}

void BridgeClient::SetLine(std::string socketPath, std::string token) {
  m_path = std::move(socketPath);
  m_token = std::move(token);
}

bool BridgeClient::Connect(std::string* error) {
  if (m_fd >= 0) return true;
  if (m_gone) {
    *error = "KxVideo: Corvane has ended";
    return false;
  }
  m_bye = false;
  if (m_token.empty()) {
    *error = "KxVideo: the line to Corvane broke; it is being made again";
    return false;
  }
  sockaddr_un addr{};
  if (m_path.empty() || m_path.size() >= sizeof addr.sun_path) {
    *error = "KxVideo: Corvane gave this page no line to its controls";
    return false;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
  m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    *error = std::string("KxVideo: cannot reach Corvane: ") + std::strerror(errno);
    Close();
    return false;
  }
  Json::Value hello;
  hello["op"] = "hello";
  hello["token"] = m_token;
  m_token.assign(m_token.size(), '\0');
  m_token.clear();  // used up
  if (!Send(hello)) {
    *error = "KxVideo: Corvane closed the line";
    return false;
  }
  ucred peer{};
  socklen_t size = sizeof peer;
  m_peer = ::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 ? peer.pid : 0;
  m_watch = g_unix_fd_add(m_fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnReadable, this);
  return true;
}

bool BridgeClient::Send(const Json::Value& message) { return SendBytes(wire::Frame(message)); }

bool BridgeClient::SendBytes(const std::string& bytes) {
  if (m_fd < 0) return false;
  if (bytes.size() - 4 > wire::kMaxMessage) return false;  // Corvane would close the line for it
  for (std::size_t at = 0; at < bytes.size();) {
    ssize_t n = ::send(m_fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Break();
      return false;
    }
    at += static_cast<std::size_t>(n);
  }
  return true;
}

bool BridgeClient::ReadSome(bool wait, int timeoutMs) {
  if (m_fd < 0) return false;
  if (wait) {
    pollfd p{m_fd, POLLIN, 0};
    int r;
    do r = ::poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    if (r == 0) return true;  // nothing yet
  }
  char buffer[65536];
  ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  if (n <= 0) {
    Break();
    return false;
  }
  m_reader.Add(buffer, static_cast<std::size_t>(n));
  return true;
}

bool BridgeClient::Call(const Json::Value& call, Json::Value* answer, std::string* error) {
  const std::string bytes = wire::Frame(call);
  const std::size_t size = bytes.size() - 4;
  if (size > wire::kMaxMessage) {
    *error = "KxVideo: the text is too large for the control (" + std::to_string(size) + " bytes with its framing; " +
             std::to_string(wire::kMaxMessage >> 20) + " MB at most)";
    return false;
  }
  if (!SendBytes(bytes)) {
    *error = "KxVideo: the line to Corvane is closed";
    return false;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallGuardMs);
  for (;;) {
    Json::Value m;
    wire::Reader::Result r;
    while ((r = Next(&m)) == wire::Reader::Result::Message) {
      if (m["op"] == "answer") {
        *answer = m;
        // Events read with the answer are queued now: their bytes are off
        // the socket, so no readable line would ever bring them out of the
        // reader (a login's event that came with its answer stayed there).
        Json::Value later;
        while (Next(&later) == wire::Reader::Result::Message) m_events.push_back(std::move(later));
        if (!m_events.empty() && !m_idle) m_idle = g_idle_add(OnIdle, this);
        return true;
      }
      m_events.push_back(std::move(m));
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (r == wire::Reader::Result::Bad || left <= 0 || !ReadSome(true, static_cast<int>(left))) {
      *error = left <= 0 ? "KxVideo: the control did not answer"
               : Ended() ? "KxVideo: Corvane has ended"
                         : "KxVideo: the line to Corvane broke";
      if (left <= 0 || r == wire::Reader::Result::Bad) Break();
      return false;
    }
  }
}

gboolean BridgeClient::OnReadable(gint, GIOCondition, gpointer self) {
  auto* client = static_cast<BridgeClient*>(self);
  // Close, wherever it runs from now, must not remove this running source.
  const guint watch = std::exchange(client->m_watch, 0);
  const bool open = client->ReadSome(false, 0);
  Json::Value m;
  wire::Reader::Result r;
  while ((r = client->Next(&m)) == wire::Reader::Result::Message) client->m_events.push_back(std::move(m));
  client->DeliverQueued();
  if (r == wire::Reader::Result::Bad) client->Break();
  if (!open || client->m_fd < 0) return G_SOURCE_REMOVE;
  client->m_watch = watch;
  return G_SOURCE_CONTINUE;
}

gboolean BridgeClient::OnIdle(gpointer self) {
  auto* client = static_cast<BridgeClient*>(self);
  client->m_idle = 0;
  client->DeliverQueued();
  return G_SOURCE_REMOVE;
}

void BridgeClient::DeliverQueued() {
  // A handler that calls the control may read more events: they queue
  // behind the ones being delivered, never before.
  if (m_delivering) return;
  m_delivering = true;
  while (!m_events.empty()) {
    Json::Value e = std::move(m_events.front());
    m_events.pop_front();
    if (e["op"] != "answer") m_onEvent(e);
  }
  m_delivering = false;
}
