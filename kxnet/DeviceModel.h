// The seam between the library's public calls and the devices behind them.
// The library only speaks to these interfaces: today they are served by
// simulated devices in-process (SimWorld), later a transport to a separate
// device process can take their place without touching the public calls.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "kxnet/RemoteScript.h"
#include "kxnet/RecordIndex.h"

namespace kxnet {

class RecordedStream;
using Bytes = std::vector<uint8_t>;

// What a device pushes over a link, to be delivered no earlier than
// `delayMs` from now (a transport passes 0). Implementations must only queue
// the event: they are called from device or caller threads, with device
// locks held, and must never call back into the link.
class LinkListener {
 public:
  virtual ~LinkListener() = default;
  virtual void OnDeviceMessage(uint16_t code, Bytes payload, int delayMs) = 0;
  virtual void OnAlarmReport(std::string json, uint8_t reportType, int delayMs) = 0;
  virtual void OnAlarmParam(std::string json, int delayMs) = 0;
  virtual void OnLinkLost(int status) = 0;
};

// Which records a parameter read wants, and the sizes the caller expects.
struct ParamSelect {
  std::array<uint32_t, 8> mask{};  // channel c: bit c % 32 of mask[c / 32]
  bool allChannels = true;
  uint32_t wholeSize = 0;  // 0: the common block is not wanted
  uint32_t itemSize = 0;   // 0: the records are not wanted
};

struct ParamData {
  Bytes whole;               // empty: none
  std::vector<Bytes> items;  // in channel (or list) order
};

// Parameter results, as the public calls answer them.
enum ParamResult { kParamFailed = 0, kParamDone = 1, kParamNoRight = 2 };

// A live stream a device sends: frames in the framing of sdk/KxFrame.h,
// in order, each with its timestamp (microseconds on the device's clock).
// The reader paces them by their timestamps. Used by one thread at a time.
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  // False when the stream cannot go on (the reader reports it lost).
  virtual bool Next(Bytes& frame, uint64_t& timestampUs) = 0;
  // Whether the link carries nothing of the stream `sinceStart` after its
  // first frame was filmed (a device profile's live stall).
  virtual bool LinkHeld(std::chrono::milliseconds /*sinceStart*/) const { return false; }
};

// Whom a talk is with: the device itself, or one of its channels.
struct TalkTarget {
  bool channelTalk = false;  // the camera behind an IP channel
  bool fullTalk = false;
  bool analogTalk = false;  // an analog channel with its own audio
  int channel = 0;
};

// The device's end of a two-way talk. Calls may come from two threads at
// once (one speaks, the other hears).
class TalkStream {
 public:
  virtual ~TalkStream() = default;
  // The device's next 40 ms of sound: one audio frame (sdk/KxFrame.h).
  virtual void Speak(Bytes& frame) = 0;
  // One frame of the client's sound; false when it is no audio frame.
  virtual bool Hear(const uint8_t* frame, size_t length) = 0;
};

// One logged-in link. Calls may come from any thread, concurrently.
class DeviceLink {
 public:
  virtual ~DeviceLink() = default;
  // After Close returns the link never calls its listener again, and calls
  // blocked in the device return.
  virtual void Close() = 0;
  // The device information record (1232 bytes); false when unavailable.
  virtual bool DeviceInfo(Bytes& out) = 0;
  virtual bool Command(uint32_t mainType, uint32_t subType, const Bytes& data) = 0;
  // `record` is the 52-byte PTZ record, updated in place; answers 1 when done.
  virtual int Ptz(uint32_t ptzType, Bytes& record) = 0;
  virtual ParamResult ReadParams(uint32_t type, const ParamSelect& select, bool defaults, ParamData& out) = 0;
  virtual ParamResult WriteParams(uint32_t type, const ParamData& in) = 0;
  virtual ParamResult ReadTemporary(uint32_t type, const Bytes& input, uint32_t itemSize, std::vector<Bytes>& out) = 0;
  virtual bool SendAlarmJson(const std::string& json) = 0;
  // The entries a log search finds, each `itemSize` bytes; false when the
  // device keeps no log.
  virtual bool ReadLog(const Bytes& query, uint32_t& itemSize, std::vector<Bytes>& entries) = 0;
  // The parameter backup block as the device builds it, header included;
  // false when it has none.
  virtual bool ExportBackup(Bytes& block) = 0;
  // Keeps a backup block sent for restoring (its total size is checked).
  virtual bool ImportBackup(const Bytes& block) = 0;
  // The live stream of a channel and stream type; null when the device has
  // no such channel.
  virtual std::unique_ptr<StreamSource> OpenStream(int channel, int streamType) = 0;
  // JSON parameters: the device's text for a read (false: it has none), and
  // a write (false: refused) with what the device answers it.
  virtual bool ReadJson(const std::string& request, std::string& text) = 0;
  virtual bool WriteJson(const std::string& text, std::string& answer) = 0;
  // How the device answers a remote test, and how it runs an upgrade.
  virtual RemoteTestScript RemoteTest(int testId) { return RemoteTestScript{.testId = testId}; }
  virtual UpgradeScript Upgrade() { return UpgradeScript(); }
  // A two-way talk; null when the device refuses the target.
  virtual std::unique_ptr<TalkStream> OpenTalk(const TalkTarget&) { return nullptr; }
  // What the device has recorded and how many channels it has; false when
  // it keeps no recordings.
  virtual bool Recordings(RecordIndex& index, int& channels) {
    (void)index;
    (void)channels;
    return false;
  }
  // What a channel recorded, of the record types in `typeMask` (-1: all),
  // to be played back (kxnet/RecordedStream.h); null when the device has no
  // such channel or keeps no recordings.
  virtual std::unique_ptr<RecordedStream> OpenRecording(int channel, int streamType, int32_t typeMask);
};

struct LoginRequest {
  std::string address;
  uint32_t port = 0;
  std::string user;
  std::string password;
};

struct LoginResult {
  int status = 0;  // 101 logged in, else the failure code
  std::shared_ptr<DeviceLink> link;
};

// The world of devices the library can reach.
class DeviceModel {
 public:
  virtual ~DeviceModel() = default;
  // The listener must outlive the link; the link stops calling it once
  // destroyed.
  virtual LoginResult Login(const LoginRequest& request, LinkListener* listener) = 0;
  // The save-password operation: a status code (350 done, else a failure).
  virtual int SavePassword(const std::string& address, uint32_t port, const Bytes& block) = 0;
};

// The model the public calls reach: the simulated devices today. A
// transport to a device process takes their place here.
DeviceModel& ActiveDeviceModel();

}  // namespace kxnet
