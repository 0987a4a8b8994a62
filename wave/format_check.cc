/*
 * Accepts only 8-bit, 11025 Hz mono headers and returns the message for the first mismatch.
 */
#include "wave/format_check.h"

namespace taperix {

std::optional<std::string_view> CheckWaveFormat(const TWaveHeader& header) {
  if (header.BitsPerSample != 8) return kMessageNot8Bit;
  if (header.SampleRate != 11025) return kMessageNot11025;
  if (header.Channels != 1) return kMessageNotMono;
  return std::nullopt;
}

}  // namespace taperix
