// The stream keys of a profile:
//   "streams": [{"width", "height", "fps", "gop", "encoding", "kbps"}, ...]
//              by stream type, missing keys keep the defaults of the type
//              (main 704x576, sub 352x288, both 25 fps with a key frame
//              every 25 frames); "encoding" is "light" (the default: cheap
//              to make and decode) or "camera" (costs a decoder what a
//              camera's stream does, at "kbps" or the usual rate for the size);
//              "start" is "key" (the default: each new stream begins at a key
//              frame) or "running" (joins where the camera is, mid-group)
//   "audio": bool (true)
//   "card": "bars" (the default test card) or "flat" (plain grey)
//   "liveStalls": [{"channel": n (from 0, below "channels"; absent: every
//                   channel), "after": ms, "ms": ms}, ...]: the live streams
//              of the channel send nothing for "ms" from "after" ms after
//              their first frame
#include <json/json.h>

#include "kxnet/Profile.h"

namespace kxnet {
namespace {

struct Limit {
  const char* key;
  int StreamSpec::*field;
  int lo, hi;
};

// Even sizes: the encoder works in 4:2:0.
const Limit kLimits[] = {{"width", &StreamSpec::width, 16, 1920},
                         {"height", &StreamSpec::height, 16, 1088},
                         {"fps", &StreamSpec::fps, 1, 60},
                         {"gop", &StreamSpec::gop, 1, 250},
                         {"kbps", &StreamSpec::kbps, 64, 20000}};

// Keys that take one of two words, the second setting a flag.
struct Choice {
  const char* key;
  const char* no;
  const char* yes;
  bool StreamSpec::*flag;
};

const Choice kChoices[] = {{"encoding", "light", "camera", &StreamSpec::camera},
                           {"start", "key", "running", &StreamSpec::joinRunning}};

bool ParseChoices(const Json::Value& s, StreamSpec& spec, std::string& error) {
  for (const Choice& c : kChoices) {
    if (!s.isMember(c.key)) continue;
    const Json::Value& v = s[c.key];
    if (!v.isString() || (v.asString() != c.no && v.asString() != c.yes)) {
      error = std::string("stream \"") + c.key + "\" must be \"" + c.no + "\" or \"" + c.yes + "\"";
      return false;
    }
    spec.*c.flag = v.asString() == c.yes;
  }
  if (s.isMember("kbps") && !spec.camera) {
    error = "stream \"kbps\" needs \"encoding\": \"camera\"";
    return false;
  }
  return true;
}

bool ParseLiveStalls(const Json::Value& list, DeviceProfile& out, std::string& error) {
  if (!list.isNull() && !list.isArray()) {
    error = "\"liveStalls\" must be an array";
    return false;
  }
  auto in = [](const Json::Value& s, const char* key, int lo, int hi, int& v) {
    if (!s.isMember(key)) return true;
    if (!s[key].isInt() || s[key].asInt() < lo || s[key].asInt() > hi) return false;
    v = s[key].asInt();
    return true;
  };
  for (const Json::Value& s : list) {
    LiveStall stall;
    if (!s.isObject() || !s.isMember("ms") || !in(s, "ms", 1, 600000, stall.ms) ||
        !in(s, "after", 0, 3600000, stall.afterMs) || !in(s, "channel", 0, 255, stall.channel)) {
      error =
          "each live stall needs \"ms\" of 1 to 600000, and may have \"after\" of 0 to 3600000 and a "
          "\"channel\" of 0 to 255";
      return false;
    }
    if (!ChannelOfDevice(stall.channel, out, "\"liveStalls\"", error)) return false;
    out.liveStalls.push_back(stall);
  }
  return true;
}

}  // namespace

bool ParseStreams(const Json::Value& root, DeviceProfile& out, std::string& error) {
  if (root.isMember("audio")) {
    if (!root["audio"].isBool()) {
      error = "\"audio\" must be true or false";
      return false;
    }
    out.audio = root["audio"].asBool();
  }
  if (root.isMember("card")) {
    const Json::Value& card = root["card"];
    if (!card.isString() || (card.asString() != "bars" && card.asString() != "flat")) {
      error = "\"card\" must be \"bars\" or \"flat\"";
      return false;
    }
    out.flatCard = card.asString() == "flat";
  }
  if (!ParseLiveStalls(root["liveStalls"], out, error)) return false;
  const Json::Value& list = root["streams"];
  if (list.isNull()) return true;
  if (!list.isArray() || list.empty() || list.size() > 8) {
    error = "\"streams\" must be an array of 1 to 8 stream objects";
    return false;
  }
  const std::vector<StreamSpec> defaults = out.streams;
  out.streams.clear();
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    StreamSpec spec = defaults[i < defaults.size() ? i : defaults.size() - 1];
    const Json::Value& s = list[i];
    if (!s.isObject()) {
      error = "each of \"streams\" must be an object";
      return false;
    }
    for (const Limit& limit : kLimits) {
      if (!s.isMember(limit.key)) continue;
      const Json::Value& v = s[limit.key];
      bool even = limit.field == &StreamSpec::width || limit.field == &StreamSpec::height;
      if (!v.isInt() || v.asInt() < limit.lo || v.asInt() > limit.hi || (even && v.asInt() % 2)) {
        error = std::string("stream \"") + limit.key + "\" must be " + (even ? "an even number" : "a number") +
                " from " + std::to_string(limit.lo) + " to " + std::to_string(limit.hi);
        return false;
      }
      spec.*limit.field = v.asInt();
    }
    if (!ParseChoices(s, spec, error)) return false;
    out.streams.push_back(spec);
  }
  return true;
}

}  // namespace kxnet
