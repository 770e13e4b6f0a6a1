// The web process's end of the line to Corvane (shell/wire/Wire.h). Calls
// wait for their answer; events that arrive meanwhile, and all others, are
// handed to the page from the main loop in the order they came.
#pragma once
#include <glib.h>
#include <json/json.h>
#include <sys/types.h>

#include <deque>
#include <functional>
#include <string>

#include "shell/wire/Wire.h"

class BridgeClient {
 public:
  // Every message from Corvane but the answers: events and notices.
  using EventHandler = std::function<void(const Json::Value& event)>;
  // `onBroken` runs when the line breaks (Corvane closed it, or it went
  // bad); a new token lets it connect again, unless Ended() says Corvane
  // is gone. A line Corvane ends as it ends itself (it says "bye" first)
  // does not break: no onBroken.
  BridgeClient(std::string socketPath, std::string token, EventHandler onEvent,
               std::function<void()> onBroken = nullptr);
  ~BridgeClient();

  // Connects with the token it holds, which is good for one hello; false
  // (with the reason) when Corvane cannot be reached or no token is left.
  bool Connect(std::string* error);
  // The line and token for the next Connect.
  void SetLine(std::string socketPath, std::string token);
  bool Send(const Json::Value& message);
  // Sends a call and waits for its answer; false with the reason when the
  // line broke or no answer came in time. A call too large for the line is
  // refused alone: the line stays.
  bool Call(const Json::Value& call, Json::Value* answer, std::string* error);
  bool Connected() const { return m_fd >= 0; }
  // Corvane has ended: it said "bye", or, once the line broke, its process
  // is ending or gone, or nothing listens at its path any more (a crash
  // ends it without a word).
  bool Ended() const { return m_bye || m_gone; }

 private:
  static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);
  static gboolean OnIdle(gpointer self);
  // Reads what is there without waiting; false when the line is gone.
  bool ReadSome(bool wait, int timeoutMs);
  bool SendBytes(const std::string& framed);
  void Close();
  void Break();  // closes and tells, unless Corvane said bye
  void DeliverQueued();
  // The reader's next message; a "bye" is taken here, never handed on.
  wire::Reader::Result Next(Json::Value* m);

  std::string m_path, m_token;
  EventHandler m_onEvent;
  std::function<void()> m_onBroken;
  int m_fd = -1;
  pid_t m_peer = 0;  // Corvane's process, as the line tells it; 0: not known
  guint m_watch = 0, m_idle = 0;
  wire::Reader m_reader;
  std::deque<Json::Value> m_events;
  bool m_delivering = false;
  bool m_bye = false;   // Corvane ends: the line's close is no break
  bool m_gone = false;  // the line broke and Corvane is gone
};
