// The seconds a held play reads ahead (RecordedStream::ReadAhead), kept in
// memory mapped for them alone rather than in the allocator's heaps. A block
// goes back to the system (munmap) as soon as none of its seconds is kept or
// playing: giving a long hold's memory back walks no heap and takes no lock
// that another thread's allocation needs. malloc_trim(0), which gave it back
// before, held each heap's lock while it walked it, so that every decoding
// and drawing thread stood with it: up to seconds with sixteen channels held.
// Used by one thread at a time (a play's); the count of mapped bytes is the
// process's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include "kxnet/H264Loop.h"

namespace kxnet {

class MappedSeconds {
 public:
  // Seconds share blocks of this size (a camera's 1500 kbps fill one to
  // within 2 %); a larger second gets one of its own.
  static constexpr size_t kBlockBytes = 2u << 20;

  class Block;
  struct Record;

  // One kept second, its frames as they were encoded. While any Second of a
  // block is held (kept here, or taken to play), the block stays mapped.
  class Second {
   public:
    Second() = default;
    explicit operator bool() const { return m_record != nullptr; }
    int64_t At() const;
    size_t Frames() const;
    const uint8_t* Data(size_t frame) const;
    size_t Size(size_t frame) const;
    bool Key(size_t frame) const;
    int Width() const;
    int Height() const;
    int Fps() const;
    size_t Bytes() const;  // its frames', without what describes them

   private:
    friend class MappedSeconds;
    std::shared_ptr<const Block> m_block;
    const Record* m_record = nullptr;
  };

  MappedSeconds() = default;
  MappedSeconds(const MappedSeconds&) = delete;
  MappedSeconds& operator=(const MappedSeconds&) = delete;

  // Copies the second's frames in, after those kept; false (nothing kept)
  // when the system maps no memory for it.
  bool Push(int64_t at, const EncodedLoop& chunk);
  bool Empty() const { return m_seconds.empty(); }
  size_t Count() const { return m_seconds.size(); }
  const Second& Front() const { return m_seconds.front(); }
  const Second& Back() const { return m_seconds.back(); }
  // Takes the oldest off the list and hands it over (to play).
  Second TakeFront();
  void Clear();
  // The bytes of the frames kept (not those taken off).
  size_t Bytes() const { return m_bytes; }

  // The bytes mapped for kept seconds in the whole process, those taken to
  // play included, until their blocks go back.
  static size_t MappedBytes();

 private:
  std::deque<Second> m_seconds;
  std::shared_ptr<Block> m_open;  // the block filled next
  size_t m_bytes = 0;
};

}  // namespace kxnet
