// The interface every parameter page serves, the answers it gives and the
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

// Why a read has no value; the web page receives the word as a JSON string.
enum class PageStatus : uint8_t {
  Value,    // the answer is the value
  Err,      // "err": the read failed, or the page does not serve it
  NoRight,  // "no_right": the device refused the user
  Suc,      // "suc": done, with nothing to show
};

// What a read answers: a JSON value, or a status word. Written to text only
// once, as part of the answer event.
class PageAnswer {
 public:
  PageAnswer(PageStatus status) : m_status(status) {}
  PageAnswer(Json::Value value) : m_value(std::move(value)) {}
  PageAnswer(const char*) = delete;  // a word is a status, not a JSON string

  PageStatus Status() const { return m_status; }
  bool Ok() const { return m_status == PageStatus::Value; }
  const Json::Value& Value() const& { return m_value; }
  Json::Value Value() && { return std::move(m_value); }
  // The "ParamData" of the answer event: the value, or the word.
  Json::Value ParamData() &&;

 private:
  PageStatus m_status = PageStatus::Value;
  Json::Value m_value;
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

// Where held records came from: the session and the login they were read
// on. The current device changes with every login and reconnection, and
// records of one device are never written to another, nor after a new login.
struct PageSource {
  int deviceId = 0;
  KxHandle login = 0;
  bool operator==(const PageSource&) const = default;
};

// One kind of device parameters, as the page reads and writes it. The
// manager sets m_pDevice for the length of every call; an operation a page does not
// serve keeps the answer here (Err for reads, done for writes), so a write
// to a read-only page touches nothing. Reads and writes take the request's
// "Param" value; a null value means there is nothing to write.
class CParamBase {
 public:
  CParamBase() = default;
  virtual ~CParamBase();
  CParamBase(const CParamBase&) = delete;
  CParamBase& operator=(const CParamBase&) = delete;

  virtual PageAnswer QueryJson(const Json::Value& request);
  virtual PageAnswer Query(int bDefault);
  virtual PageAnswer GetJson();
  virtual PageAnswer QueryChannel(int channel);
  virtual PageAnswer QueryChannelEx(int subCommand);
  virtual PageAnswer Search();
  virtual int Set(const Json::Value& param);
  virtual int SetChannel(int channel, const Json::Value& param);
  // A password is text as the page typed it, not JSON.
  virtual int SetPassword(const std::string& text);
  // A JSON text is not its value: parse it first (a text would otherwise
  // become a JSON string silently).
  int Set(const char*) = delete;
  int Set(const std::string&) = delete;
  int SetChannel(int, const char*) = delete;
  int SetChannel(int, const std::string&) = delete;
  PageAnswer QueryJson(const char*) = delete;
  PageAnswer QueryJson(const std::string&) = delete;

  CDeviceSession* m_pDevice = nullptr;

 protected:
  // What a page reads of its current device, at the moment it needs it.
  KxHandle Login() const;
  // The current device and login; empty without a device.
  PageSource CurrentSource() const;
  int DeviceKind() const;
  // Fields of the device information block (0 without a device).
  uint8_t DeviceInfoU8(size_t offset) const;
  uint32_t DeviceInfoU32(size_t offset) const;
};
