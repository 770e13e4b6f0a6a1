// The JSON parameters of a simulated device:
//   "jsonParam": the text a read delivers: a string as it stands (any text,
//                JSON or not), any other value as its compact JSON; absent:
//                the device delivers nothing
//   "jsonSetAnswer": what the device answers an asynchronous write with, in
//                the same forms (default {"data":{"result":0}})
// Reads and writes need a login that may read or write; a write changes
// nothing the device keeps.
#include <json/json.h>

#include "kxnet/Profile.h"
#include "kxnet/SimDevice.h"

namespace kxnet {
namespace {

constexpr size_t kMaxJsonText = 1u << 20;

bool TakeText(const Json::Value& root, const char* key, std::string& out, std::string& error) {
  const Json::Value& v = root[key];
  if (v.isString()) {
    out = v.asString();
  } else {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    out = Json::writeString(writer, v);
  }
  if (out.size() > kMaxJsonText) {
    error = std::string("\"") + key + "\" is too long";
    return false;
  }
  return true;
}

}  // namespace

bool ParseJsonParams(const Json::Value& root, DeviceProfile& out, std::string& error) {
  if (root.isMember("jsonParam")) {
    if (!TakeText(root, "jsonParam", out.jsonParam, error)) return false;
    out.hasJsonParam = true;
  }
  if (root.isMember("jsonSetAnswer") && !TakeText(root, "jsonSetAnswer", out.jsonSetAnswer, error)) return false;
  return true;
}

bool SimLink::ReadJson(const std::string&, std::string& text) {
  const DeviceProfile& profile = m_device->Profile();
  if (!profile.hasJsonParam) return false;
  text = profile.jsonParam;
  return true;
}

bool SimLink::WriteJson(const std::string&, std::string& answer) {
  if (m_account.readOnly) return false;
  answer = m_device->Profile().jsonSetAnswer;
  return true;
}

}  // namespace kxnet
