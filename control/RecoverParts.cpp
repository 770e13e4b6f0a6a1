#include "control/RecoverParts.h"

#include <set>
#include <string>

#include "control/UserConfig.h"
#include "platform/Fs.h"
#include "recfile/PartRecovery.h"

void RecoverUnfinishedRecordings() {
  static std::set<std::string> done;  // the window's thread only
  for (const CString* folder : {&Settings().strRecPath, &Settings().strDownPath}) {
    const std::optional<std::string> host = Fs::HostPathW(folder->str());
    if (!host || host->empty() || !done.insert(*host).second) continue;
    recfile::RecoverParts(*host);
  }
}
