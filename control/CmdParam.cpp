// "MainType" 33 (queued parameter request) and 106 (synchronous write).
#include "common/Json.h"
#include "control/KxVideoCtrl.h"
#include "control/Results.h"
#include "common/Field.h"
#include "param/ParamManager.h"

namespace {
// A member that must be there: false when it is missing, null, or of a kind
// the reading cannot take (a text, a negative number read as unsigned).
bool ReadRequired(const Json::Value& data, const char* key, bool isUnsigned, int& out) {
  if (!JsonHas(data, key)) return false;
  int64_t v = 0;
  bool ok = isUnsigned ? pf::TakeUInt(data[key], v) : pf::TakeInt(data[key], v);
  if (!ok || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// An unsigned member that may be missing (0).
bool ReadOptionalUnsigned(const Json::Value& data, const char* key, int& out) {
  out = 0;
  if (!JsonHas(data, key)) return true;
  return ReadRequired(data, key, true, out);
}
}  // namespace

int CKxVideoCtrl::OnCmdParamRequest(int, const Json::Value& data) {
  int page = 0, type = 0, subType = 0;
  if (!m_pParamManager || !data.isObject()) return -1;
  if (!ReadRequired(data, "Page", true, page) || !ReadRequired(data, "Type", false, type) ||
      !ReadRequired(data, "SubType", false, subType))
    return -1;
  const Json::Value& param = data.isMember("Param") ? data["Param"] : Json::Value::nullSingleton();
  return m_pParamManager->AddTask(page, type, subType, param) ? 0 : -1;
}

CString CKxVideoCtrl::OnCmdParamSetSync(int, const Json::Value& data) {
  if (!m_pParamManager) return ResultCode(1);
  int page = 0, saveType = 0;
  Json::Value none;
  const Json::Value& request = data.isObject() ? data : none;
  const Json::Value& text = request.isMember("pswVal") ? request["pswVal"] : Json::Value::nullSingleton();
  // A malformed command gets the dispatcher's answer for one.
  if (!ReadOptionalUnsigned(request, "nPage", page) || !ReadOptionalUnsigned(request, "saveType", saveType) ||
      !(text.isString() || text.isNull()))
    return CString(u"-1");
  int result = m_pParamManager->SetParam(page, text.isString() ? text.asString() : std::string(), saveType);
  return ResultCode(result == ParamResultDone ? 0 : 1);
}
