// Recording and download files are written as "<name>.part" and renamed when
// finished. A part still there when no writer holds it was left by a process
// that ended midway: it is cut back to its last whole picture and given its
// name, so that no recording is lost to a crash.
//
// A folder may hold other programs' parts too (a browser's "y.mp4.part"), so
// only a part that is ours is touched: a regular file, not a link, holding
// the container its name's extension stands for as our writers write it.
// An empty file could be anyone's and is left alone.
#pragma once
#include <string>
#include <vector>

namespace recfile {

enum class PartOutcome {
  Kept,     // cut back to its whole pictures and renamed
  Removed,  // it held no whole picture
  Left      // being written, its name is taken, or not ours
};

PartOutcome RecoverPart(const std::string& partPath);

// Every part under `folder` and its subfolders, not through links; the
// files kept, by their new names.
std::vector<std::string> RecoverParts(const std::string& folder);

}  // namespace recfile
