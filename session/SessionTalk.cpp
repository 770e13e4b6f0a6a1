// Two-way talk of a session; its start and the talk commands join here.
#include "session/DeviceSession.h"

void CDeviceSession::StopTalk() { m_bTalking = 0; }
