// Where the video panes read the user's recording and snapshot settings and
// the edition: the control's settings value, set once as the library loads.
#include "common/TextConv.h"
#include "control/Globals.h"
#include "control/UserConfig.h"
#include "video/LocalRecordNames.h"

namespace {

LocalRecordSettings CurrentSettings() {
  LocalRecordSettings s;
  s.edition = g_strClientName.str();
  s.recPath = Settings().strRecPath.str();
  s.capPath = Settings().strCapPath.str();
  s.recFileType = Settings().nRecFileType;
  s.capFileType = Settings().nCapFileType;
  return s;
}

const bool g_registered = (SetLocalRecordSettingsSource(&CurrentSettings), true);

}  // namespace
