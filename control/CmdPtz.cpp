// "MainType" 30: PTZ commands, queued for the control's PTZ worker.
#include "control/Globals.h"
#include "control/KxVideoCtrl.h"
#include "control/PtzQueue.h"
#include "control/Results.h"
#include "control/SessionLookup.h"
#include "session/DeviceSession.h"

CString CKxVideoCtrl::OnCmdPtz(int subType, const Json::Value& data) {
  CDeviceSession* session = FindSessionOfCommand(data);
  // After the teardown there is no worker: the command cannot be carried out.
  if (!session || !m_pPtzQueue) return ResultCode(3);
  // This edition's cameras take every direction speed as the page sends it.
  const bool speedAsSent = g_strClientName == u"YUX";
  m_pPtzQueue->Push(BuildPtzInfo(subType, data, speedAsSent, session->Login()));
  return ResultCode(0);
}
