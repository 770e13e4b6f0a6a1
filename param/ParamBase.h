// The interface every parameter page serves, the answers it gives and the
// channel selections it hands to the network library.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <string>

#include "param/PageCall.h"
#include "sdk/KxNet.h"

// The int answer of the write operations.
enum ParamResult {
  ParamResultFailed = 0,
  ParamResultDone = 1,
  ParamResultNoRight = 2,
};

// Why a read has no value; the web page receives the word as a JSON string.
enum class PageStatus : uint8_t {
  Value,    // the answer is the value
  Err,      // "err": the read failed, or the page does not serve it
  NoRight,  // "no_right": the device refused the user
  Suc,      // "suc": done, with nothing to show
};

// What a read answers: a JSON value, or a status word. Written to text only
// once, as part of the answer event; a value may come already written
// (Written), straight from the records, for an answer event only.
class PageAnswer {
 public:
  PageAnswer(PageStatus status) : m_status(status) {}
  PageAnswer(Json::Value value) : m_value(std::move(value)) {}
  PageAnswer(const char*) = delete;  // a word is a status, not a JSON string
  // A value as JsonWrite writes it, without the line feed.
  static PageAnswer Written(std::string text);

  PageStatus Status() const { return m_status; }
  bool Ok() const { return m_status == PageStatus::Value; }
  const Json::Value& Value() const& { return m_value; }
  Json::Value Value() && { return std::move(m_value); }
  // The "ParamData" of the answer event: the value, or the word; a written
  // value read back.
  Json::Value ParamData() &&;
  // The same written as JsonWrite writes it, without the line feed.
  std::string ParamDataText() &&;

 private:
  PageStatus m_status = PageStatus::Value;
  Json::Value m_value;
  bool m_written = false;
  std::string m_text;  // the written value
};

// The third argument of every factory-defaults query.
constexpr int DEFAULT_QUERY_ARG = 217;

// Fills `mask` for the one channel (0 to 255); other channels give an empty
// selection.
void SelectSingleChannel(int channel, ChannelMask* mask);
// Every bit of every word: the selection of a whole-page query.
void SelectAllChannels(ChannelMask* mask);
// The channel word of a one-channel record: a bit below 32, a number above.
uint32_t ChannelWord(int channel);

// One kind of device parameters, as the page reads and writes it. Every
// operation takes the call: the session the manager leased for the request
// and its login. An operation a page does not serve keeps the answer here
// (Err for reads, done for writes), so a write to a read-only page touches
// nothing. Reads and writes take the request's "Param" value; a null value
// means there is nothing to write.
class CParamBase {
 public:
  CParamBase() = default;
  virtual ~CParamBase();
  CParamBase(const CParamBase&) = delete;
  CParamBase& operator=(const CParamBase&) = delete;

  virtual PageAnswer QueryJson(const PageCall& call, const Json::Value& request);
  virtual PageAnswer Query(const PageCall& call, int bDefault);
  // Query of the current values for an answer event, which only writes the
  // value: a page may answer it Written. Query unless a page does so.
  virtual PageAnswer QueryForEvent(const PageCall& call);
  virtual PageAnswer GetJson(const PageCall& call);
  virtual PageAnswer QueryChannel(const PageCall& call, int channel);
  virtual PageAnswer QueryChannelEx(const PageCall& call, int subCommand);
  virtual PageAnswer Search(const PageCall& call);
  virtual int Set(const PageCall& call, const Json::Value& param);
  virtual int SetChannel(const PageCall& call, int channel, const Json::Value& param);
  // A password is text as the page typed it, not JSON.
  virtual int SetPassword(const PageCall& call, const std::string& text);
  // A JSON text is not its value: parse it first (a text would otherwise
  // become a JSON string silently).
  int Set(const PageCall&, const char*) = delete;
  int Set(const PageCall&, const std::string&) = delete;
  int SetChannel(const PageCall&, int, const char*) = delete;
  int SetChannel(const PageCall&, int, const std::string&) = delete;
  PageAnswer QueryJson(const PageCall&, const char*) = delete;
  PageAnswer QueryJson(const PageCall&, const std::string&) = delete;
};
