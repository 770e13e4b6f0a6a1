// The profile keys that take the device away for a while:
//   "linkDrops": [{"after": ms (1 to 3600000), "ms": ms (1 to 600000)}, ...]
//              each span measured from the device's first login: every link
//              drops with status 2 and logins fail with 103 until it ends.
//   "awayWhile": absolute path: the same while a file or folder is at that path.
//   "refuseWhile": absolute path: while a file or folder is there every login
//              fails with 104, as after the account's password changed.
// The files are a test's switches, flipped when the test chooses; they are
// looked at about ten times a second.
#include <json/json.h>

#include "kxnet/Profile.h"

namespace kxnet {
namespace {

bool DropSpanIn(const Json::Value& d, const char* key, int lo, int hi, int& out) {
  if (!d.isMember(key) || !d[key].isInt() || d[key].asInt() < lo || d[key].asInt() > hi) return false;
  out = d[key].asInt();
  return true;
}

// An absolute path without a NUL, of at most 4096 bytes; absent: none.
bool FlagFileIn(const Json::Value& root, const char* key, std::string& out, std::string& error) {
  const Json::Value& v = root[key];
  if (v.isNull()) return true;
  const std::string path = v.isString() ? v.asString() : std::string();
  if (path.empty() || path[0] != '/' || path.size() > 4096 || path.find('\0') != std::string::npos) {
    error = std::string("\"") + key + "\" must be an absolute path";
    return false;
  }
  out = path;
  return true;
}

}  // namespace

bool ParseLinkDrops(const Json::Value& root, DeviceProfile& out, std::string& error) {
  if (!FlagFileIn(root, "awayWhile", out.flagFiles.awayWhile, error) ||
      !FlagFileIn(root, "refuseWhile", out.flagFiles.refuseWhile, error))
    return false;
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
