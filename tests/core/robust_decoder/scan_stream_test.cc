// The scan as a stream over a whole cassette side: several programs in order, blocks fed in any
// sizes, broken frames reported as such, and a block whose signal is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "synth/signal_synth.h"
#include "synth/tape_builder.h"
#include "synth/tape_effects.h"
#include "robust_decoder/tape_scanner.h"
#include "tests/support/scan_difference.h"
#include "tests/core/robust_decoder/tape_programs.h"

namespace taperix::robust_decoder {
namespace {

using testing::CompareProgram;
using testing::RandomProgram;

TEST(ScanStream, ThreeProgramsWithNoiseAndClicksBetweenThemComeOutInOrder) {
  constexpr double kRate = 44100;
  synth::TapeBuilder tape(kRate);
  std::vector<std::vector<std::uint8_t>> sent;
  std::vector<format::ParitySense> parities = {format::ParitySense::kEven, format::ParitySense::kOdd,
                                            format::ParitySense::kEven};
  tape.AddGap(1.5, 0.05, 10, 0.9, 1);
  for (int p = 0; p < 3; ++p) {
    sent.push_back(RandomProgram(100 + p, 40 + 30 * p));
    synth::SignalOptions options;
    options.parity = parities[static_cast<std::size_t>(p)];
    options.motion.speed = 0.95 + 0.05 * p;
    tape.AddProgram(sent.back(), options);
    tape.AddGap(3, 0.05, 20, 0.9, 10 + static_cast<std::uint32_t>(p));
  }
  synth::TapeEffects effects;
  effects.white_noise = 0.2;
  synth::ApplyTapeEffects(tape.samples(), kRate, effects);

  const std::vector<format::DecodedProgram> programs = ScanSamples(tape.samples(), kRate);
  ASSERT_EQ(programs.size(), 3u);
  for (std::size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE("program " + std::to_string(p));
    for (const std::string& problem :
         CompareProgram(programs[p], sent[p], tape.programs()[p], parities[p], 15)) {
      ADD_FAILURE() << problem;
    }
  }
}

TEST(ScanStream, BlocksOfAnySizeGiveTheSameProgramsAsTheWholeRecording) {
  constexpr double kRate = 48000;
  synth::TapeBuilder tape(kRate);
  for (int p = 0; p < 2; ++p) {
    tape.AddProgram(RandomProgram(200 + p, 30), {});
    tape.AddGap(1, 0.05, 3, 0.5, 20 + static_cast<std::uint32_t>(p));
  }
  synth::TapeEffects effects;
  effects.white_noise = 0.3;
  synth::ApplyTapeEffects(tape.samples(), kRate, effects);
  const std::vector<format::DecodedProgram> whole = ScanSamples(tape.samples(), kRate);
  ASSERT_EQ(whole.size(), 2u);

  TapeScanner scanner(kRate);
  std::vector<format::DecodedProgram> streamed;
  std::mt19937 random(3);
  std::span<const float> rest(tape.samples());
  std::size_t fed_when_first_came = 0;
  while (!rest.empty()) {
    const std::size_t n = std::min<std::size_t>(rest.size(), 1 + random() % 5000);
    scanner.Feed(rest.first(n));
    rest = rest.subspan(n);
    for (format::DecodedProgram& program : scanner.TakePrograms()) {
      if (streamed.empty()) fed_when_first_came = tape.samples().size() - rest.size();
      streamed.push_back(std::move(program));
    }
  }
  for (format::DecodedProgram& program : scanner.Finish()) streamed.push_back(std::move(program));
  ASSERT_EQ(streamed.size(), 2u);
  // The first program is out long before the recording ends: soon after its end marker.
  EXPECT_LT(fed_when_first_came,
            static_cast<std::size_t>(tape.programs()[0].frames.back().last_sample + kRate / 2));
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_EQ(streamed[p].lead_in_first, whole[p].lead_in_first);
    EXPECT_EQ(streamed[p].data_last, whole[p].data_last);
    ASSERT_EQ(streamed[p].bytes.size(), whole[p].bytes.size());
    for (std::size_t i = 0; i < whole[p].bytes.size(); ++i) {
      EXPECT_EQ(streamed[p].bytes[i].code, whole[p].bytes[i].code);
      EXPECT_EQ(streamed[p].bytes[i].first_sample, whole[p].bytes[i].first_sample);
      EXPECT_EQ(streamed[p].bytes[i].confidence, whole[p].bytes[i].confidence);
    }
  }
}

using testing::FirstDifference;

TEST(ScanStream, BlockSizeNeverChangesThePrograms) {
  // Cassette sides of every kind: short or long lead-ins right after noise and clicks, any speed,
  // light or heavy hiss. The search for a block's start, and for the frames that noise hid
  // before it, reaches back past where the lead-in was first heard; a scan fed in small blocks
  // must still hold those samples, or it reads them otherwise than a scan of the whole recording.
  for (std::uint32_t seed = 0; seed < 10; ++seed) {
    std::mt19937 random(seed);
    const auto uniform = [&](double from, double to) {
      return std::uniform_real_distribution<double>(from, to)(random);
    };
    const double rate = std::array{8000.0, 11025.0, 22050.0, 44100.0}[random() % 4];
    SCOPED_TRACE("seed " + std::to_string(seed) + " at " + std::to_string(rate));
    synth::TapeBuilder tape(rate);
    tape.AddGap(uniform(0.05, 0.6), uniform(0, 0.5), static_cast<int>(random() % 5), uniform(0, 1),
                seed);
    for (std::uint32_t p = 0, programs = 1 + random() % 3; p < programs; ++p) {
      synth::SignalOptions options;
      options.lead_in_seconds = uniform(0.45, 1.2);
      options.leading_silence_seconds = uniform(0, 0.2);
      options.trailer_seconds = uniform(0, 0.3);
      options.motion.speed = uniform(0.85, 1.15);
      tape.AddProgram(RandomProgram(seed * 7 + p, 8 + static_cast<int>(random() % 40)), options);
      tape.AddGap(uniform(0.05, 0.6), uniform(0, 0.5), static_cast<int>(random() % 5),
                  uniform(0, 1), seed + 100 + p);
    }
    synth::TapeEffects effects;
    effects.white_noise = uniform(0, 1);
    synth::ApplyTapeEffects(tape.samples(), rate, effects);

    const std::vector<format::DecodedProgram> whole = ScanSamples(tape.samples(), rate);
    for (std::size_t block : {1, 7, 333, 4096}) {
      TapeScanner scanner(rate);
      std::vector<format::DecodedProgram> streamed;
      const std::span<const float> samples(tape.samples());
      for (std::size_t at = 0; at < samples.size(); at += block) {
        scanner.Feed(samples.subspan(at, std::min(block, samples.size() - at)));
        for (format::DecodedProgram& program : scanner.TakePrograms()) streamed.push_back(std::move(program));
      }
      for (format::DecodedProgram& program : scanner.Finish()) streamed.push_back(std::move(program));
      EXPECT_EQ(FirstDifference(whole, streamed), "") << "blocks of " << block;
    }
  }
}

struct Broken {
  format::ParitySense parity;
  std::vector<std::size_t> wrong_parity;
  std::vector<std::size_t> wrong_stop;
};

TEST(ScanStream, BrokenFramesAreReportedAndTheRestStaysRight) {
  for (const Broken& broken : {Broken{format::ParitySense::kEven, {3, 20, 21}, {}},
                               Broken{format::ParitySense::kOdd, {0, 50}, {10}},
                               Broken{format::ParitySense::kEven, {}, {5, 30}}}) {
    const auto bytes = RandomProgram(300, 60);
    synth::SignalOptions options;
    options.sample_rate = 22050;
    options.parity = broken.parity;
    options.wrong_parity = broken.wrong_parity;
    options.wrong_stop = broken.wrong_stop;
    const synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
    const std::vector<format::DecodedProgram> programs = ScanSamples(signal.samples, options.sample_rate);
    ASSERT_EQ(programs.size(), 1u);
    const format::DecodedProgram& program = programs[0];
    EXPECT_EQ(program.parity,
              broken.parity == format::ParitySense::kEven ? format::ParitySense::kEven : format::ParitySense::kOdd);
    ASSERT_EQ(program.bytes.size(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      format::ByteStatus want = format::ByteStatus::kOk;
      for (std::size_t f : broken.wrong_parity) {
        if (f == i) want = format::ByteStatus::kParity;
      }
      for (std::size_t f : broken.wrong_stop) {
        if (f == i) want = format::ByteStatus::kFrame;
      }
      EXPECT_EQ(program.bytes[i].code, bytes[i]) << "frame " << i;
      EXPECT_EQ(program.bytes[i].status, want) << "frame " << i;
    }
  }
}

TEST(ScanStream, ASignalLostInTheMiddleCutsTheBlockOff) {
  const auto bytes = RandomProgram(400, 80);
  synth::SignalOptions options;
  options.sample_rate = 44100;
  synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
  // The signal stops after frame 40; hiss goes on.
  const auto cut = static_cast<std::size_t>(signal.frames[40].last_sample + 1);
  const std::vector<float> hiss = synth::WhiteNoise(signal.samples.size() - cut, 0.05, 4);
  std::copy(hiss.begin(), hiss.end(), signal.samples.begin() + static_cast<std::ptrdiff_t>(cut));

  for (bool truncate : {false, true}) {
    std::span<const float> samples(signal.samples);
    // Cut short in the middle of frame 41 instead: the recording ends there.
    if (truncate) samples = samples.first(cut + 2000);
    const std::vector<format::DecodedProgram> programs = ScanSamples(samples, options.sample_rate);
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].end, format::BlockEnd::kCutOff);
    ASSERT_EQ(programs[0].bytes.size(), 41u) << truncate;
    for (std::size_t i = 0; i < 41; ++i) EXPECT_EQ(programs[0].bytes[i].code, bytes[i]);
    EXPECT_NEAR(static_cast<double>(programs[0].data_last), static_cast<double>(cut - 1), 15);
  }
}

TEST(ScanStream, NoBlockGoesOnAfterAnEndMarkerFromStepNineOn) {
  // The first frame broken: the start-bit search passes it by and the block begins at the
  // second, so the end marker at steps 8 and 9 first reads as steps 7 and 8, too early to end
  // the block. With every other frame broken too, the block has its eight good frames only after
  // that, and only then is the frame before it looked for: found, it puts the marker back at
  // step 9, where the block must end.
  std::vector<std::uint8_t> bytes = {0x0F, 0x20, 0x31, 0x42, 0x53, 0x64, 0x75, 0x86,  // -7..0
                                     0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0xFF,  // 1..8
                                     0x00};                                           // 9
  for (int i = 0; i < 12; ++i) bytes.push_back(static_cast<std::uint8_t>(0x13 * i + 2));
  bytes.push_back(0xFF);
  bytes.push_back(0x00);
  synth::SignalOptions options;
  options.sample_rate = 11025;
  options.wrong_stop = {0, 3, 4, 6, 8, 10, 11, 13, 15, 16};
  const synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
  for (const format::DecodedProgram& program : ScanSamples(signal.samples, options.sample_rate)) {
    for (std::size_t i = 1; i + 1 < program.bytes.size(); ++i) {
      EXPECT_FALSE(program.bytes[i].step >= 9 && program.bytes[i - 1].code == 0xFF &&
                   program.bytes[i].code == 0x00)
          << "the block goes on after the end marker at step " << program.bytes[i].step;
    }
  }
}

}  // namespace
}  // namespace taperix::robust_decoder
