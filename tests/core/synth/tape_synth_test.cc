/*
 * Checks the 8-bit recordings made from program bytes, from single cycles up to the finished WAV
 * file. SynthesizeSamples gives unsigned samples around a mid level of 128, and the tests read
 * tones and bits back by counting upward crossings of that level. Most start from Quiet, so that
 * lengths and counts depend only on the lead-in and the bytes. The file tests then read the header
 * and samples back, and ask soxi for a second opinion where it is installed.
 */
#include "synth/tape_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "format/tones.h"
#include "tests/support/temp_dir.h"
#include "wave/sample_file.h"
#include "wave/wave_header.h"

namespace taperix::synth {
namespace {

using taperix::testing::TempDir;

// Lengths in samples of the runs between upward crossings of the mid level: one per cycle.
std::vector<int> CycleLengths(const std::vector<std::uint8_t>& samples) {
  std::vector<int> lengths;
  // -1 means no crossing yet. The stretch before the first crossing is not a whole cycle and is
  // left out, as is the one after the last.
  int last = -1;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 128 && samples[i] >= 128) {
      if (last >= 0) lengths.push_back(static_cast<int>(i) - last);
      last = static_cast<int>(i);
    }
  }
  return lengths;
}

// What soxi prints for one of its options.
std::string Soxi(const std::string& option, const std::filesystem::path& file) {
  const std::string command = "soxi " + option + " '" + file.string() + "' 2>/dev/null";
  std::string output;
  // If the command cannot be started the text stays empty, and the caller's comparison fails. On
  // success it ends in the line break that soxi prints.
  if (std::FILE* soxi = popen(command.c_str(), "r")) {
    char buffer[256];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, soxi)) > 0) output.append(buffer, got);
    pclose(soxi);
  }
  return output;
}

// Leaves out the silence at both ends and the trailer. The lead-in keeps its default, so a test
// that depends on length or on the first sample has to set it.
SynthOptions Quiet() {
  SynthOptions options;
  options.leading_silence_seconds = 0;
  options.trailing_silence_seconds = 0;
  options.trailer_seconds = 0;
  return options;
}

TEST(SynthesizeSamples, LastsTheLeadInPlusTwelveBitsPerByteAtThreeHundredBaud) {
  SynthOptions options = Quiet();
  options.lead_in_seconds = 1.0;  // 2400 whole cycles at 2400 Hz
  const std::vector<std::uint8_t> bytes(30, 0x5A);
  const auto samples = SynthesizeSamples(bytes, options);
  // 30 bytes of 12 bits take 1.2 s, so with the lead-in 2.2 s or 24255 samples. At speed 1.25 that
  // shrinks to 1.76 s or 19404 samples.
  const double seconds = 1.0 + 30 * 12 / 300.0;
  EXPECT_NEAR(static_cast<double>(samples.size()), seconds * 11025, 1.0);

  options.speed = 1.25;
  const auto faster = SynthesizeSamples(bytes, options);
  EXPECT_NEAR(static_cast<double>(faster.size()), seconds / 1.25 * 11025, 1.0);
}

TEST(SynthesizeSamples, SendsStartBitDataLeastSignificantFirstParityAndTwoStopBits) {
  // Each bit lasts 1/300 s: eight fast cycles for 1, four slow ones for 0. Read the bits back
  // by the number of upward crossings inside each bit's time.
  SynthOptions options = Quiet();
  // Without a lead-in the start bit begins at sample 0, which the bit windows below rely on.
  options.lead_in_seconds = 0;
  const std::uint8_t byte = 0b1011'0001;  // four ones: even parity bit 0
  const auto samples = SynthesizeSamples(std::vector<std::uint8_t>{byte}, options);
  // 36.75 samples, not a whole number, so each window edge is rounded from the start instead of
  // adding up a rounded length.
  const double per_bit = 11025.0 / 300.0;
  std::string bits;
  for (int bit = 0; bit < 12; ++bit) {
    const auto from = static_cast<std::size_t>(std::lround(bit * per_bit));
    const auto to = static_cast<std::size_t>(std::lround((bit + 1) * per_bit));
    int cycles = 0;
    // Both samples of a pair must lie inside the bit, so a crossing right on the border counts for
    // neither neighbour. A 1 may then show 7 cycles instead of 8, and the limit of 6 still keeps
    // it apart from the 4 of a 0.
    for (std::size_t i = from + 1; i < to && i < samples.size(); ++i) {
      cycles += samples[i - 1] < 128 && samples[i] >= 128;
    }
    bits += cycles >= 6 ? '1' : '0';
  }
  // Start bit, then 0xB1 from its lowest bit up, parity, and two stop bits.
  EXPECT_EQ(bits, "0" "10001101" "0" "11");
}

TEST(SynthesizeSamples, UsesTheTonesAskedFor) {
  for (const auto& [high, low] :
       {std::pair{2400.0, 1200.0}, std::pair{format::kMachineHighHz, format::kMachineLowHz}}) {
    SynthOptions options = Quiet();
    options.high_hz = high;
    options.low_hz = low;
    options.lead_in_seconds = 0.5;
    // With no bytes and no silence, the lead-in at the high tone is all there is.
    const auto lead_in = CycleLengths(SynthesizeSamples({}, options));
    ASSERT_FALSE(lead_in.empty());
    double mean = 0;
    for (int length : lead_in) mean += length;
    // At 2400 Hz a cycle is 4.59 samples, so single ones measure 4 or 5. Only their mean shows the
    // tone to within 0.05.
    mean /= static_cast<double>(lead_in.size());
    EXPECT_NEAR(mean, 11025.0 / high, 0.05) << high;

    options.lead_in_seconds = 0;
    const auto zeros = CycleLengths(SynthesizeSamples(std::vector<std::uint8_t>(20, 0), options));
    // A plain local, because clang 14 cannot capture a structured binding in a lambda.
    const double low_cycle = 11025.0 / low;
    // Slow cycles are told from fast ones by length: at 1200 Hz they take 9.19 samples against
    // 4.59, so a margin of 1.5 takes in the rounding without reaching the fast ones. Zero bytes
    // have even parity 0, which makes that bit slow too.
    const auto slow = std::count_if(zeros.begin(), zeros.end(),
                                    [&](int n) { return std::abs(n - low_cycle) < 1.5; });
    // Per frame of a zero byte: start, eight data and the parity bit are slow (4 cycles each).
    EXPECT_NEAR(static_cast<double>(slow), 20 * 10 * 4, 3) << low;
  }
}

TEST(SynthesizeSamples, AppliesAmplitudeOffsetAndSeededNoise) {
  SynthOptions options = Quiet();
  options.lead_in_seconds = 0.2;
  options.amplitude = 50;
  options.dc_offset = 10;
  const auto clean = SynthesizeSamples({}, options);
  EXPECT_EQ(*std::max_element(clean.begin(), clean.end()), 128 + 10 + 50);
  EXPECT_EQ(*std::min_element(clean.begin(), clean.end()), 128 + 10 - 50);

  options.amplitude = 127;
  // The peak would be 128 + 60 + 127 = 315. Cut to eight bits without clipping, it would wrap to
  // 59.
  options.dc_offset = 60;
  const auto clipped = SynthesizeSamples({}, options);
  EXPECT_EQ(*std::max_element(clipped.begin(), clipped.end()), 255) << "clipped, not wrapped";

  // Starts afresh, so the amplitude and offset from above do not clip the noise away.
  options = Quiet();
  options.noise = 8;
  options.noise_seed = 7;
  const auto noisy = SynthesizeSamples(std::vector<std::uint8_t>{1, 2}, options);
  EXPECT_EQ(noisy, SynthesizeSamples(std::vector<std::uint8_t>{1, 2}, options)) << "repeatable";
  options.noise_seed = 8;
  EXPECT_NE(noisy, SynthesizeSamples(std::vector<std::uint8_t>{1, 2}, options));
}

TEST(SynthesizeSamples, StartsAndEndsWithSilenceAtTheMidLevel) {
  SynthOptions options;
  options.leading_silence_seconds = 0.1;
  options.trailing_silence_seconds = 0.2;
  const auto samples = SynthesizeSamples(std::vector<std::uint8_t>{0xFF}, options);
  // 0.1 s is 1102.5 samples and 0.2 s is 2205. Checking slightly fewer keeps the rounding at the
  // border out of the test.
  EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 1100, [](auto v) { return v == 128; }));
  EXPECT_TRUE(std::all_of(samples.end() - 2200, samples.end(), [](auto v) { return v == 128; }));
}

TEST(WriteRecording, WritesAnEightBitMonoRecordingThatReadsBackSampleBySample) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 0x2B, 0xFF, 0};
  const auto name = dir / "program.wav";
  WriteRecording(name, bytes);
  // Neither call is given options, so this also holds the defaults of the two functions together.
  const auto samples = SynthesizeSamples(bytes);

  const wave::WaveHeader header = wave::ReadWaveHeader(name);
  EXPECT_EQ(header.status, wave::HeaderStatus::kOk);
  EXPECT_EQ(header.channels, 1u);
  EXPECT_EQ(header.sample_rate, 11025u);
  EXPECT_EQ(header.bits_per_sample, 8u);
  // One channel of one byte per sample, so the data size in bytes equals the sample count.
  EXPECT_EQ(header.data_size, samples.size());

  wave::SampleFile file;
  ASSERT_TRUE(file.Open(name));
  // Stops at the first difference, since one shifted sample would otherwise report thousands.
  for (std::uint32_t i = 0; i < samples.size(); ++i) {
    ASSERT_EQ(file.ReadSample(header.data_start + i), samples[i]) << i;
  }

  // A standard tool agrees on the format, where one is installed.
  if (std::system("command -v soxi >/dev/null 2>&1") != 0) {
    // Ends the test here and marks it skipped, but the header and sample checks above have already
    // run.
    GTEST_SKIP() << "soxi is not installed";
  }
  EXPECT_EQ(Soxi("-t", name), "wav\n");
  EXPECT_EQ(Soxi("-r", name), "11025\n");
  EXPECT_EQ(Soxi("-c", name), "1\n");
  EXPECT_EQ(Soxi("-b", name), "8\n");
}

TEST(MakeWaveFile, WritesWhateverHeaderTheCallerAsksFor) {
  wave::WaveFormat format;
  format.fmt_size = 18;
  format.channels = 2;
  format.sample_rate = 22050;
  format.bits_per_sample = 16;
  // Far more than the eight bytes that follow. The header must give back the size as claimed, not
  // as found.
  format.data_size = 0xFFFFFFF0u;
  TempDir dir;
  const wave::WaveHeader header = wave::ReadWaveHeader(
      dir.Write("odd.wav", wave::MakeWaveFile(std::vector<std::uint8_t>(8, 128), format)));
  EXPECT_EQ(header.status, wave::HeaderStatus::kOk);
  EXPECT_EQ(header.fmt_size, 18u);
  EXPECT_EQ(header.channels, 2u);
  EXPECT_EQ(header.sample_rate, 22050u);
  // The format sets neither this nor the block size. They follow from 2 channels of 2 bytes: 4
  // bytes per frame, times 22050 frames per second.
  EXPECT_EQ(header.byte_rate, 22050u * 4);
  EXPECT_EQ(header.block_align, 4u);
  EXPECT_EQ(header.bits_per_sample, 16u);
  EXPECT_EQ(header.data_id, "data");
  EXPECT_EQ(header.data_size, 0xFFFFFFF0u);
  // 12 bytes of RIFF header, 8 + 18 for the fmt chunk and 8 for the data chunk's head. With the
  // usual fmt size of 16 it would be 44.
  EXPECT_EQ(header.data_start, 46u);
}

}  // namespace
}  // namespace taperix::synth
