/*
 * Runs a Unix-socket server on the GLib main loop, through which pages that hold a one-time token
 * exchange framed JSON messages with the program's handler. Listen opens the socket and OnAccept
 * wraps a client in a Connection; its bytes go from OnConnection through its reader to Process,
 * and on to the handler once a hello has brought a token from IssueToken. Outgoing messages pass
 * through Queue to Flush, which sends what the socket takes and keeps the rest. Connections are
 * looked up by id, since a handler call may close one.
 */
#include "shell/bridge/BridgeServer.h"

#include "shell/bridge/LeftFolders.h"

#include <glib-unix.h>
#include <glib/gstdio.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

struct BridgeServer::Connection {
  BridgeServer* server = nullptr;
  ConnectionId id = 0;
  int fd = -1;
  guint watch = 0;
  guint helloTimer = 0;
  bool authenticated = false;
  // Set while Process works on this connection, so that a nested call does not take messages from
  // the same reader.
  bool processing = false;
  bool watchingOut = false;
  wire::Reader reader;
  std::list<Out> out;
  std::size_t sent = 0;     // bytes of the first one already sent
  std::size_t pending = 0;  // bytes not sent yet
};

namespace {

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;  // no early exit: the time tells nothing of the token
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string LostNotice(double el, std::uint64_t count) {
  Json::Value m;
  m["op"] = "lost";
  m["el"] = el;
  m["count"] = Json::UInt64(count);
  return wire::Frame(m);
}

// Gives 32 random bytes as 64 hex digits (0xa7 becomes "a7"), or an empty string when getrandom
// fails for a reason other than an interruption.
std::string NewToken() {
  unsigned char bytes[32];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
    else if (errno != EINTR) return std::string();
  }
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

}  // namespace

BridgeServer::BridgeServer(Handler handler) : BridgeServer(std::move(handler), Limits{}) {}
BridgeServer::BridgeServer(Handler handler, Limits limits) : m_handler(std::move(handler)), m_limits(limits) {}

void BridgeServer::CloseAll() {
  while (!m_connections.empty()) Close(m_connections.begin()->first);
}

// Sends a bye to the authenticated connections, then closes all of them. The sockets do not block,
// so whatever Flush cannot hand over at once is lost in CloseAll.
void BridgeServer::EndAll() {
  Json::Value bye;
  bye["op"] = "bye";
  for (auto& [id, c] : m_connections) {
    if (!c->authenticated) continue;
    // No page is left to read the rest: the bye goes next, right after
    // the message on its way, which must arrive whole.
    auto unsent = c->out.begin();
    if (c->sent > 0 && unsent != c->out.end()) ++unsent;
    // Bytes leaving the queue must leave `pending` too, which equals the queue's total less
    // `sent`.
    for (auto it = unsent; it != c->out.end(); ++it) c->pending -= it->bytes.size();
    c->out.erase(unsent, c->out.end());
    Out out{wire::Frame(bye)};
    c->pending += out.bytes.size();
    c->out.push_back(std::move(out));
    Flush(*c);
  }
  CloseAll();
}

BridgeServer::~BridgeServer() {
  EndAll();
  if (m_acceptWatch) g_source_remove(m_acceptWatch);
  if (m_listen >= 0) ::close(m_listen);
  RemoveFolder();
}

// Also works when Listen stopped halfway or never ran, as each step checks its own member. The
// socket goes first because rmdir needs an empty folder; the lock goes last, so that it is held
// until the folder has been removed.
void BridgeServer::RemoveFolder() {
  if (!m_path.empty()) g_unlink(m_path.c_str());
  if (!m_folder.empty()) g_rmdir(m_folder.c_str());
  if (m_folderLock >= 0) ::close(m_folderLock);
  m_folderLock = -1;
  m_path.clear();
  m_folder.clear();
}

std::string BridgeServer::IssueToken() {
  std::string token = NewToken();
  if (token.empty()) return token;
  // A token waits here until it is used or newer ones push it out: with a limit of 2, the third
  // drops the first.
  m_tokens.push_back(token);
  while (m_tokens.size() > m_limits.tokens) m_tokens.pop_front();
  return token;
}

// Takes the matching token off the list, so that it admits one connection and no more.
bool BridgeServer::TakeToken(const std::string& token) {
  bool found = false;
  // Each compared whole: the time tells nothing of which matched.
  for (auto it = m_tokens.begin(); it != m_tokens.end();) {
    if (!found && SameText(*it, token)) {
      found = true;
      it = m_tokens.erase(it);
    } else {
      ++it;
    }
  }
  return found;
}

bool BridgeServer::Listen(std::string* error) {
  // A Corvane killed outright could not take its folder away: it goes now.
  const std::string runtime = g_get_user_runtime_dir(), tmp = g_get_tmp_dir();
  RemoveLeftSocketFolders(runtime);
  if (tmp != runtime) RemoveLeftSocketFolders(tmp);
  // mkdtemp makes the folder 0700: no other user can reach the socket in it.
  std::string folder = runtime + "/" + kSocketFolderPattern;
  if (!g_mkdtemp(folder.data())) folder = tmp + "/" + kSocketFolderPattern;
  if (!g_mkdtemp(folder.data()) && access(folder.c_str(), F_OK) != 0) {
    *error = std::string("no private folder: ") + std::strerror(errno);
    return false;
  }
  // Stored before the steps that can still fail, so that the destructor removes the folder after a
  // failed start too.
  m_folder = folder;
  // Held while this program lives, so that no other start takes the folder
  // for one left behind.
  m_folderLock = LockSocketFolder(folder);
  m_path = folder + "/" + kSocketName;
  sockaddr_un addr{};
  // Equal length is refused as well, because the copy below includes the closing NUL.
  if (m_path.size() >= sizeof addr.sun_path) {
    *error = "the socket path is too long";
    return false;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
  m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(m_listen, 8) != 0) {
    *error = std::string("cannot listen: ") + std::strerror(errno);
    return false;
  }
  m_acceptWatch = g_unix_fd_add(m_listen, G_IO_IN, OnAccept, this);
  return true;
}

gboolean BridgeServer::OnAccept(gint fd, GIOCondition, gpointer self) {
  auto* server = static_cast<BridgeServer*>(self);
  int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (client < 0) return G_SOURCE_CONTINUE;
  ucred peer{};
  socklen_t len = sizeof peer;
  // The kernel reports the peer's user, not the client itself; a process of another user is turned
  // away before any of its bytes are read.
  if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
    ::close(client);
    return G_SOURCE_CONTINUE;
  }
  // Held connections that never say hello would take every descriptor.
  std::size_t waiting = 0;
  for (const auto& [id, c] : server->m_connections) waiting += !c->authenticated;
  if (waiting >= server->m_limits.waitingHello) {
    ::close(client);
    return G_SOURCE_CONTINUE;
  }
  auto c = std::make_unique<Connection>();
  c->server = server;
  c->id = ++server->m_nextId;
  c->fd = client;
  c->watch = g_unix_fd_add(client, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnConnection, c.get());
  c->helloTimer = g_timeout_add(server->m_limits.helloMs, OnHelloTimeout, c.get());
  // The move hands over ownership but leaves the object where it is, so the pointer given to the
  // two sources stays valid.
  server->m_connections[c->id] = std::move(c);
  return G_SOURCE_CONTINUE;
}

gboolean BridgeServer::OnHelloTimeout(gpointer data) {
  auto* c = static_cast<Connection*>(data);
  c->helloTimer = 0;  // this source ends with the return
  if (!c->authenticated) c->server->Close(c->id);
  return G_SOURCE_REMOVE;
}

gboolean BridgeServer::OnConnection(gint fd, GIOCondition condition, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  BridgeServer* server = c->server;
  const ConnectionId id = c->id;
  if (condition & G_IO_OUT) server->Flush(*c);
  if (!(condition & (G_IO_IN | G_IO_HUP | G_IO_ERR))) return G_SOURCE_CONTINUE;
  char buffer[65536];
  // A hang-up also leads here: bytes that arrived before it are still read, and only after them
  // does recv return 0.
  ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return G_SOURCE_CONTINUE;
  if (n <= 0) {
    c->watch = 0;  // this source ends with the return
    server->Close(id);
    return G_SOURCE_REMOVE;
  }
  c->reader.Add(buffer, static_cast<std::size_t>(n));
  server->Process(id);
  // The connection may be gone now, and with it this source.
  auto it = server->m_connections.find(id);
  return it != server->m_connections.end() && it->second.get() == c ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// Handles every complete message in the reader. If a handler runs the main loop and more bytes
// arrive, the nested call returns at once; the bytes wait in the reader and the outer loop takes
// them, so messages stay in order.
void BridgeServer::Process(ConnectionId id) {
  auto it = m_connections.find(id);
  if (it == m_connections.end() || it->second->processing) return;
  Connection* c = it->second.get();
  c->processing = true;
  for (;;) {
    Json::Value m;
    const wire::Reader::Result r = c->reader.Next(&m);
    if (r == wire::Reader::Result::NeedMore) break;
    bool ok = r == wire::Reader::Result::Message;
    if (ok && !c->authenticated) {
      // The first message must be a hello, and it is not passed to the handler. TakeToken comes
      // last in the condition, so a message of the wrong form uses up no token.
      ok = m["op"] == "hello" && m["token"].isString() && TakeToken(m["token"].asString());
      c->authenticated = ok;
      if (ok && c->helloTimer) g_source_remove(std::exchange(c->helloTimer, 0));
    } else if (ok) {
      m_handler.message(id, m);
    }
    // The handler may have closed it.
    it = m_connections.find(id);
    if (it == m_connections.end() || it->second.get() != c) return;
    if (!ok) {
      Close(id);
      return;
    }
  }
  c->processing = false;
}

bool BridgeServer::Busy(ConnectionId id) const {
  auto it = m_connections.find(id);
  return it != m_connections.end() && it->second->processing;
}

void BridgeServer::Send(ConnectionId id, const Json::Value& message) { Queue(id, Out{wire::Frame(message)}); }

void BridgeServer::SendEvent(ConnectionId id, double el, const Json::Value& event) {
  Queue(id, Out{wire::Frame(event), true, el});
}

// Does nothing for an id that is already closed, so callers need not check first.
void BridgeServer::Queue(ConnectionId id, Out out) {
  auto it = m_connections.find(id);
  if (it == m_connections.end()) return;
  Connection& c = *it->second;
  if (out.bytes.size() - 4 > wire::kMaxMessage) {
    // The other side would refuse it and close the line.
    g_warning("corvane: a message of %zu bytes is too large for a page; it was dropped", out.bytes.size());
    return;
  }
  c.pending += out.bytes.size();
  c.out.push_back(std::move(out));
  Flush(c);
  // Checked after Flush, so that only what the socket did not take counts against the backlog.
  if (c.pending > m_limits.backlog) GiveWay(c);
}

// Drops the oldest events and leaves one notice for each `el` met in this pass. If events with
// `el` 1, 2 and 1 go, the queue keeps a notice with count 2 for 1 and one with count 1 for 2, each
// at the place of its first loss. Messages that are not events are never dropped, so `pending` may
// stay above the half.
void BridgeServer::GiveWay(Connection& c) {
  // Down to half, so that a page that reads slowly is not trimmed at every event.
  std::map<double, std::list<Out>::iterator> notices;
  std::uint64_t dropped = 0;
  auto it = c.out.begin();
  if (c.sent > 0 && it != c.out.end()) ++it;  // the one on its way stays whole
  while (c.pending > m_limits.backlog / 2 && it != c.out.end()) {
    if (!it->event) {
      ++it;
      continue;
    }
    ++dropped;
    c.pending -= it->bytes.size();
    auto notice = notices.find(it->el);
    if (notice == notices.end()) {
      // The control's first lost event makes way for the notice, in its place.
      it->event = false;
      it->lost = 1;
      it->bytes = LostNotice(it->el, 1);
      c.pending += it->bytes.size();
      notices[it->el] = it;
      ++it;
      continue;
    }
    Out& n = *notice->second;
    c.pending -= n.bytes.size();
    n.bytes = LostNotice(n.el, ++n.lost);
    c.pending += n.bytes.size();
    // Erasing from a std::list leaves the iterators held in `notices` valid.
    it = c.out.erase(it);
  }
  if (dropped)
    g_warning("corvane: a page leaves its events unread; %" G_GUINT64_FORMAT " of the oldest were dropped", dropped);
}

// Sends from the front of the queue until it is empty or the socket takes no more. `sent` marks
// the place in the front message: if 60 of 100 bytes went out, the next call goes on at byte 60.
void BridgeServer::Flush(Connection& c) {
  while (!c.out.empty()) {
    const std::string& bytes = c.out.front().bytes;
    ssize_t n = ::send(c.fd, bytes.data() + c.sent, bytes.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // A full socket and a broken one both end the loop with the message still queued; a broken one
    // then reaches OnConnection as a hang-up or an error.
    if (n <= 0) break;
    c.sent += static_cast<std::size_t>(n);
    c.pending -= static_cast<std::size_t>(n);
    if (c.sent == bytes.size()) {
      c.out.pop_front();
      c.sent = 0;
    }
  }
  // Watch for room only while something waits.
  const bool wantOut = !c.out.empty();
  if (wantOut == c.watchingOut) return;
  c.watchingOut = wantOut;
  if (c.watch) g_source_remove(c.watch);
  c.watch = g_unix_fd_add(c.fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR | (wantOut ? G_IO_OUT : 0)),
                          OnConnection, &c);
}

// The connection leaves the map before the handler hears of it, so a Send or Close for the same id
// from within `closed` finds nothing and returns. One that never authenticated ends without a
// call, as the handler was never given a message from it.
void BridgeServer::Close(ConnectionId id) {
  auto it = m_connections.find(id);
  if (it == m_connections.end()) return;
  std::unique_ptr<Connection> c = std::move(it->second);
  m_connections.erase(it);
  if (c->watch) g_source_remove(c->watch);
  if (c->helloTimer) g_source_remove(c->helloTimer);
  ::close(c->fd);
  if (c->authenticated) m_handler.closed(id);
}
