// The talk player's microphone: a 600 Hz tone, or the sound of the WAV file
// that the setting KX_MIC_WAV names, looped, at the talk's rate. A file that
// cannot be used is reported on standard error and the tone plays instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kxplay {

class MicSource {
 public:
  // Reads KX_MIC_WAV now.
  static std::unique_ptr<MicSource> Open(int rate);
  // The next `count` samples.
  void Read(int16_t* out, size_t count);
  bool FromFile() const { return !m_file.empty(); }

 private:
  explicit MicSource(int rate) : m_rate(rate) {}
  const int m_rate;
  std::vector<int16_t> m_file;  // empty: the tone
  size_t m_at = 0;
  double m_phase = 0;  // of the tone, in turns
};

}  // namespace kxplay
