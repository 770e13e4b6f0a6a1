// Opens a recording file as a player would and decodes every picture in it:
// MP4, AVI and raw H.264 through libavformat, ".kf" through its header and
// frames. For tests and tools that check what a download or recording wrote.
#pragma once
#include <optional>
#include <string>

namespace recfile {

struct ProbeResult {
  std::string format;  // the demuxer's name, or "kf"
  int pictures = 0;    // decoded pictures
  int width = 0;
  int height = 0;
  int channel = 0;     // ".kf" only: the header's channel
  double seconds = 0;  // the container's duration (".kf": first to last frame, plus one)
};

// False when the file cannot be opened or holds no decodable picture.
bool ProbeRecording(const std::string& hostPath, ProbeResult& out);

// The seconds of pictures a recording holds, from its pictures' times,
// without decoding them: first to last, plus one picture. nullopt when the
// file cannot be read or its form keeps no times (raw H.264).
std::optional<double> HeldSeconds(const std::string& hostPath);

}  // namespace recfile
