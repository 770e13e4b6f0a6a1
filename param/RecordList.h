// The records of a page as the library delivered them: fixed-size byte
// records kept back to back, so a write hands the library the first one and
// the count.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class RecordList {
 public:
  explicit RecordList(size_t itemSize = 0) : m_itemSize(itemSize) {}
  size_t ItemSize() const { return m_itemSize; }
  size_t Count() const { return m_itemSize ? m_bytes.size() / m_itemSize : 0; }
  bool Empty() const { return m_bytes.empty(); }
  void Clear() { m_bytes.clear(); }
  void Append(const void* record) {
    const uint8_t* p = static_cast<const uint8_t*>(record);
    m_bytes.insert(m_bytes.end(), p, p + m_itemSize);
  }
  uint8_t* At(size_t i) { return m_bytes.data() + i * m_itemSize; }
  const uint8_t* At(size_t i) const { return m_bytes.data() + i * m_itemSize; }
  uint8_t* Data() { return m_bytes.empty() ? nullptr : m_bytes.data(); }

 private:
  size_t m_itemSize;
  std::vector<uint8_t> m_bytes;
};
