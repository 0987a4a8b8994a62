/*
 * Builds a complete 8-bit mono PCM WAV image in memory: a 44-byte header put together field by
 * field, then the samples copied in unchanged.
 */
#include "audio/native_wave_file.h"

#include <limits>
#include <stdexcept>

#include "audio/convert_to_native.h"

namespace taperix::audio {
namespace {

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

// Lowest byte first, whatever the byte order of the host: 16 in 4 bytes becomes 10 00 00 00 in
// hex.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> MakeNativeWaveFile(std::span<const std::uint8_t> samples) {
  // Keeps header plus samples within 32 bits, so neither the size cast nor the RIFF sum below can
  // wrap.
  if (samples.size() > std::numeric_limits<std::uint32_t>::max() - kNativeDataStart) {
    throw std::length_error("too many samples for a WAV file");
  }
  const auto data_size = static_cast<std::uint32_t>(samples.size());
  std::vector<std::uint8_t> out;
  out.reserve(kNativeDataStart + samples.size());
  PutTag(out, "RIFF");
  // The RIFF size leaves out the tag and this field itself, 8 bytes.
  PutLe(out, kNativeDataStart - 8 + data_size, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, kNativeSampleRate, 4);
  PutLe(out, kNativeSampleRate, 4);  // bytes per second
  PutLe(out, 1, 2);                  // bytes per frame
  PutLe(out, 8, 2);                  // bits per sample
  PutTag(out, "data");
  PutLe(out, data_size, 4);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

}  // namespace taperix::audio
