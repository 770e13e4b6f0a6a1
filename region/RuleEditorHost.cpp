/*
 * Supplies what saving rules needs: the session's device kind and the JSON envelope around the
 * rules.
 */
#include "region/RuleEditorHost.h"

#include "common/TextConv.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"

std::optional<int> SessionDeviceKind(int deviceId) {
  CDeviceSessionMap* map = PeekDeviceSessionMap();
  if (!map || deviceId == 0) return std::nullopt;
  // The shared pointer keeps the session alive while its kind is read.
  const std::shared_ptr<CDeviceSession> session = map->FindShared(deviceId);
  if (!session) return std::nullopt;
  return session->DeviceKind();
}

CString RegionAnswer(const Json::Value& data) {
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  answer["Data"] = data;
  return CString(Utf8ToWide(JsonWrite(answer)));
}
