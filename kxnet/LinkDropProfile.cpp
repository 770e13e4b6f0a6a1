// The profile key that takes the device away for a while:
//   "linkDrops": [{"after": ms (1 to 3600000), "ms": ms (1 to 600000)}, ...]
//              each span measured from the device's first login: every link
//              drops with status 2 and logins fail with 103 until it ends.
#include <json/json.h>

#include "kxnet/Profile.h"

namespace kxnet {
namespace {

bool DropSpanIn(const Json::Value& d, const char* key, int lo, int hi, int& out) {
  if (!d.isMember(key) || !d[key].isInt() || d[key].asInt() < lo || d[key].asInt() > hi) return false;
  out = d[key].asInt();
  return true;
}

}  // namespace

bool ParseLinkDrops(const Json::Value& root, DeviceProfile& out, std::string& error) {
  const Json::Value& list = root["linkDrops"];
  if (list.isNull()) return true;
  if (!list.isArray()) {
    error = "\"linkDrops\" must be an array";
    return false;
  }
  for (const Json::Value& d : list) {
    LinkDrop drop;
    if (!d.isObject() || !DropSpanIn(d, "after", 1, 3600000, drop.afterMs) ||
        !DropSpanIn(d, "ms", 1, 600000, drop.ms)) {
      error = "each of \"linkDrops\" needs \"after\" of 1 to 3600000 and \"ms\" of 1 to 600000";
      return false;
    }
    out.linkDrops.push_back(drop);
  }
  return true;
}

}  // namespace kxnet
