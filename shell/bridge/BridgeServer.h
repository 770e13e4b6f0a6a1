// Corvane's end of the private line to its web processes: a listening
// socket in a folder only this user may enter, and secret one-time tokens
// that only the web processes Corvane starts are given. A connection must
// come from this user and say hello with a token within a few seconds;
// anything else is closed unheard. No page can end a line: a page that
// leaves its events unread loses the oldest of them, with a count.
#pragma once
#include <glib.h>
#include <json/json.h>

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "shell/wire/Wire.h"

class BridgeServer {
 public:
  using ConnectionId = unsigned;
  struct Handler {
    std::function<void(ConnectionId, const Json::Value&)> message;  // an authenticated one
    std::function<void(ConnectionId)> closed;
  };
  struct Limits {
    // Unsent bytes a connection may hold before its oldest events go.
    std::size_t backlog = 16u << 20;
    unsigned helloMs = 5000;        // time to say hello
    std::size_t waitingHello = 16;  // connections waiting to say it, at most
    std::size_t tokens = 64;        // unused tokens kept, at most (the oldest go)
  };
  explicit BridgeServer(Handler handler);
  BridgeServer(Handler handler, Limits limits);
  ~BridgeServer();
  BridgeServer(const BridgeServer&) = delete;
  BridgeServer& operator=(const BridgeServer&) = delete;

  // False when the socket cannot be made.
  bool Listen(std::string* error);
  const std::string& Path() const { return m_path; }
  // A new token, good for one hello.
  std::string IssueToken();
  // Queues an answer or another message that must arrive.
  void Send(ConnectionId id, const Json::Value& message);
  // Queues an event of the control `el`: while the connection holds more
  // than the backlog unsent, its oldest events give way, each run of one
  // control's lost events to {"op":"lost","el":E,"count":N}.
  void SendEvent(ConnectionId id, double el, const Json::Value& event);
  void Close(ConnectionId id);
  // Closes every connection, telling the handler of each: to a web process
  // that is a broken line, which it makes again.
  void CloseAll();
  // Ends every connection for good, as Corvane ends: each web process is
  // told so ({"op":"bye"}) before its line closes, and takes the close for
  // no break. What waits unsent but the message on its way is dropped.
  void EndAll();
  // While held, messages of a connection wait: a handler that runs a nested
  // main loop sees no other message of its connection meanwhile.
  bool Busy(ConnectionId id) const;
  // Takes the socket and its folder away at once (the program is ending).
  void RemoveFolder();

 private:
  struct Connection;
  struct Out {
    std::string bytes;
    bool event = false;  // may give way
    double el = 0;
    std::uint64_t lost = 0;  // a notice of lost events: their count
  };
  static gboolean OnAccept(gint fd, GIOCondition, gpointer self);
  static gboolean OnConnection(gint fd, GIOCondition condition, gpointer data);
  static gboolean OnHelloTimeout(gpointer data);
  void Process(ConnectionId id);
  void Queue(ConnectionId id, Out out);
  void GiveWay(Connection& c);
  void Flush(Connection& c);
  bool TakeToken(const std::string& token);

  Handler m_handler;
  Limits m_limits;
  std::string m_folder, m_path;
  std::deque<std::string> m_tokens;
  int m_listen = -1;
  int m_folderLock = -1;  // held for the folder's life (LeftFolders.h)
  guint m_acceptWatch = 0;
  ConnectionId m_nextId = 0;
  std::map<ConnectionId, std::unique_ptr<Connection>> m_connections;
};
