// Writers of recording files: H.264 access units (Annex B) in, one file out,
// in the container a download's or a recording's file type names.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "recfile/OutFile.h"

namespace recfile {

enum class Container { Mp4, Avi, Kf, RawH264 };

// By the name's extension, whatever its case: ".mp4", ".avi", ".kf"; any
// other name is raw H.264.
Container ContainerForName(std::string_view name);

struct VideoInfo {
  int width = 0;
  int height = 0;
  int fps = 25;
  uint64_t startUs = 0;                 // time of the first frame, microseconds since 1970
  uint32_t channel = 0;                 // 1-based
  std::array<uint8_t, 112> backInfo{};  // the tagged device header of ".kf" (zeros: none)
};

// Files are written so that a process killed midway leaves what it wrote
// readable up to its last whole picture (MP4: fragmented, a fragment per key
// frame), and a write the disk refuses ends the file at its last whole
// picture rather than losing it.
class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  // Frames in decode order; the first written should be a key frame. False
  // once a write failed (Error() says why); later frames are not written.
  virtual bool WriteVideo(const uint8_t* data, size_t size, bool key, uint64_t timestampUs) = 0;
  // Finishes the file: complete when no write failed, otherwise cut back to
  // its last whole picture. False when the file holds no whole picture.
  virtual bool Close() = 0;
  virtual WriteError Error() const = 0;
};

// Opens `hostPath` for writing (replacing a file there); null on failure.
// `container` decides the format whatever the path's extension.
std::unique_ptr<RecordWriter> CreateRecordWriter(Container container, const std::string& hostPath,
                                                 const VideoInfo& info);

}  // namespace recfile
