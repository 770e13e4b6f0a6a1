// A player's local recording: the video frames handed to the player written
// into a file from the next key frame on, through a ".part" name that is
// renamed when the recording stops. A write that fails (a full disk) ends
// the recording at once: what was whole is kept under the file's name, and
// the owner is told. Its own lock: frames come on the network's thread,
// start and stop on the caller's.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "recfile/RecordWriter.h"
#include "sdk/KxFrame.h"

namespace kxplay {

// The container for a recording's path and the caller's file type.
recfile::Container RecordContainer(const std::string& path, int fileType);

// Why a recording kept no file, or was cut short (the values of
// KxPlayStoplocalrecord's info block).
enum class RecordEnd : uint32_t { Complete = 0, DiskFull = 1, WriteFailed = 2, NoPicture = 3 };

struct RecordTotals {
  RecordEnd end = RecordEnd::Complete;
  uint32_t pictures = 0;
  uint64_t bytes = 0;
  int64_t milliseconds = 0;  // first to last picture, plus one picture
};

class LocalRecorder {
 public:
  // `onFailed` runs, without the recorder's lock, on the thread that wrote
  // when writing failed.
  explicit LocalRecorder(std::function<void(RecordEnd)> onFailed = nullptr) : m_onFailed(std::move(onFailed)) {}
  ~LocalRecorder();
  // False while recording, or when the file cannot be created.
  bool Start(const std::string& hostPath, recfile::Container container, const std::array<uint8_t, 112>& backInfo);
  void Write(const kxframe::Header& header, const uint8_t* payload);
  // False when none runs or no file was kept (then none is left); true with
  // `totals.end` other than Complete when the file was cut short.
  bool Stop(RecordTotals& totals);
  bool Running();

 private:
  // Closes the writer and gives the part its name, or removes it; under the lock.
  bool Finish();
  std::mutex m_mutex;
  bool m_running = false;
  bool m_failed = false;
  bool m_finished = false;  // the file was dealt with when writing failed
  bool m_kept = false;
  const std::function<void(RecordEnd)> m_onFailed;
  std::string m_path;
  recfile::Container m_container = recfile::Container::RawH264;
  std::array<uint8_t, 112> m_backInfo{};
  std::unique_ptr<recfile::RecordWriter> m_writer;
  RecordTotals m_totals;
  uint64_t m_firstUs = 0, m_lastUs = 0;
  int m_fps = 25;
};

}  // namespace kxplay
