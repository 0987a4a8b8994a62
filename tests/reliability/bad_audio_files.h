// Recordings of any format broken in the ways real files are, for the scan's bad-input table
// through the core and through taperix-cli. Each writes its file below a folder and returns it.
#ifndef TAPERIX_TESTS_RELIABILITY_BAD_AUDIO_FILES_H_
#define TAPERIX_TESTS_RELIABILITY_BAD_AUDIO_FILES_H_

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/support/temp_dir.h"

namespace taperix::testing {

inline constexpr std::uint32_t kBadAudioRate = 44100;

// The table's program as a float signal at kBadAudioRate, with a trailer tone of trailer seconds
// behind it: a FLAC file's bytes then lie in proportion to the time.
std::vector<float> ProgramSignal(double trailer = 0.1);

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& file);

// A 16-bit PCM WAV header with any channel count and rate, over a few frames of silence.
std::vector<std::uint8_t> WaveWithFormat(std::uint16_t channels, std::uint32_t rate);

// An RF64 header (lengths in 64 bits) claiming frames 16-bit mono frames over real_frames.
std::vector<std::uint8_t> Rf64Claiming(std::uint64_t frames, std::size_t real_frames);

// The program as FLAC with garbage over a stretch behind it (the program stays whole), or over
// every seventh byte of its last quarter (inside the program).
std::filesystem::path WriteDamagedFlac(const TempDir& dir, bool inside_program);

// The program as a 32-bit float WAV with NaN, both infinities and denormals scattered through it.
std::filesystem::path WriteOddFloats(const TempDir& dir);

// 2 GiB (less 64 bytes) of 16-bit silence over 64 channels at 192 kHz, a hole in the file that
// takes no disk space.
inline constexpr std::uint16_t kSparseChannels = 64;
inline constexpr std::uint64_t kSparseDataBytes = (std::uint64_t{1} << 31) - 64;
std::filesystem::path WriteSparseSilence(const TempDir& dir);

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_RELIABILITY_BAD_AUDIO_FILES_H_
