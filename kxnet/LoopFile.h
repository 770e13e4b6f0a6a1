// Encoded loops kept on disk between runs, in the user's cache folder. A
// file names the settings it was made from and ends with a checksum; one
// that does not match, or is cut short, is not used. Files are written
// to a temporary name and renamed, so a reader never sees half of one.
#pragma once
#include <memory>
#include <string>
#include "kxnet/H264Loop.h"

namespace kxnet {

// $XDG_CACHE_HOME/kxvideo/loops, else $HOME/.cache/kxvideo/loops; empty
// when neither is set.
std::string LoopCacheFolder();

// The file in `folder` that holds the loop of this key.
std::string LoopFilePath(const std::string& folder, const std::string& key);

// Null when the file is missing, damaged, or made for another key.
std::shared_ptr<const EncodedLoop> ReadLoopFile(const std::string& path, const std::string& key);

// Creates the folder as needed; false when the file could not be written.
bool WriteLoopFile(const std::string& path, const std::string& key, const EncodedLoop& loop);

}  // namespace kxnet
