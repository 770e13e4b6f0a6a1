// Corvane's end of the private line to its web processes: a listening
// socket in a folder only this user may enter, and a secret token that only
// the web processes Corvane starts are given. A connection must send the
// token first and come from this user; anything else is closed unheard.
#pragma once
#include <glib.h>
#include <json/json.h>

#include <functional>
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
  explicit BridgeServer(Handler handler);
  ~BridgeServer();
  BridgeServer(const BridgeServer&) = delete;
  BridgeServer& operator=(const BridgeServer&) = delete;

  // False when the socket cannot be made.
  bool Listen(std::string* error);
  const std::string& Path() const { return m_path; }
  const std::string& Token() const { return m_token; }
  // Queues a message; a connection that lets more than wire::kMaxMessage
  // wait unread is closed.
  void Send(ConnectionId id, const Json::Value& message);
  void Close(ConnectionId id);
  // Closes every connection, telling the handler of each.
  void CloseAll();
  // While held, messages of a connection wait: a handler that runs a nested
  // main loop sees no other message of its connection meanwhile.
  bool Busy(ConnectionId id) const;

 private:
  struct Connection;
  static gboolean OnAccept(gint fd, GIOCondition, gpointer self);
  static gboolean OnConnection(gint fd, GIOCondition condition, gpointer data);
  void Process(ConnectionId id);
  void Flush(Connection& c);

  Handler m_handler;
  std::string m_folder, m_path, m_token;
  int m_listen = -1;
  guint m_acceptWatch = 0;
  ConnectionId m_nextId = 0;
  std::map<ConnectionId, std::unique_ptr<Connection>> m_connections;
};
