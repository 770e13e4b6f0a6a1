// MP4 and AVI files through libavformat: the H.264 stream is copied, not
// encoded again.
#pragma once
#include <memory>
#include <string>

#include "recfile/RecordWriter.h"

namespace recfile {

// `format` is a libavformat muxer name ("mp4", "avi").
std::unique_ptr<RecordWriter> CreateAvWriter(const char* format, const std::string& hostPath, const VideoInfo& info);

}  // namespace recfile
