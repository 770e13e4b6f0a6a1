// The web process's end of the line to Corvane (shell/wire/Wire.h). Calls
// wait for their answer; events that arrive meanwhile, and all others, are
// handed to the page from the main loop in the order they came.
#pragma once
#include <glib.h>
#include <json/json.h>

#include <deque>
#include <functional>
#include <string>

#include "shell/wire/Wire.h"

class BridgeClient {
 public:
  using EventHandler = std::function<void(const Json::Value& event)>;
  BridgeClient(std::string socketPath, std::string token, EventHandler onEvent);
  ~BridgeClient();

  // Connects on first use; false (with the reason) when Corvane cannot be reached.
  bool Connect(std::string* error);
  bool Send(const Json::Value& message);
  // Sends a call and waits for its answer; false with the reason when the
  // line broke or no answer came in time.
  bool Call(const Json::Value& call, Json::Value* answer, std::string* error);
  bool Connected() const { return m_fd >= 0; }

 private:
  static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);
  static gboolean OnIdle(gpointer self);
  // Reads what is there without waiting; false when the line is gone.
  bool ReadSome(bool wait, int timeoutMs);
  void Close();
  void DeliverQueued();

  std::string m_path, m_token;
  EventHandler m_onEvent;
  int m_fd = -1;
  guint m_watch = 0, m_idle = 0;
  wire::Reader m_reader;
  std::deque<Json::Value> m_events;
  bool m_delivering = false;
};
