// Sounds that are no tape signal give no program: the scan never invents one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "synth/signal_synth.h"
#include "synth/tape_effects.h"
#include "robust_decoder/tape_scanner.h"
#include "tests/support/temp_dir.h"
#include "tests/core/robust_decoder/tape_programs.h"

namespace taperix::robust_decoder {
namespace {

// Makes sounds in memory, hands them to ScanSamples and requires an empty result. The table runs
// from silence, noise, sweeps, hum and clicks to near misses built from real tape parts: a bare
// lead-in tone and a signal of seven bytes. Speech takes another route: espeak-ng writes a WAV
// file, ReadPcm16 turns it into samples and a rate, and the test is skipped where that program is
// not installed.
struct Nothing {
  std::string name;
  // Goes both to make and to the scan. If the two differed, every pitch would shift: 2400 Hz made
  // at 44100 but scanned as 22050 would pass for 1200 Hz.
  double rate;
  // Called in the test body, so a case's samples are built only when that case runs.
  std::function<std::vector<float>(double rate)> make;
};

void PrintTo(const Nothing& n, std::ostream* os) { *os << n.name; }

std::size_t Seconds(double seconds, double rate) {
  return static_cast<std::size_t>(seconds * rate);
}

// A steady tone made as a sweep whose end lies a billionth above its start: 2400 Hz ends at
// 2400.0000024 Hz, so the two ends stay distinct without an audible change.
std::vector<float> Tone(std::size_t count, double rate, double hz, double amplitude) {
  return synth::SineSweep(count, rate, hz, hz * (1 + 1e-9), amplitude);
}

class ScanNothingTest : public ::testing::TestWithParam<Nothing> {};

TEST_P(ScanNothingTest, FindsNoProgram) {
  const Nothing& n = GetParam();
  const std::vector<float> samples = n.make(n.rate);
  // An empty recording would give no program whatever the scan did, so the case must first prove
  // it made some sound.
  ASSERT_FALSE(samples.empty());
  EXPECT_TRUE(ScanSamples(samples, n.rate).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, ScanNothingTest,
    ::testing::Values(
        Nothing{"Silence", 44100, [](double r) { return std::vector<float>(Seconds(10, r), 0); }},
        Nothing{"WhiteNoise", 44100,
                [](double r) { return synth::WhiteNoise(Seconds(20, r), 0.3, 5); }},
        Nothing{"QuietWhiteNoise", 11025,
                [](double r) { return synth::WhiteNoise(Seconds(20, r), 1e-4, 6); }},
        Nothing{"PinkNoise", 44100,
                [](double r) { return synth::PinkNoise(Seconds(20, r), 0.3, r, 7); }},
        Nothing{"SineSweep", 44100,
                [](double r) { return synth::SineSweep(Seconds(10, r), r, 100, 8000, 0.5); }},
        Nothing{"SlowSineSweep", 22050,
                [](double r) { return synth::SineSweep(Seconds(30, r), r, 1500, 3500, 0.5); }},
        Nothing{"Hum", 48000, [](double r) { return Tone(Seconds(5, r), r, 50, 0.8); }},
        Nothing{"Clicks", 44100,
                [](double r) {
                  auto samples = synth::WhiteNoise(Seconds(10, r), 0.01, 8);
                  // Adds the clicks to the vector in place, over a faint bed of noise.
                  synth::AddClicks(samples, r, 200, 0.8, 9);
                  return samples;
                }},
        // A lead-in alone, and a lead-in with too few frames after it, are no program either.
        Nothing{"LeadInAlone", 44100, [](double r) { return Tone(Seconds(5, r), r, 2400, 0.5); }},
        Nothing{"SevenFrames", 44100,
                [](double r) {
                  synth::SignalOptions options;
                  options.sample_rate = r;
                  // One byte short of the eight leading steps, -7 to 0, so the signal ends before
                  // step 1.
                  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
                  return synth::SynthesizeSignal(bytes, options).samples;
                }}),
    [](const auto& info) { return info.param.name; });

// The samples of a 16-bit PCM WAV file as espeak-ng writes it; empty if it is not one.
std::vector<float> ReadPcm16(const std::filesystem::path& file, double& rate) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  // Reads n bytes as a little-endian number, highest byte first: 0x44 0xAC gives 0xAC, then
  // 0xAC44, which is 44100.
  auto le = [&](std::size_t at, int n) {
    std::uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
  };
  std::vector<float> samples;
  if (bytes.size() < 12) return samples;
  // Chunks follow the 12-byte RIFF header, and each needs eight bytes for its id and size.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
    std::size_t size = le(at + 4, 4);
    // The chunk's body starts at at + 8 with the format tag and channel count, two bytes each, so
    // the sample rate is at at + 12.
    if (id == "fmt ") rate = le(at + 12, 4);
    if (id == "data") {
      // espeak-ng writes the data chunk while it speaks and may leave its size unset.
      size = std::min(size, bytes.size() - at - 8);
      // The bound drops an odd last byte, which is only half a sample.
      for (std::size_t i = 0; i + 1 < size; i += 2) {
        // The cast to int16_t brings back the sign: 0x8000 becomes -32768 and so -1.0.
        samples.push_back(static_cast<float>(static_cast<std::int16_t>(le(at + 8 + i, 2))) /
                          32768.0f);
      }
      break;
    }
    // RIFF pads chunks to an even length, so a size of 17 moves on by 8 + 17 + 1 = 26 bytes.
    at += 8 + size + (size & 1);
  }
  return samples;
}

TEST(ScanNothingSpeech, SpeechGivesNoProgram) {
  if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "espeak-ng is not installed";
  }
  testing::TempDir dir;
  const auto file = dir.path() / "speech.wav";
  const std::string command =
      "espeak-ng -w '" + file.string() +
      "' 'Twenty-four hundred cycles of a steady tone. Eight leading bytes, then the program, "
      "then the end marker. She sells sea shells by the sea shore, and the tape goes round and "
      "round for a whole hour.' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // ReadPcm16 sets this only when it meets a format chunk, so a rate still at 0 afterwards shows
  // that none was found.
  double rate = 0;
  const std::vector<float> speech = ReadPcm16(file, rate);
  ASSERT_GT(rate, 0);
  // Demands more than three seconds of speech, so that a nearly empty file cannot pass for a sound
  // the scan rejected.
  ASSERT_GT(speech.size(), static_cast<std::size_t>(3 * rate));
  EXPECT_TRUE(ScanSamples(speech, rate).empty());
}

}  // namespace
}  // namespace taperix::robust_decoder
