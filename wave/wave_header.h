// Reading the header of a RIFF/WAVE recording from fixed byte offsets.
#ifndef TAPERIX_WAVE_WAVE_HEADER_H_
#define TAPERIX_WAVE_WAVE_HEADER_H_

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace taperix {

// Values of TWaveHeader::Status.
inline constexpr std::uint16_t kHeaderOk = 0;
inline constexpr std::uint16_t kHeaderNoFile = 1;
inline constexpr std::uint16_t kHeaderReadFailed = 2;

// The header fields of a recording, taken as they stand in the file: nothing is validated here.
// Fields that were not read (Status 1, or after the first failed read with Status 2) hold 0 or
// an empty tag, which makes the sample data empty for every caller.
struct TWaveHeader {
  std::string RiffId;  // exactly 4 bytes once read; zero bytes are ordinary characters
  std::uint32_t RiffSize = 0;
  std::string WaveId;
  std::string FmtId;
  std::uint32_t FmtSize = 0;
  std::uint16_t FormatTag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SampleRate = 0;
  std::uint32_t ByteRate = 0;
  std::uint16_t BlockAlign = 0;
  std::uint16_t BitsPerSample = 0;
  std::uint16_t Status = kHeaderOk;
  std::string DataId;
  std::uint32_t DataSize = 0;
  std::uint32_t DataStart = 0;  // absolute position of the first sample
  std::uint32_t DataEnd = 0;    // absolute position one past the last sample

  friend bool operator==(const TWaveHeader&, const TWaveHeader&) = default;
};

// Reads the header of the named file. Never throws; every outcome is in Status. Opens and closes
// a handle of its own on every path.
TWaveHeader ReadWaveHeader(const std::filesystem::path& file_name);

// The little-endian value of bytes (the first byte least significant), modulo 2^32.
std::uint32_t BytesToInt(std::span<const std::uint8_t> bytes);

}  // namespace taperix

#endif  // TAPERIX_WAVE_WAVE_HEADER_H_
