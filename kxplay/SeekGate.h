// Which of a player's frames answer its newest start or seek. Each move of
// the player's stream that its caller makes (a start, a seek) gets the next
// number (Ask); the stream's first frame of that place (kxframe::kNewStart,
// a picture or its end) brings the number back. Streams turn to a seek on
// their own threads and quick seeks overtake one another, so a mark may come
// that answers an older one: it and every frame after it, up to the next
// mark, are let go undecoded, as are the frames of the place left that still
// come after the ask. Not thread-safe: the player locks it.
#pragma once
#include <algorithm>
#include <cstdint>
#include "sdk/KxFrame.h"

namespace kxplay {

class SeekGate {
 public:
  enum class Verdict {
    kTake,  // a frame of the newest place
    kMove,  // the first frame of the newest place: what is held goes
    kDrop   // of an older start or seek
  };

  // A start or seek of the player's stream is on its way: its number.
  uint32_t Ask() {
    m_asked = ++m_last;
    m_stale = true;
    return m_asked;
  }
  Verdict Take(const kxframe::Header& header) {
    if (header.newStart) {
      m_stale = header.seek < m_asked;
      if (m_stale) return Verdict::kDrop;
      // A number past the newest asked: a move the player was not told of.
      m_asked = header.seek;
      m_last = std::max(m_last, m_asked);
      return Verdict::kMove;
    }
    return m_stale ? Verdict::kDrop : Verdict::kTake;
  }

 private:
  uint32_t m_last = 0;   // the newest number given
  uint32_t m_asked = 0;  // the newest start or seek asked for, or answered
  bool m_stale = false;  // the frames coming in answer an older one
};

}  // namespace kxplay
