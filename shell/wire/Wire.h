// The private line between Corvane and its web process: one stream socket,
// each message a JSON object written as a 4-byte little-endian length and
// that many bytes of text.
//
// From the web process:
//   {"op":"hello","token":T}                  first; anything else closes the line
//   {"op":"document","page":P,"doc":D,"url":U}  the page now shows document D
//                                             (new, or shown again from the
//                                             back-forward cache) at address U
//   {"op":"create","page":P,"doc":D,"el":E,"rect":[x,y,w,h],"visible":b}
//                                             answered: no error when made
//   {"op":"rect","el":E,"rect":[x,y,w,h],"visible":b}
//   {"op":"remove","el":E}
//   {"op":"call","el":E,"text":T}             answered by {"op":"answer",...}
// From Corvane:
//   {"op":"answer","text":T}                  T null for a null answer
//   {"op":"answer","error":"..."}             the call or creation failed
//   {"op":"event","el":E,"name":N,"text":T}
//   {"op":"lost","el":E,"count":N}            N events of E were dropped here:
//                                             the page left them unread
//   {"op":"bye"}                              last: Corvane ends, and the line's
//                                             close that follows is no break
#pragma once
#include <json/json.h>

#include <cstddef>
#include <string>

namespace wire {

// Larger messages are refused: a page cannot make either side hold more.
constexpr std::size_t kMaxMessage = 64u << 20;

// The framed bytes of one message.
std::string Frame(const Json::Value& message);

// Collects bytes as they arrive and hands out whole messages.
class Reader {
 public:
  void Add(const char* data, std::size_t size) { m_buffer.append(data, size); }
  enum class Result { Message, NeedMore, Bad };
  // Bad: a message that is too large or not a JSON object; the line should
  // be closed.
  Result Next(Json::Value* message);

 private:
  std::string m_buffer;
  std::size_t m_start = 0;
};

}  // namespace wire
