#include "control/RecoverParts.h"

#include <filesystem>
#include <set>
#include <string>

#include "control/DownloadSpanName.h"
#include "control/UserConfig.h"
#include "platform/Fs.h"
#include "recfile/PartRecovery.h"
#include "recfile/RecordProbe.h"

namespace {

// A recovered download holds less than its name's span: it takes the name
// of the span it holds, unless a file has that name already.
void NameForWhatItHolds(const std::string& hostPath) {
  namespace fs = std::filesystem;
  const std::optional<double> held = recfile::HeldSeconds(hostPath);
  if (!held) return;
  const fs::path path(hostPath);
  const std::optional<std::string> name = NameForHeldSpan(path.filename().string(), *held);
  if (!name) return;
  std::error_code ec;
  const fs::path target = path.parent_path() / *name;
  // Not even a link may stand at that name.
  if (fs::symlink_status(target, ec).type() == fs::file_type::not_found) fs::rename(path, target, ec);
}

}  // namespace

void RecoverUnfinishedRecordings() {
  static std::set<std::string> done;  // the window's thread only
  for (const CString* folder : {&Settings().strRecPath, &Settings().strDownPath}) {
    // Only the drives, and only where the folder really lies in one: a host
    // folder an older settings file names, or a drive folder linked out of
    // its drive (a browser's downloads, say), is not ours.
    const std::optional<std::string> host = Fs::DriveHostPathW(folder->str());
    if (!host || host->empty() || !done.insert(*host).second) continue;
    const std::vector<std::string> kept = recfile::RecoverParts(*host);
    if (folder == &Settings().strDownPath)
      for (const std::string& file : kept) NameForWhatItHolds(file);
  }
}
