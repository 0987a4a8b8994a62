/*
 * Passes or rejects a recording on three header fields, stopping at the first mismatch; format_tag
 * is not examined.
 */
#include "wave/format_check.h"

namespace taperix::wave {

std::optional<std::string_view> CheckWaveFormat(const WaveHeader& header) {
  if (header.bits_per_sample != 8) return kMessageNot8Bit;
  if (header.sample_rate != 11025) return kMessageNot11025;
  if (header.channels != 1) return kMessageNotMono;
  return std::nullopt;
}

}  // namespace taperix::wave
