/*
 * Plays a span of recorded time as a run of framed pictures and sounds, one frame to a call. Seek
 * must come first: it picks the segments and puts the position one second before the span. Next
 * walks the pictures of the current second and, once they are used up, has NextSecond fetch
 * another, from the read-ahead queue if it is there and otherwise from the shared cache. Playing
 * and reading ahead search with the same FindSecond, so the queue holds the seconds in the order
 * playback will ask for them. The stream has no lock of its own, so calls on one stream must not
 * overlap.
 */
#include "kxnet/RecordedStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include "kxnet/SimStream.h"
#include "sdk/KxFrame.h"

namespace kxnet {

RecordedStream::RecordedStream(RecordedSource source) : m_source(std::move(source)) {}

RecordedStream::~RecordedStream() { DropAhead(true); }

void RecordedStream::DropAhead(bool all) {
  while (!m_ahead.empty()) {
    m_aheadBytes -= m_ahead.front().second->Bytes();
    m_ahead.pop_front();
    if (!all) break;
  }
}

void RecordedStream::Seek(int64_t from, int64_t to, uint32_t seek) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  m_segments = FindSegments(m_source.index, m_source.channel, from, to, m_source.typeMask, now);
  m_segment = 0;
  m_from = from;
  m_to = to;
  m_second = from - 1;  // the next second is at least `from`
  m_chunk.reset();
  DropAhead(true);
  m_soundDue = false;
  m_holdMs = 0;
  m_failed = false;
  m_newStart = true;
  m_seek = seek;
  m_sought = true;
}

int64_t RecordedStream::SpanSeconds() const {
  int64_t seconds = 0, next = m_from;  // segments come by their start; overlaps count once
  for (const RecordSegment& s : m_segments) {
    // For segments 0 to 10 and 5 to 15 in a span of 0 to 12, the first adds 10 and the second only
    // 10 to 12, so the sum is 12.
    const int64_t from = std::max(s.begin, next), to = std::min(s.end, m_to);
    if (to <= from) continue;
    seconds += to - from;
    next = to;
  }
  return seconds;
}

bool RecordedStream::FindSecond(int64_t wanted, size_t& segment, int64_t& second) const {
  for (; segment < m_segments.size(); ++segment) {
    const RecordSegment& s = m_segments[segment];
    // Taking the later of the two jumps a gap: with segments 100 to 102 and 110 to 112, a wanted
    // 102 fails the first and becomes 110 in the second.
    second = std::max(wanted, s.begin);
    if (second < s.end && second < m_to) return true;
    if (second >= m_to) return false;
  }
  return false;
}

bool RecordedStream::NextSecond() {
  int64_t second = 0;
  if (!FindSecond(m_second + 1, m_segment, second)) {
    m_chunk.reset();
    return false;
  }
  m_second = second;
  m_index = 0;
  for (const RecordStall& stall : m_source.index.stalls)
    if (stall.at == second && (stall.channel < 0 || stall.channel == m_source.channel)) m_holdMs = stall.ms;
  while (!m_ahead.empty() && m_ahead.front().first < second) DropAhead(false);
  if (!m_ahead.empty() && m_ahead.front().first == second) {
    m_chunk = m_ahead.front().second;
    DropAhead(false);
  } else {
    m_chunk = RecordedSecond(m_source.spec, second);
  }
  if (!m_chunk || m_chunk->Count() == 0) m_failed = true;
  return !m_failed;
}

bool RecordedStream::ReadAhead() {
  // The bytes are checked before the encode, so the queue can pass its bound by up to one second's
  // worth.
  if (m_failed || !m_sought || m_ahead.size() >= kReadAheadSeconds || m_aheadBytes >= kReadAheadBytes) return false;
  // A copy, because FindSecond moves the segment it is given and the playing position must stay
  // where it is.
  size_t segment = m_segment;
  int64_t second = 0;
  if (!FindSecond((m_ahead.empty() ? m_second : m_ahead.back().first) + 1, segment, second)) return false;
  std::shared_ptr<const MappedSecond> chunk = EncodeRecordedSecond(m_source.spec, second);
  if (!chunk || chunk->Count() == 0) return false;  // Next tries it again in its turn
  m_aheadBytes += chunk->Bytes();
  m_ahead.emplace_back(second, std::move(chunk));
  return true;
}

void RecordedStream::End(Bytes& frame, bool lost) {
  kxframe::Header end;
  end.kind = kxframe::kEnd;
  end.lost = lost;
  end.newStart = std::exchange(m_newStart, false);
  end.seek = m_seek;
  kxframe::Put(frame, end, nullptr, 0);
}

bool RecordedStream::Next(Bytes& frame) {
  if (m_failed || !m_sought) return false;
  for (;;) {
    if (!m_chunk || m_index >= static_cast<int>(m_chunk->Count())) {
      if (m_soundDue && m_chunk) break;  // the last picture's sound first
      if (!NextSecond()) return false;
    }
    if (m_soundDue || !m_keyOnly || m_chunk->Key(static_cast<size_t>(m_index))) break;
    ++m_index;
  }
  const int fps = m_chunk->fps;
  kxframe::Header h;
  h.fps = static_cast<uint8_t>(fps);
  h.newStart = std::exchange(m_newStart, false);
  h.seek = m_seek;
  if (m_soundDue) {
    m_soundDue = false;
    // m_index has already moved past the picture this sound belongs to, so the sound takes the
    // time of the one before: picture 3 at 25 fps gives 120000 us into the second.
    const int shown = m_index - 1;
    h.timestampUs = static_cast<uint64_t>(m_second) * 1000000ULL + static_cast<uint64_t>(shown) * 1000000ULL / fps;
    const Bytes& tone = ToneFrame(fps);
    h.kind = kxframe::kAudio;
    h.codec = kxframe::kAlaw;
    kxframe::Put(frame, h, tone.data(), static_cast<uint32_t>(tone.size()));
    return true;
  }
  const size_t i = static_cast<size_t>(m_index);
  h.timestampUs = static_cast<uint64_t>(m_second) * 1000000ULL + static_cast<uint64_t>(i) * 1000000ULL / fps;
  h.kind = kxframe::kVideo;
  h.codec = kxframe::kH264;
  h.key = m_chunk->Key(i);
  h.width = static_cast<uint16_t>(m_chunk->width);
  h.height = static_cast<uint16_t>(m_chunk->height);
  const std::span<const uint8_t> picture = m_chunk->Frame(i);
  kxframe::Put(frame, h, picture.data(), static_cast<uint32_t>(picture.size()));
  ++m_index;
  m_soundDue = m_source.audio && !m_keyOnly;
  return true;
}

}  // namespace kxnet
