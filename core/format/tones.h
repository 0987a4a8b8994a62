// The tones of the recording and the sample rates a recording may have: the one place the
// decoders, the synthesizer and the front ends take them from.
//
// - A 1 bit is eight cycles of the high tone, a 0 bit four of the low tone, an octave below.
// - The nominal tones are 2400 and 1200 Hz. The machines divide their clock crystal by 14 and by
//   28 and so write a little lower, 2340.6 and 1170.3 Hz: a tape of theirs played at the right
//   speed reads 0.975 of the nominal speed.
// - Recordings are read and written from kMinSampleRate to kMaxSampleRate; a rate outside comes
//   from a broken or hostile header.
#ifndef TAPERIX_FORMAT_TONES_H_
#define TAPERIX_FORMAT_TONES_H_

#include <cstdint>

namespace taperix::format {

inline constexpr double kNominalHighHz = 2400.0;
inline constexpr double kNominalLowHz = 1200.0;

// The machines' clock crystal, and the tones they make of it.
inline constexpr double kCrystalHz = 32768.0;
inline constexpr double kMachineHighHz = kCrystalHz / 14.0;
inline constexpr double kMachineLowHz = kCrystalHz / 28.0;

inline constexpr std::uint32_t kMinSampleRate = 8000;
inline constexpr std::uint32_t kMaxSampleRate = 192000;

}  // namespace taperix::format

#endif  // TAPERIX_FORMAT_TONES_H_
