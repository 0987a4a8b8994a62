// Reading the header of a RIFF/WAVE recording from fixed byte offsets.
#ifndef TAPERIX_WAVE_WAVE_HEADER_H_
#define TAPERIX_WAVE_WAVE_HEADER_H_

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace taperix::wave {

// How far reading a header got. The numbers are the ones `taperix-cli info` prints.
enum class HeaderStatus : std::uint16_t {
  kOk = 0,          // every field read
  kNoFile = 1,      // no such file (or not a regular file)
  kReadFailed = 2,  // the file opened but a read failed
};

// The header fields of a recording, taken as they stand in the file: nothing is validated here.
// Fields that were not read (kNoFile, or after the first failed read with kReadFailed) hold 0 or
// an empty tag, which makes the sample data empty for every caller.
struct WaveHeader {
  std::string riff_id;  // exactly 4 bytes once read; zero bytes are ordinary characters
  std::uint32_t riff_size = 0;
  std::string wave_id;
  std::string fmt_id;
  std::uint32_t fmt_size = 0;
  std::uint16_t format_tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint32_t byte_rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits_per_sample = 0;
  HeaderStatus status = HeaderStatus::kOk;
  std::string data_id;
  std::uint32_t data_size = 0;
  std::uint32_t data_start = 0;  // absolute position of the first sample
  std::uint32_t data_end = 0;    // absolute position one past the last sample

  friend bool operator==(const WaveHeader&, const WaveHeader&) = default;
};

// Reads the header of the named file. Never throws; every outcome is in status. Opens and closes
// a handle of its own on every path.
WaveHeader ReadWaveHeader(const std::filesystem::path& file_name);

// Reads the header from the bytes of a whole recording, exactly as from a file holding them
// (status is never kNoFile). Never throws.
WaveHeader ReadWaveHeader(std::span<const std::uint8_t> bytes);

// The little-endian value of bytes (the first byte least significant), modulo 2^32.
std::uint32_t BytesToInt(std::span<const std::uint8_t> bytes);

}  // namespace taperix::wave

#endif  // TAPERIX_WAVE_WAVE_HEADER_H_
