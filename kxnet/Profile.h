// A simulated device as a profile describes it. Profiles are JSON (see
// ParseProfile for the keys); one built-in profile serves the demo, more come
// from the files named by KX_DEVICE_PROFILES and from the test API.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>
#include "kxnet/DeviceModel.h"
#include "kxnet/RemoteScript.h"
#include "kxnet/RecordIndex.h"

namespace Json {
class Value;
}

namespace kxnet {

struct Account {
  std::string user;
  std::string password;
  bool admin = false;
  bool readOnly = false;            // writes answer "no right"
  std::set<uint32_t> deniedParams;  // reads and writes of these answer "no right"
};

// Something the device pushes over a link: a device message, an alarm
// report or an alarm-parameter text.
struct ScriptedPush {
  enum Kind { kMessage, kAlarmReport, kAlarmParam };
  Kind kind = kMessage;
  int afterMs = 0;  // delay after the login or the command that causes it
  int times = 1;    // repeated this often,
  int everyMs = 0;  // this many milliseconds apart
  uint16_t code = 0;
  Bytes payload;
  std::string json;
  uint8_t reportType = 0;
};

// Pushes the device answers a simple command with.
struct CommandReply {
  uint32_t mainType = 0;
  uint32_t subType = 0;
  std::vector<ScriptedPush> pushes;
};

// One parameter type: per-channel records (one per channel) or a list.
struct ParamTable {
  uint32_t type = 0;
  uint32_t itemSize = 0;   // 0: no records
  uint32_t wholeSize = 0;  // 0: no common block
  bool perChannel = true;
  std::vector<Bytes> items;
  Bytes whole;
  std::vector<Bytes> defaultItems;
  Bytes defaultWhole;
  // Where a written record names its channel (-1: records go by position).
  int channelAt = -1;
  int channelWidth = 4;
  // The word at channelAt is a channel selector (ChannelSelector.h).
  bool channelSelector = false;
};

// Records a search-style query finds.
struct SearchTable {
  uint32_t type = 0;
  uint32_t itemSize = 0;
  std::vector<Bytes> items;
};

// One stream type of every channel.
struct StreamSpec {
  int width = 704;
  int height = 576;
  int fps = 25;
  int gop = 25;         // frames from one key frame to the next
  bool camera = false;  // encoded as a camera's stream (LoopEncoding::kCamera)
  int kbps = 0;         // the camera stream's bit rate; 0: usual for its size
  // A new stream joins the camera's running picture sequence at the frame
  // being filmed (mostly within a group, so the first key frame is still
  // to come) instead of beginning at a key frame.
  bool joinRunning = false;
};

// A test hook: a channel's live streams send nothing for `ms` from `afterMs`
// after their first frame, as when the camera's link stalls; the camera
// films on meanwhile.
struct LiveStall {
  int channel = -1;  // -1: every channel
  int afterMs = 0;
  int ms = 0;
};

// A test hook: from `afterMs` after the device's first login every link of
// the device drops and logins fail, for `ms`, as when the device goes away.
struct LinkDrop {
  int afterMs = 0;
  int ms = 0;
};

// A test hook that a test drives when it chooses: while a file is at
// `awayWhile` the device is away, as in a link drop; while one is at
// `refuseWhile` it refuses every login as a wrong password. Absolute paths;
// empty: none.
struct FlagFiles {
  std::string awayWhile;
  std::string refuseWhile;
};

struct DeviceProfile {
  std::string name;
  std::string address;
  uint32_t port = 0;
  std::string p2pId;  // also reachable by this device ID, whatever the port
  int kind = 0;
  int channels = 0;
  std::vector<Account> accounts;
  Bytes deviceInfo;  // 1232 bytes
  std::vector<ParamTable> params;
  bool autoParams = false;  // unknown parameter types spring up zeroed
  std::vector<ScriptedPush> pushes;
  std::vector<CommandReply> replies;
  std::vector<SearchTable> temporary;
  bool hasLog = false;       // a log search succeeds; without one the call fails
  uint32_t logItemSize = 0;  // bytes of one log entry, whatever the system expects
  std::vector<Bytes> logEntries;
  Bytes backup;  // the exported backup block, header as given
  int32_t ptzPreset = 1;
  int ptzDelayMs = 0;
  // By stream type (0 main, 1 sub, ...); a type past the end uses the last.
  std::vector<StreamSpec> streams{StreamSpec{}, StreamSpec{352, 288, 25, 25}};
  bool audio = true;      // streams carry G.711 sound beside the video
  bool flatCard = false;  // every channel films a flat grey card
  std::vector<LiveStall> liveStalls;
  std::vector<LinkDrop> linkDrops;
  FlagFiles flagFiles;
  // JSON parameters: the text a read delivers (none without one) and the
  // answer to an asynchronous write.
  bool hasJsonParam = false;
  std::string jsonParam;
  std::string jsonSetAnswer = "{\"data\":{\"result\":0}}";
  // Remote tests by test id, and the upgrade script (RemoteProfile.cpp).
  std::vector<RemoteTestScript> remoteTests;
  UpgradeScript upgrade;
  // What the record search finds and downloads replay.
  RecordIndex records;
};

// False with a reason when the text is not a usable profile.
bool ParseProfile(const std::string& text, DeviceProfile& out, std::string& error);
bool ParseProfile(const Json::Value& root, DeviceProfile& out, std::string& error);

// Reads "jsonParam" and "jsonSetAnswer" (see JsonProfile.cpp).
bool ParseJsonParams(const Json::Value& root, DeviceProfile& out, std::string& error);

// Reads "streams" and "audio" (see StreamProfile.cpp).
bool ParseStreams(const Json::Value& root, DeviceProfile& out, std::string& error);

// Reads "remoteTests" and "upgrade" (see RemoteProfile.cpp).
bool ParseRemoteTasks(const Json::Value& root, DeviceProfile& out, std::string& error);
// Reads "records" (see RecordProfile.cpp).
bool ParseRecords(const Json::Value& root, DeviceProfile& out, std::string& error);
// Reads "linkDrops", "awayWhile" and "refuseWhile" (see LinkDropProfile.cpp).
bool ParseLinkDrops(const Json::Value& root, DeviceProfile& out, std::string& error);

// False with a reason naming `key` when `channel` (-1: every channel) is not
// one of the device's, which count from 0 (see Profile.cpp).
bool ChannelOfDevice(int channel, const DeviceProfile& profile, const char* key, std::string& error);

// Applies a list of field writers to a record (see Profile.cpp).
bool ApplyFields(const Json::Value& fields, Bytes& record, std::string& error);

// The built-in demo recorder.
const char* DefaultProfileText();

}  // namespace kxnet
