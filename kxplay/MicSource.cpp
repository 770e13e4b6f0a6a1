/*
 * Supplies microphone samples from a WAV file resampled once at opening, or from a sine computed
 * as it is read. Position and phase persist between reads, so consecutive blocks join without a
 * jump.
 */
#include "kxplay/MicSource.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "kxplay/WavFile.h"

namespace kxplay {
namespace {
const int kToneHz = 600;
const double kToneLevel = 8000;
}  // namespace

std::unique_ptr<MicSource> MicSource::Open(int rate) {
  std::unique_ptr<MicSource> mic(new MicSource(rate));
  const char* path = std::getenv("KX_MIC_WAV");
  if (!path || !*path) return mic;
  WavSound sound;
  std::string error;
  if (ReadWav(path, sound, error)) mic->m_file = Resample(sound, rate);
  else std::fprintf(stderr, "KxPlay: KX_MIC_WAV: %s; the microphone plays a tone\n", error.c_str());
  return mic;
}

void MicSource::Read(int16_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!m_file.empty()) {
      out[i] = m_file[m_at];
      m_at = (m_at + 1) % m_file.size();
      continue;
    }
    out[i] = static_cast<int16_t>(kToneLevel * std::sin(2 * M_PI * m_phase));
    m_phase += static_cast<double>(kToneHz) / m_rate;
    // Subtracting keeps the remainder: at 8000 Hz each step is 0.075, so 14 steps reach 1.05 and
    // go on from 0.05.
    if (m_phase >= 1) m_phase -= 1;
  }
}

}  // namespace kxplay
