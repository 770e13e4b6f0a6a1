// The editors the draw callbacks may reach: a callback carries its editor's
// route, so one that comes for an editor already gone reaches nobody.
#pragma once
#include "common/Routes.h"

class CParamVideo;
Routes<CParamVideo>& EditorRoutes();
