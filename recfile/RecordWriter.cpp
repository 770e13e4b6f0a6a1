/*
 * Turns H.264 access units into a recording file in the chosen container. MP4 and AVI are handed
 * to CreateAvWriter; raw H.264 and ".kf" go through FileWriter, which passes each unit to an
 * OutFile in one write and marks the file whole after it. A failed write therefore costs only the
 * unit being written, and Close lets OutFile cut that away.
 */
#include "recfile/RecordWriter.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "recfile/AvWriter.h"
#include "sdk/KxFrame.h"
#include "sdk/KxRecordFile.h"

namespace recfile {
namespace {

// `ext` must be given in lower case, as only the name's characters are lowered before comparing.
bool EndsWithNoCase(std::string_view name, std::string_view ext) {
  if (name.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - ext.size() + i])) != ext[i]) return false;
  return true;
}

// Raw H.264 and our own container: a write per frame, each frame whole
// once written.
class FileWriter : public RecordWriter {
 public:
  FileWriter(std::unique_ptr<OutFile> file, bool framed, const VideoInfo& info)
      : m_file(std::move(file)), m_framed(framed), m_info(info) {}

  bool WriteVideo(const uint8_t* data, size_t size, bool key, uint64_t timestampUs) override {
    if (!m_file || m_file->Error() != WriteError::None) return false;
    // Raw output is the caller's bytes unchanged; key and timestamp have no place in it.
    if (!m_framed) return Put(data, size);
    // The header carries the first frame's time, so it waits until that frame arrives.
    if (!m_headerDone && !(m_headerDone = PutHeader(timestampUs))) return false;
    kxframe::Header h;
    h.kind = kxframe::kVideo;
    h.codec = kxframe::kH264;
    h.key = key;
    h.fps = static_cast<uint8_t>(m_info.fps);
    h.timestampUs = timestampUs;
    h.width = static_cast<uint16_t>(m_info.width);
    h.height = static_cast<uint16_t>(m_info.height);
    kxframe::Put(m_frame, h, data, static_cast<uint32_t>(size));
    // Frame header and data go out together, so the whole mark can never fall between them.
    return Put(m_frame.data(), m_frame.size());
  }

  bool Close() override {
    if (!m_file) return false;
    // No frame came, so the header takes the start time given at creation instead.
    if (m_framed && !m_headerDone) m_headerDone = PutHeader(m_info.startUs);
    const bool complete = m_file->Error() == WriteError::None;
    // After a failed write, the file is worth keeping only if something whole follows the header.
    // If the disk fills during the first frame, Whole() equals m_headerEnd and the result is
    // false. Raw files have no header, so m_headerEnd stays 0 and one whole unit is enough.
    const bool kept = complete || m_file->Whole() > m_headerEnd;
    // The file's Close stands first so that it runs, and cuts, even when `kept` is false.
    return m_file->Close() && kept;
  }

  WriteError Error() const override { return m_file ? m_file->Error() : WriteError::Failed; }

 private:
  bool Put(const uint8_t* data, size_t size) {
    if (!m_file->Write(data, size)) return false;
    m_file->MarkWhole();
    return true;
  }
  bool PutHeader(uint64_t firstUs) {
    std::vector<uint8_t> h(kxrecord::kHeaderSize, 0);
    const size_t n = h.size();
    le::PutU32(h.data(), n, 0, kxrecord::kMagic);
    le::PutU16(h.data(), n, 4, kxrecord::kVersion);
    // The header records its own length, from which readers find the first frame.
    le::PutU16(h.data(), n, 6, kxrecord::kHeaderSize);
    le::PutU16(h.data(), n, 8, static_cast<uint16_t>(m_info.width));
    le::PutU16(h.data(), n, 10, static_cast<uint16_t>(m_info.height));
    le::PutU8(h.data(), n, 12, static_cast<uint8_t>(m_info.fps));
    le::PutU8(h.data(), n, 13, kxframe::kH264);
    le::PutU64(h.data(), n, 16, firstUs);
    le::PutU32(h.data(), n, 24, m_info.channel);
    std::memcpy(h.data() + kxrecord::kBackInfoAt, m_info.backInfo.data(), kxrecord::kBackInfoSize);
    if (!Put(h.data(), h.size())) return false;
    // Whole() is now just past the header, the mark that Close compares with.
    m_headerEnd = m_file->Whole();
    return true;
  }

  std::unique_ptr<OutFile> m_file;
  const bool m_framed;
  const VideoInfo m_info;
  bool m_headerDone = false;
  int64_t m_headerEnd = 0;
  std::vector<uint8_t> m_frame;
};

}  // namespace

Container ContainerForName(std::string_view name) {
  if (EndsWithNoCase(name, ".mp4")) return Container::Mp4;
  if (EndsWithNoCase(name, ".avi")) return Container::Avi;
  if (EndsWithNoCase(name, ".kf")) return Container::Kf;
  return Container::RawH264;
}

std::unique_ptr<RecordWriter> CreateRecordWriter(Container container, const std::string& hostPath,
                                                 const VideoInfo& info) {
  if (container == Container::Mp4 || container == Container::Avi)
    return CreateAvWriter(container == Container::Mp4 ? "mp4" : "avi", hostPath, info);
  auto file = OutFile::Create(hostPath);
  if (!file) return nullptr;
  return std::make_unique<FileWriter>(std::move(file), container == Container::Kf, info);
}

}  // namespace recfile
