/*
 * Recordings are synthesized from known bytes, run through Analyse, and the result is compared
 * with what ExpectedDecoding derives from the same bytes. The parameterized cases vary the signal
 * or the byte sequence and check the listing, the token texts, the program text, the step table
 * and the DecodedProgram against each other. The AnalyseTest fixture instead keeps one
 * AnalyseState and one SampleFile over several runs, to show what an analysis overwrites and what
 * it leaves from the run before. AnalyseSamples is also called directly with a counting reader, to
 * bound the work done on a header that claims too much.
 */
#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "format/tones.h"
#include "synth/tape_synth.h"
#include "tests/support/counting_reader.h"
#include "tests/support/golden.h"
#include "tests/support/memory_reader.h"
#include "tests/support/temp_dir.h"

namespace taperix::analysis {
namespace {

using testing::ExpectedDecoding;
using testing::ExpectedTriggerStart;
using testing::GoldenDecoding;
using testing::MakeGoldenTokens;
using testing::TempDir;

// The same level goes to Analyse and to ExpectedTriggerStart; with two different levels the start
// positions would not be comparable.
constexpr std::int32_t kTriggerLevel = 30;

// Eight leading bytes (steps -7 to 0), then a program that uses both tables, line breaks, an
// empty token, a non-ASCII token, bytes 0 and 255, and the end marker.
std::vector<std::uint8_t> Program() {
  // These 27 bytes fill steps -7 to 19. The 255 at step 15 ends the program text, but as a 1
  // follows it, decoding goes on until the 255 and 0 at steps 18 and 19.
  return {0x10, 0x20, 0x00, 0xFF, 0x30, 0x40, 0x50, 0x5A,  // steps -7..0
          0x81, 0x00, 0x0D,                                // T81 T00 T0D + line break
          43,   0x48, 0x41, 0x4C, 0x5B, 0x0A,              // to alphabet: HALÄ + line break
          0xFE, 43,   0xFE, 0xC7, 0x0D,                    // empty in both tables
          0xFF, 0x01, 0x02, 0xFF, 0x00};                   // 255 ends the text; marker
}

// All 1031 steps without an end marker; bytes 0 and 255 occur, never 255 followed by 0.
std::vector<std::uint8_t> NoEndMarker() {
  // 1031 bytes fill the step table exactly: steps -7 to 1023. The seed is fixed, so each run gets
  // the same bytes.
  std::vector<std::uint8_t> bytes;
  std::mt19937 random(7);
  while (bytes.size() < 1031) {
    auto byte = static_cast<std::uint8_t>(random() & 0xFF);
    // A 0 straight after a 255 would be an end marker, so it becomes 1.
    if (byte == 0 && !bytes.empty() && bytes.back() == 255) byte = 1;
    bytes.push_back(byte);
  }
  // These overwrites make sure that a 255 (step 13) and a 0 (step 23) occur whatever the generator
  // gave. Their neighbours 7 and 3 are set as well, so that the overwriting cannot form a 255, 0
  // pair.
  bytes[20] = 255;
  bytes[21] = 7;
  bytes[29] = 3;
  bytes[30] = 0;
  return bytes;
}

// Leading steps with the end marker's 255 at step `step - 1` and its 0 at `step`, then the bytes
// of rest.
std::vector<std::uint8_t> MarkerAt(int step, std::vector<std::uint8_t> rest) {
  std::vector<std::uint8_t> bytes;
  // For step 9 this writes 15 bytes, 0x59 to 0x67, at steps -7 to 7; the 255 then lands at step 8
  // and the 0 at step 9, 17 bytes in all. For the steps used here the filler never reaches 0, 43
  // or 255, so it neither switches the table nor forms a marker.
  for (int s = -7; s < step - 1; ++s) bytes.push_back(static_cast<std::uint8_t>(0x60 + s));
  bytes.push_back(255);
  bytes.push_back(0);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

struct GoldenCase {
  std::string name;
  std::vector<std::uint8_t> bytes;
  synth::SynthOptions options;
  std::size_t want_step_lines;  // counted independently of the golden helper
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoldenCase. Without it a failure would dump the raw bytes of the struct instead of the name.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// A lambda without captures converts to this function pointer, and the conversion fixes its auto&
// to SynthOptions&. A lambda that captures something would not compile here.
synth::SynthOptions With(void (*change)(synth::SynthOptions&)) {
  synth::SynthOptions options;
  change(options);
  return options;
}

class AnalyseGoldenTest : public ::testing::TestWithParam<GoldenCase> {
 protected:
  TempDir dir_;
  tokens::TokenTables tokens_ = MakeGoldenTokens();
};

TEST_P(AnalyseGoldenTest, DecodesTheRecordedBytes) {
  const GoldenCase& c = GetParam();
  const auto samples = synth::SynthesizeSamples(c.bytes, c.options);
  const auto file_name = dir_.Write("tape.wav", synth::MakeWaveFile(samples));
  const wave::WaveHeader header = wave::ReadWaveHeader(file_name);
  // Analyse relies on the positions in this header, so a header that was not read properly ends
  // the test here.
  ASSERT_EQ(header.status, wave::HeaderStatus::kOk);

  wave::SampleFile sample_file;
  faithful_decoder::AnalyseState state;
  const AnalyseResult result =
      Analyse(file_name, header, kTriggerLevel, tokens_, sample_file, state);
  const GoldenDecoding golden = ExpectedDecoding(c.bytes, tokens_);

  EXPECT_TRUE(result.file_found);
  EXPECT_TRUE(result.lead_in_found);
  EXPECT_EQ(result.trigger_start, ExpectedTriggerStart(samples, header.data_start, kTriggerLevel));
  // The listing starts with a heading line, so 27 steps give 28 lines. Checking the hand-written
  // count first means that a mistake shared by Analyse and the golden helper does not go
  // unnoticed.
  EXPECT_EQ(result.listing.size(), c.want_step_lines + 1);
  if (c.want_step_lines == 1031) {
    // Searching backwards from position 0 can only match at the start of the line, so this tests a
    // prefix: the last line must belong to step 1023.
    EXPECT_EQ(result.listing.back().rfind("1023 : ", 0), 0u) << result.listing.back();
  }
  EXPECT_EQ(result.listing, golden.listing);
  // Token text k belongs to step k - 7 and to listing line k + 1, because only the listing has the
  // heading. The loop below indexes by this rule, so a mismatch in size has to stop the test.
  ASSERT_EQ(result.token_texts.size() + 1, result.listing.size());
  for (std::size_t k = 0; k < result.token_texts.size(); ++k) {
    // Leading steps show no token; from step 1 on each line ends with its step's token text.
    if (k < 8) {
      EXPECT_EQ(result.token_texts[k], "") << "step " << k - 7;
    }
    EXPECT_TRUE(result.listing[k + 1].ends_with(" " + result.token_texts[k]))
        << result.listing[k + 1];
  }
  EXPECT_EQ(result.last_step, golden.last_step);
  EXPECT_EQ(result.program_text, golden.program_text);
  for (int step = -7; step <= golden.last_step; ++step) {
    // The golden steps are a plain vector from index 0, while the step table is indexed by the
    // step itself: step -7 is golden entry 0.
    const faithful_decoder::Step& want = golden.steps[static_cast<std::size_t>(step + 7)];
    EXPECT_EQ(state.steps[step].code, want.code) << "step " << step;
    EXPECT_EQ(state.steps[step].table, want.table) << "step " << step;
  }
  // The table in the state after the run must be the one of the last step, not the one the
  // analysis began with.
  EXPECT_EQ(state.table, golden.steps.back().table);
  EXPECT_FALSE(sample_file.IsOpen());

  // The decoded program the listing and the front ends read holds exactly the steps decoded,
  // with the step table's positions; Analyse measures no margin, so every byte is ok.
  ASSERT_TRUE(result.program.has_value());
  const format::DecodedProgram& program = *result.program;
  ASSERT_EQ(program.bytes.size(), c.want_step_lines);
  for (const format::DecodedByte& byte : program.bytes) {
    const faithful_decoder::Step& read = state.steps[byte.step];
    EXPECT_EQ(byte.code, read.code) << "step " << byte.step;
    EXPECT_EQ(byte.table, read.table) << "step " << byte.step;
    EXPECT_EQ(byte.first_sample, read.first_sample) << "step " << byte.step;
    EXPECT_EQ(byte.last_sample, read.last_sample) << "step " << byte.step;
    EXPECT_EQ(byte.status, format::ByteStatus::kOk);
    EXPECT_EQ(byte.confidence, 1.0);
  }
  // The range of the program is tied to its first and last byte: data_first and data_last must be
  // the outer sample positions of steps -7 and last_step.
  EXPECT_EQ(program.bytes.front().step, -7);
  EXPECT_EQ(program.bytes.back().step, golden.last_step);
  EXPECT_EQ(program.data_first, program.bytes.front().first_sample);
  EXPECT_EQ(program.data_last, program.bytes.back().last_sample);
  // trigger_start counts from the start of the file and lead_in_first from the first sample. With
  // data starting at 44, a trigger at 1147 would be sample 1103. Both are widened before the
  // subtraction, so it cannot wrap.
  EXPECT_EQ(program.lead_in_first,
            std::int64_t{result.trigger_start} - std::int64_t{header.data_start});
  EXPECT_LT(program.lead_in_first, program.data_first);
  // Only the recording without an end marker stops at the step limit, cut off.
  EXPECT_EQ(program.end,
            c.want_step_lines == 1031 ? format::BlockEnd::kCutOff : format::BlockEnd::kEnded);
}

// The hand-written counts show where decoding stops. MarkerAt(9) ends at its first marker, after
// 17 steps. MarkerAt(8) goes on past its marker: 14 leading bytes, 255 and 0, four more bytes and
// a second marker make 22 steps, and the final 0x45 is not decoded. A 255 followed by 0x42, by
// another 255 or by 1 does not end the decoding either.
INSTANTIATE_TEST_SUITE_P(
    Recordings, AnalyseGoldenTest,
    ::testing::Values(
        GoldenCase{"Clean", Program(), {}, 27},
        GoldenCase{"Noisy", Program(), With([](auto& o) { o.noise = 6; }), 27},
        GoldenCase{"CasioTones", Program(), With([](auto& o) {
                     // Changed options alter the signal only; the bytes are still those of
                     // Program(), so the same 27 steps are expected.
                     o.high_hz = format::kMachineHighHz;
                     o.low_hz = format::kMachineLowHz;
                   }),
                   27},
        GoldenCase{"QuietAndOffset", Program(), With([](auto& o) {
                     o.amplitude = 45;
                     o.dc_offset = 12;
                   }),
                   27},
        GoldenCase{"SlowTape", Program(), With([](auto& o) { o.speed = 0.95; }), 27},
        GoldenCase{"FastTape", Program(), With([](auto& o) { o.speed = 1.1; }), 27},
        // The escape at step -3 has no token text but selects the alphabet for what follows.
        GoldenCase{"EscapeAtALeadingStep",
                   {1, 2, 3, 4, 43, 6, 7, 8, 0x41, 0x42, 0x0A, 0x43, 9, 10, 11, 255, 0},
                   {},
                   17},
        GoldenCase{"TwoEscapesInARow",
                   {1, 2, 3, 4, 5, 6, 7, 8, 0x41, 0x42, 43, 43, 0x41, 0x42, 11, 255, 0},
                   {},
                   17},
        GoldenCase{"EndMarkerEndingAtStepNine", MarkerAt(9, {0x41, 0x42, 0x43, 255, 0}), {}, 17},
        GoldenCase{"EndMarkerAtStepEightGoesOn",
                   MarkerAt(8, {0x41, 0x42, 0x43, 0x44, 255, 0, 0x45}),
                   {},
                   22},
        GoldenCase{"ByteAfter255GoesOn",
                   {1, 2, 3, 4, 5, 6, 7, 8, 0x41, 255, 0x42, 255, 255, 1, 0x43, 255, 0, 5},
                   {},
                   17},
        GoldenCase{"ZeroAtStepZeroBuildsNoText",
                   {1, 2, 3, 4, 5, 6, 7, 0, 0x41, 0x42, 9, 10, 11, 12, 13, 255, 0},
                   {},
                   17},
        GoldenCase{"NoEndMarker", NoEndMarker(), {}, 1031}),
    [](const auto& info) { return info.param.name; });

// GoogleTest builds a new fixture for each test, so the state carries over between the Run calls
// of one test but not from one test to another.
class AnalyseTest : public ::testing::Test {
 protected:
  std::filesystem::path Record(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto file_name = dir_ / name;
    synth::WriteRecording(file_name, bytes);
    return file_name;
  }
  AnalyseResult Run(const std::filesystem::path& file_name) {
    return Analyse(file_name, wave::ReadWaveHeader(file_name), kTriggerLevel, tokens_, sample_file_,
                   state_);
  }

  TempDir dir_;
  tokens::TokenTables tokens_ = MakeGoldenTokens();
  wave::SampleFile sample_file_;
  faithful_decoder::AnalyseState state_;
};

TEST_F(AnalyseTest, StepsAfterTheLastDecodedOneKeepEarlierValues) {
  const auto long_bytes = NoEndMarker();
  // The long recording goes first because it writes every step up to 1023; values it leaves behind
  // can then be recognized after the short one.
  Run(Record("long.wav", long_bytes));
  const std::vector<std::uint8_t> short_bytes = MarkerAt(9, {});
  const AnalyseResult result = Run(Record("short.wav", short_bytes));
  ASSERT_EQ(result.last_step, 9);
  // The decoded program holds this analysis's steps only.
  ASSERT_TRUE(result.program.has_value());
  EXPECT_EQ(result.program->bytes.size(), 17u);
  EXPECT_EQ(state_.steps[9].code, 0);
  // Step s holds byte s + 7. The short recording ends at step 9, so step 10 still has byte 17 of
  // the long one and step 1023 its byte 1030.
  EXPECT_EQ(state_.steps[10].code, long_bytes[17]);
  EXPECT_EQ(state_.steps[1023].code, long_bytes[1030]);
  // The program text stops at this analysis's 255 and shows nothing of the earlier one.
  EXPECT_EQ(result.program_text, ExpectedDecoding(short_bytes, tokens_).program_text);
}

TEST_F(AnalyseTest, AMissingFileOrAFolderChangesNothingButTheListing) {
  // A real analysis first gives the state values that differ from a new one; otherwise a reset
  // could pass for no change.
  Run(Record("first.wav", Program()));
  const faithful_decoder::AnalyseState before = state_;
  for (const auto& name : {dir_ / "missing.wav", dir_.path(), std::filesystem::path()}) {
    const AnalyseResult result = Run(name);
    EXPECT_FALSE(result.file_found) << name;
    EXPECT_EQ(result.listing, std::vector<std::string>{"Step: Bin      Hex Code"}) << name;
    // No text at all is a different result from an empty text, which a readable file without a
    // program gives.
    EXPECT_FALSE(result.program_text.has_value()) << name;
    EXPECT_EQ(state_.count_window, before.count_window);
    EXPECT_EQ(state_.table, before.table);
    for (int step = faithful_decoder::StepTable::kFirstStep; step <= faithful_decoder::StepTable::kLastStep; ++step) {
      ASSERT_EQ(state_.steps[step], before.steps[step]) << "step " << step;
    }
  }
}

TEST_F(AnalyseTest, ALeadInThatNeverEndsDecodesNothingAndEmptiesTheText) {
  const AnalyseResult first = Run(Record("program.wav", Program()));
  ASSERT_TRUE(first.program_text.has_value());
  ASSERT_FALSE(first.program_text->empty());
  const faithful_decoder::StepTable steps_before = state_.steps;

  // Only the lead-in tone, then silence: no slow cycle ever follows.
  const auto samples = synth::SynthesizeSamples({});
  const auto file_name = dir_.Write("lead-in.wav", synth::MakeWaveFile(samples));
  const AnalyseResult result = Run(file_name);
  EXPECT_TRUE(result.file_found);
  EXPECT_FALSE(result.lead_in_found);
  // 44 is where the samples start in a plain wave file: 12 bytes of RIFF header, 24 of format
  // chunk and 8 of data chunk header.
  EXPECT_EQ(result.trigger_start, ExpectedTriggerStart(samples, 44, kTriggerLevel));
  EXPECT_GT(result.trigger_start, 0);
  EXPECT_EQ(result.listing, std::vector<std::string>{"Step: Bin      Hex Code"});
  // -8 is one before the first step, -7, and so stands for no step decoded.
  EXPECT_EQ(result.last_step, -8);
  EXPECT_EQ(result.program_text, std::optional<std::string>(""));
  EXPECT_FALSE(result.program.has_value());
  for (int step = faithful_decoder::StepTable::kFirstStep; step <= faithful_decoder::StepTable::kLastStep; ++step) {
    ASSERT_EQ(state_.steps[step], steps_before[step]) << "step " << step;
  }
  EXPECT_FALSE(sample_file_.IsOpen());
}

TEST_F(AnalyseTest, AHeaderClaimingFourGigabytesReturnsAtOnce) {
  // A recording of silence whose header claims nearly 4 GiB of samples.
  const std::vector<std::uint8_t> silence(5000, 128);
  synth::WaveFormat format;
  format.data_size = 0xFFFF0000u;
  const auto file_name = dir_.Write("liar.wav", synth::MakeWaveFile(silence, format));
  const wave::WaveHeader header = wave::ReadWaveHeader(file_name);
  ASSERT_EQ(header.data_size, 0xFFFF0000u);
  // 0xFFFF0000 plus a 44-byte header stays below 2^32, so the end position does not wrap to a
  // value before the start.
  ASSERT_GT(header.data_end, header.data_start);

  // AnalyseSamples works on a reader rather than a file name, so the test opens and closes the
  // file itself, with the counter wrapped around it.
  ASSERT_TRUE(sample_file_.Open(file_name));
  testing::CountingReader reader(sample_file_);
  const AnalyseResult result = AnalyseSamples(reader, header, kTriggerLevel, tokens_, state_);
  sample_file_.Close();
  EXPECT_EQ(result.trigger_start, -1);
  EXPECT_FALSE(result.lead_in_found);
  EXPECT_EQ(result.listing.size(), 1u);
  EXPECT_EQ(result.program_text, std::optional<std::string>(""));
  // The file has 44 + 5000 = 5044 bytes, so the limit is 50440 reads. Walking through the claimed
  // size would take more than four thousand million.
  EXPECT_LT(reader.reads(), 10u * 5044);
}

TEST(TriggerStatusText, ShowsTheResultInDecimal) {
  EXPECT_EQ(TriggerStatusText(1147), "TriggerStartPos : 1147");
  EXPECT_EQ(TriggerStatusText(-1), "TriggerStartPos : -1");
}

}  // namespace
}  // namespace taperix::analysis
