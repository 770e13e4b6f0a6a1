/*
 * Saves a stream's H.264 pictures to a file. Write opens the writer lazily and feeds it, and
 * either a failed write or Stop hands over to Finish, which settles what happens to the part file.
 * m_running stays true after a failed write, so Start refuses until Stop has collected the totals.
 */
#include "kxplay/LocalRecorder.h"

#include <cctype>
#include <cstdio>

#include "platform/Fs.h"
#include "sdk/LeBytes.h"

namespace kxplay {
namespace {

std::string PartOf(const std::string& path) { return path + ".part"; }

std::string LowerExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("/\\");
  // A dot before the last slash belongs to a directory: "a.b/clip" has its dot at 1 and its slash
  // at 3, so no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

recfile::Container RecordContainer(const std::string& path, int fileType) {
  const std::string ext = LowerExtension(path);
  if (ext == ".mp4") return recfile::Container::Mp4;
  if (ext == ".avi") return recfile::Container::Avi;
  // The private format and the editions' own extensions.
  if (ext == ".kf" || ext == ".qyux" || ext == ".pf") return recfile::Container::Kf;
  // The file type counts only without an extension: "clip.xyz" with type 4 is still raw H.264.
  if (ext.empty() && fileType == 4) return recfile::Container::Mp4;
  if (ext.empty() && fileType == 2) return recfile::Container::Avi;
  return recfile::Container::RawH264;
}

LocalRecorder::~LocalRecorder() {
  RecordTotals ignored;
  Stop(ignored);
}

bool LocalRecorder::Start(const std::string& hostPath, recfile::Container container,
                          const std::array<uint8_t, 112>& backInfo) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_running) return false;
  // The file must be creatable now; the writer opens it again at the first
  // key frame, when the picture's size is known.
  // The probe goes again at once: an empty part a kill left behind could
  // not be told from another program's.
  FILE* probe = FsCreateFile(PartOf(hostPath));
  if (!probe) return false;
  std::fclose(probe);
  std::remove(PartOf(hostPath).c_str());
  m_running = true;
  m_failed = false;
  m_finished = false;
  m_kept = false;
  m_path = hostPath;
  m_container = container;
  m_backInfo = backInfo;
  m_writer.reset();
  m_totals = RecordTotals{};
  m_firstUs = m_lastUs = 0;
  return true;
}

void LocalRecorder::Write(const kxframe::Header& h, const uint8_t* payload) {
  if (h.kind != kxframe::kVideo || h.codec != kxframe::kH264) return;
  RecordEnd failed;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running || m_failed) return;
    if (!m_writer) {
      // Pictures before the first key frame are dropped and not counted, since a decoder could not
      // start on them.
      if (!h.key) return;
      recfile::VideoInfo info;
      info.width = h.width;
      info.height = h.height;
      // The fallback also keeps Stop from dividing by zero in 1000 / m_fps.
      info.fps = h.fps ? h.fps : 25;
      info.startUs = h.timestampUs;
      info.channel = le::U32(m_backInfo.data(), m_backInfo.size(), 12);
      info.backInfo = m_backInfo;
      m_fps = info.fps;
      m_writer = recfile::CreateRecordWriter(m_container, PartOf(m_path), info);
      m_firstUs = h.timestampUs;
    }
    // A writer that could not be created falls through to the failure path, like a failed write.
    if (m_writer && m_writer->WriteVideo(payload, h.size, h.key, h.timestampUs)) {
      ++m_totals.pictures;
      m_totals.bytes += h.size;
      m_lastUs = h.timestampUs;
      return;
    }
    m_failed = true;
    m_totals.end =
        m_writer && m_writer->Error() == recfile::WriteError::DiskFull ? RecordEnd::DiskFull : RecordEnd::WriteFailed;
    failed = m_totals.end;
    // Nothing more can be written: what was written is kept now, not at the
    // stop, which may be long in coming.
    m_kept = Finish();
    m_finished = true;
  }
  // Called after the lock's scope ends: std::mutex is not recursive, so a callback that calls Stop
  // would otherwise deadlock.
  if (m_onFailed) m_onFailed(failed);
}

bool LocalRecorder::Finish() {
  // Without a writer or a single picture the result is false, and the part is removed.
  bool ok = m_writer && m_writer->Close() && m_totals.pictures > 0;
  m_writer.reset();
  const std::string part = PartOf(m_path);
  ok = ok && std::rename(part.c_str(), m_path.c_str()) == 0;
  if (!ok) std::remove(part.c_str());
  return ok;
}

bool LocalRecorder::Stop(RecordTotals& totals) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_running) return false;
  m_running = false;
  // Finish must not run twice: with the writer already gone it would report failure for a file
  // that was kept.
  const bool ok = m_finished ? m_kept : Finish();
  // A reason set by Write stands; Complete here means that closing or renaming failed, or that no
  // picture came.
  if (!ok && m_totals.end == RecordEnd::Complete)
    m_totals.end = m_totals.pictures ? RecordEnd::WriteFailed : RecordEnd::NoPicture;
  // Pictures from 1,000,000 to 3,000,000 us at 25 fps give 2000 + 40 = 2040 ms.
  m_totals.milliseconds = m_totals.pictures ? static_cast<int64_t>((m_lastUs - m_firstUs) / 1000) + 1000 / m_fps : 0;
  totals = m_totals;
  return ok;
}

bool LocalRecorder::Running() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_running;
}

}  // namespace kxplay
