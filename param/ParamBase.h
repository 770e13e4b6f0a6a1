// The interface every parameter page serves, the results it answers and the
// channel selections it hands to the network library.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <string>

#include "sdk/KxNet.h"

class CDeviceSession;

// The int answer of the write operations.
enum ParamResult {
  ParamResultFailed = 0,
  ParamResultDone = 1,
  ParamResultNoRight = 2,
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

// One kind of device parameters, as the page reads and writes it. The
// manager sets m_pDevice before every call; an operation a page does not
// serve keeps the answer here ("err" for reads, done for writes), so a write
// to a read-only page touches nothing.
class CParamBase {
 public:
  CParamBase() = default;
  virtual ~CParamBase();
  CParamBase(const CParamBase&) = delete;
  CParamBase& operator=(const CParamBase&) = delete;

  virtual std::string QueryJson(std::string request);
  virtual std::string Query(int bDefault);
  virtual std::string GetJson();
  virtual std::string QueryChannel(int channel);
  virtual std::string QueryChannelEx(int subCommand);
  virtual std::string Search();
  virtual int Set(std::string json);
  virtual int SetChannel(int channel, std::string json);
  virtual int SetPassword(std::string text);

  CDeviceSession* m_pDevice = nullptr;
  Json::Value m_Json;

  // When `answer` is the text this page last wrote through Answer(), moves
  // its JSON value into `out` (the manager then need not parse it again).
  bool TakeAnswerValue(const std::string& answer, Json::Value& out);

 protected:
  // Writes `value` as an operation's answer text and keeps the value.
  std::string Answer(Json::Value value);

  // What a page reads of its current device, at the moment it needs it.
  KxHandle Login() const;
  int DeviceKind() const;
  // Fields of the device information block (0 without a device).
  uint8_t DeviceInfoU8(size_t offset) const;
  uint32_t DeviceInfoU32(size_t offset) const;

 private:
  Json::Value m_AnswerValue;
  std::string m_AnswerText;
};
