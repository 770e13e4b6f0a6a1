// An AVI whose writer ended midway has its pictures but neither its index
// nor its counts: players see a recording of no length.
#pragma once
#include <string>

namespace recfile {

// Completes an AVI cut back to whole chunks of its movi list: the counts of
// pictures in its headers, the sizes of the RIFF and movi lists, and an idx1
// index of the chunks, appended. False when the file is no such AVI or
// cannot be written; the pictures stay as they were either way.
bool CompleteAvi(const std::string& hostPath);

}  // namespace recfile
