// Recordings made through the air, with everything about them known, and the score of a scan of
// them: for the tests of these conditions and for bench/air_table.cc, which measures them over
// many recordings.
//
// A recording holds two programs of random bytes with a pause between them (where a capture
// chain's automatic gain rises), goes through the condition's speaker, room and capture chain,
// then through its codec (written to a file and read back, as a voice memo is). Bytes of the
// scan are matched to the recorded ones by their place in the recording, so that a program split
// in pieces or numbered off still scores each byte once.
#ifndef TAPERIX_TESTS_SUPPORT_AIR_RECORDINGS_H_
#define TAPERIX_TESTS_SUPPORT_AIR_RECORDINGS_H_

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/decoded_program.h"
#include "synth/air_effects.h"
#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"

namespace taperix::testing {

struct AirCondition {
  std::string name;
  double rate = 44100;
  synth::AirPath path;
  double white_noise = 0;  // on the tape, before the speaker (relative to the tones)
  std::optional<synth::SoundFileType> codec;
};

// The conditions of the table "through the air", one row each.
std::vector<AirCondition> AirConditions();

struct AirRecording {
  std::vector<float> samples;  // as read back, at rate
  double rate = 0;
  std::vector<std::vector<std::uint8_t>> programs;  // the bytes recorded
  std::vector<synth::SynthesizedSignal> places;     // where each program's frames lie
  // How much later the samples are than the places (a codec's delay, the room's direct path).
  std::int64_t delay = 0;
};

// A recording of two programs of `length` random bytes under the condition; files for the codec
// go into scratch.
AirRecording MakeAirRecording(const AirCondition& condition, std::uint32_t seed,
                              const std::filesystem::path& scratch, int length = 100);

struct AirScore {
  int recordings = 0;
  int programs = 0;
  int programs_lost = 0;   // no byte of it found
  int programs_split = 0;  // its bytes reported in more than one program
  long long bytes = 0;     // recorded
  long long right = 0;     // reported with the recorded code, whatever its status
  long long ok = 0;        // reported ok
  long long wrong_ok = 0;  // reported ok with another code
  long long repaired = 0;
  long long repaired_right = 0;
  long long not_ok = 0;  // reported with another status, or not reported
  // Confidence in tenths: bytes reported (not lost) with a confidence in [k/10, (k+1)/10), the
  // last 1 itself, and how many of them were right.
  std::array<long long, 11> confidence_bytes{};
  std::array<long long, 11> confidence_right{};
  std::vector<std::string> problems;  // each wrong byte called ok, each lost or split program
  // Every byte reported (not lost): its confidence, and whether it was right.
  struct Judged {
    double confidence;
    bool right;
    format::ByteStatus status;
  };
  std::vector<Judged> judged;

  void Add(const AirScore& other);
};

// Scores the programs a scan found in recording.
AirScore ScoreAirScan(const AirRecording& recording,
                      const std::vector<format::DecodedProgram>& found);

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_AIR_RECORDINGS_H_
