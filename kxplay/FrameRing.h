// A queue of at most N items in storage made once: pushing and popping
// take nothing from the heap, as a deque does every few items.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace kxplay {

template <typename T, size_t N>
class FrameRing {
 public:
  bool empty() const { return m_count == 0; }
  bool full() const { return m_count == N; }
  size_t size() const { return m_count; }
  T& front() { return m_items[m_head]; }
  T& back() { return m_items[(m_head + m_count - 1) % N]; }
  // The i-th item from the front.
  T& at(size_t i) { return m_items[(m_head + i) % N]; }
  // False when full.
  bool push_back(T&& item) {
    if (full()) return false;
    if (m_items.empty()) m_items.resize(N);  // on first use: idle players keep none
    m_items[(m_head + m_count) % N] = std::move(item);
    ++m_count;
    return true;
  }
  // The front item stays in its slot, moved from or not, until pushed over.
  void pop_front() {
    m_head = (m_head + 1) % N;
    --m_count;
  }
  // Hands every item to `take` (to keep what it owns), then empties.
  template <typename F>
  void clear(F&& take) {
    for (; m_count > 0; pop_front()) take(front());
  }

 private:
  std::vector<T> m_items;
  size_t m_head = 0;
  size_t m_count = 0;
};

}  // namespace kxplay
