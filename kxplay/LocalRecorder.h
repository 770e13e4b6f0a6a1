// A player's local recording: the video frames handed to the player written
// into a file from the next key frame on, through a ".part" name that is
// renamed when the recording stops. Its own lock: frames come on the
// network's thread, start and stop on the caller's.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "recfile/RecordWriter.h"
#include "sdk/KxFrame.h"

namespace kxplay {

// The container for a recording's path and the caller's file type.
recfile::Container RecordContainer(const std::string& path, int fileType);

struct RecordTotals {
  uint32_t pictures = 0;
  uint64_t bytes = 0;
  int64_t milliseconds = 0;  // first to last picture, plus one picture
};

class LocalRecorder {
 public:
  ~LocalRecorder();
  // False while recording, or when the file cannot be created.
  bool Start(const std::string& hostPath, recfile::Container container, const std::array<uint8_t, 112>& backInfo);
  void Write(const kxframe::Header& header, const uint8_t* payload);
  // False when none runs or the file could not be finished (then no file
  // is left).
  bool Stop(RecordTotals& totals);
  bool Running();

 private:
  std::mutex m_mutex;
  bool m_running = false;
  bool m_failed = false;
  std::string m_path;
  recfile::Container m_container = recfile::Container::RawH264;
  std::array<uint8_t, 112> m_backInfo{};
  std::unique_ptr<recfile::RecordWriter> m_writer;
  RecordTotals m_totals;
  uint64_t m_firstUs = 0, m_lastUs = 0;
  int m_fps = 25;
};

}  // namespace kxplay
