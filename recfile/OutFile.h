// The file a recording writer writes: plain writes straight to the system
// (nothing held in the process that a kill would lose), a lock that marks
// it as being written, and the point up to which it holds whole pictures,
// so that a write the disk refused leaves a file cut at that point.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace recfile {

enum class WriteError { None, DiskFull, Failed };

// For tests: the disk takes `bytes` more, over every file written from now
// on, as a full disk would (a write that does not fit writes what fits and
// fails). Negative: no limit.
void SetSpaceLeftForTest(int64_t bytes);

class OutFile {
 public:
  // Creates or empties `path` and locks it; null when it cannot be opened.
  static std::unique_ptr<OutFile> Create(const std::string& path);
  ~OutFile();

  // False once any write failed: nothing more is written then.
  bool Write(const void* data, size_t size);
  // Moves the write position (whence as for lseek); the size for AVSEEK_SIZE
  // callers is Size().
  int64_t Seek(int64_t offset, int whence);
  int64_t Size() const;
  // All written so far ends on a whole picture (or a whole header).
  void MarkWhole() { m_whole = m_end; }
  int64_t Whole() const { return m_whole; }
  WriteError Error() const { return m_error; }
  // Closes; after a failed write the file is cut back to its whole part.
  // False when closing or cutting failed.
  bool Close();

 private:
  OutFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
  void Fail(int error);

  int m_fd;
  const std::string m_path;
  int64_t m_pos = 0;
  int64_t m_end = 0;    // the furthest byte written
  int64_t m_whole = 0;  // the end of the whole part
  WriteError m_error = WriteError::None;
};

// True while some writer (of any process) holds `path` open.
bool BeingWritten(const std::string& path);

}  // namespace recfile
