#include "video/PaneRegistry.h"

Routes<CBasicVideoDlg>& PaneRoutes() {
  static auto* routes = new Routes<CBasicVideoDlg>();  // library threads may outlive static destruction
  return *routes;
}
