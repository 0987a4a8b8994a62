// Program text to a recording and back through the Analyse command's decoder: the same text, the
// same leading bytes, for the sample programs and a few more, at every encoder setting.
#include "encoder/program_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "tests/support/memory_reader.h"
#include "tests/support/rendered_program.h"
#include "tests/support/temp_dir.h"
#include "tokens/program_tokenizer.h"
#include "tokens/token_file.h"
#include "wave/wave_header.h"

namespace taperix {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kTriggerLevel = 30;
// RIFF head 12, format chunk 8 + 16, data chunk head 8: the samples start at byte 44.
constexpr std::uint32_t kWaveHeaderSize = 44;
const std::filesystem::path kDaten = TAPERIX_DATEN_DIR;

tokens::TokenTables ShippedTables() {
  tokens::TokenTables tokens{};
  tokens::LoadTokenFile(kDaten / "code.csv", tokens, format::kCodeTable);
  tokens::LoadTokenFile(kDaten / "Alpha.csv", tokens, format::kAlphaTable);
  return tokens;
}

// The result holds the text and the program; the state holds the code of each step, which the
// round trip test reads as well.
struct Decoded {
  analysis::AnalyseResult result;
  faithful_decoder::AnalyseState state;
};

// The Analyse command's decoding of 8-bit samples, as they stand in a wave file.
Decoded Decode(const Bytes& samples, const tokens::TokenTables& tokens) {
  // Header bytes are put in front of the samples, so that the offsets in the made-up header fit
  // what the reader holds.
  testing::MemoryReader reader(testing::WithHeaderBytes(kWaveHeaderSize, samples));
  const wave::WaveHeader header =
      testing::HeaderFor(kWaveHeaderSize, static_cast<std::uint32_t>(samples.size()));
  Decoded decoded;
  decoded.result = analysis::AnalyseSamples(reader, header, kTriggerLevel, tokens, decoded.state);
  return decoded;
}

// The programs of the sample recordings, as the program text shows them.
std::string HelloText() { return "P0 \n\"HELLO WORLD\" HLT \n2 × 3 = EXE \n"; }

std::string NoisyText() {
  return "P5 \n\"SINE\" LBL0 \nMR00 + 1 5 = Min00 sin × 1 0 0 = HLT \n"
         "MR00 log ÷ 2 − . 5 = HLT \nGOTO0 \n";
}

// Nine program areas, each calling the next. Area 3 stores 3 × 12 = 36, written "3 6 " because
// each digit is a step of its own.
std::string LongText() {
  std::string text;
  for (int area = 1; area <= 9; ++area) {
    const std::string n = std::to_string(area);
    std::string number;
    for (const char digit : std::to_string(area * 12)) number += std::string(1, digit) + " ";
    text += "P" + n + " \n\"AREA " + n + "\" LBL" + n + " \nMR0" + n + " + " + number + "= Min0" +
            n + " PAUSE DSZ x=0 GOTO" + n + " \nHLT \n";
    // Area 9 has no next area to call and gets EXE alone.
    if (area < 9) text += "GSB P" + std::to_string(area + 1) + " ";
    text += "EXE \n";
  }
  return text;
}

using testing::RenderProgram;

// Every code of the code table, then every code of the alpha table inside quotes.
Bytes EveryCode() {
  Bytes codes;
  for (int code = 0; code < format::kProgramEndCode; ++code) {
    if (code != format::kAlphaSwitchCode) codes.push_back(static_cast<std::uint8_t>(code));
  }
  codes.push_back(format::kAlphaSwitchCode);
  for (int code = 0; code < format::kProgramEndCode; ++code) {
    if (code != format::kAlphaSwitchCode) codes.push_back(static_cast<std::uint8_t>(code));
  }
  codes.push_back(format::kAlphaSwitchCode);
  return codes;
}

// P0 is step 1, so the count starts at 2 and the text fills the program to exactly
// kMaxProgramSteps.
std::string LongestText() {
  std::string text = "P0 \n";
  for (int step = 2; step <= tokens::kMaxProgramSteps; ++step) text += "1 ";
  return text;
}

// GoogleTest makes a new fixture for each test, so the tables are loaded afresh and no test sees
// another's changes.
class ProgramEncoderTest : public ::testing::Test {
 protected:
  tokens::TokenTables tokens_ = ShippedTables();
};

struct ProgramCase {
  std::string name;
  std::string text;
};

// GoogleTest finds this by the type's namespace and prints the short name in its messages in place
// of the whole program text.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class EncodedProgramTest : public ProgramEncoderTest,
                           public ::testing::WithParamInterface<ProgramCase> {};

// The full round trip: text to codes, codes to samples, samples back to text. The text is compared
// to the last space and line break, so a new case must be laid out just as the decoder prints it.
TEST_P(EncodedProgramTest, DecodesToTheSameText) {
  const std::string& text = GetParam().text;
  const Bytes codes = tokens::TokenizeProgramText(text, tokens_);
  const Decoded decoded = Decode(encoder::EncodeProgramSamples(text, tokens_), tokens_);
  ASSERT_TRUE(decoded.result.lead_in_found);
  EXPECT_EQ(decoded.result.program_text, text);
  // The decoder stops at the end marker, not later, and never before step 9.
  const int want_last = std::min(tokens::kMaxProgramSteps, std::max(9, static_cast<int>(codes.size()) + 2));
  // Two steps past the codes, within limits. Hello has 20 codes and stops at 22; TwoSteps would
  // stop at 4 but is raised to 9; the longest program would go two past the maximum and is cut
  // back to it.
  EXPECT_EQ(decoded.result.last_step, want_last);
  ASSERT_TRUE(decoded.result.program.has_value());
  EXPECT_EQ(tokens::LeadingBytesOf(decoded.result.program->bytes), tokens::DefaultLeadingBytes());
  Bytes decoded_codes;
  // Steps are counted from 1 in the decoder's state, so steps[0] is not part of the program.
  for (int step = 1; step <= static_cast<int>(codes.size()); ++step) {
    decoded_codes.push_back(static_cast<std::uint8_t>(decoded.state.steps[step].code));
  }
  // Catches a wrong code that happens to print as the same text.
  EXPECT_EQ(decoded_codes, codes);
}

// EveryCode loads its own tables, because the values are built before any fixture exists.
INSTANTIATE_TEST_SUITE_P(
    Programs, EncodedProgramTest,
    ::testing::Values(ProgramCase{"Hello", HelloText()}, ProgramCase{"Noisy", NoisyText()},
                      ProgramCase{"Long", LongText()}, ProgramCase{"TwoSteps", "P0 \nEXE \n"},
                      ProgramCase{"SevenSteps", "P0 \n1 2 3 4 5 6 "},
                      ProgramCase{"EveryCode", RenderProgram(EveryCode(), ShippedTables())},
                      ProgramCase{"All1023Steps", LongestText()}));

// The sample recording's bytes, as the sample maker writes them.
TEST_F(ProgramEncoderTest, HelloHasTheSampleRecordingsBytes) {
  // After the leading bytes, 00 is P0 and 2B is the quote mark on both sides of the alpha text,
  // where 37 34 3B 3B 3E spells HELLO. 2A is HLT, 0C 5A 0D 5E 5F is 2 × 3 = EXE, and FF 00 follows
  // the last step.
  const Bytes want = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,  // leading bytes
                      0x00, 0x2B, 0x37, 0x34, 0x3B, 0x3B, 0x3E, 0x4F, 0x46, 0x3E, 0x41,
                      0x3B, 0x33, 0x2B, 0x2A, 0x0C, 0x5A, 0x0D, 0x5E, 0x5F, 0xFF, 0x00};
  EXPECT_EQ(encoder::EncodeProgramBytes(HelloText(), tokens_, tokens::DefaultLeadingBytes()), want);
}

struct OptionsCase {
  std::string name;
  encoder::EncodeOptions options;
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class EncodeOptionsTest : public ProgramEncoderTest,
                          public ::testing::WithParamInterface<OptionsCase> {};

// The long program is used for every setting. The leading bytes are compared with those the case
// asked for, not with the defaults.
TEST_P(EncodeOptionsTest, DecodeToTheSameTextAndLeadingBytes) {
  const encoder::EncodeOptions& options = GetParam().options;
  const Decoded decoded =
      Decode(encoder::EncodeProgramSamples(LongText(), tokens_, options), tokens_);
  EXPECT_EQ(decoded.result.program_text, LongText());
  ASSERT_TRUE(decoded.result.program.has_value());
  EXPECT_EQ(tokens::LeadingBytesOf(decoded.result.program->bytes), options.leading);
}

// Starts from the defaults, so a case differs only in what its lambda sets. The parameter is a
// plain function pointer, so the lambdas passed here cannot capture anything.
encoder::EncodeOptions Options(void (*change)(encoder::EncodeOptions&)) {
  encoder::EncodeOptions options;
  change(options);
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, EncodeOptionsTest,
    ::testing::Values(OptionsCase{"Defaults", {}}, OptionsCase{"NominalTones", Options([](auto& o) {
                                                                 o.tones = encoder::Tones::kNominal;
                                                               })},
                      OptionsCase{"OddParity",
                                  Options([](auto& o) { o.parity = format::ParitySense::kOdd; })},
                      OptionsCase{"LowLevelShortLeadIn", Options([](auto& o) {
                                    // A fifth of the default level, whose peak of 100 is checked
                                    // in SettingsChangeTheSignal.
                                    o.level = 20;
                                    // The default lead-in is 2 seconds, as the sample count in
                                    // SettingsChangeTheSignal shows.
                                    o.lead_in_seconds = 0.3;
                                  })},
                      OptionsCase{"Fx502pLeadingBytes", Options([](auto& o) {
                                    o.leading = tokens::ParseLeadingBytes("04 E0 3A 12 FF FF FF FF");
                                  })}));

TEST_F(ProgramEncoderTest, SettingsChangeTheSignal) {
  const Bytes plain = encoder::EncodeProgramSamples(HelloText(), tokens_);
  encoder::EncodeOptions nominal;
  nominal.tones = encoder::Tones::kNominal;
  encoder::EncodeOptions longer;
  longer.lead_in_seconds = 3.0;
  EXPECT_NE(encoder::EncodeProgramSamples(HelloText(), tokens_, nominal), plain);
  // One more second of lead-in at 11025 samples per second.
  const auto extra =
      static_cast<long>(encoder::EncodeProgramSamples(HelloText(), tokens_, longer).size()) -
      static_cast<long>(plain.size());
  // The sizes were cast to signed first, so a shorter signal would give a negative number here and
  // not a huge one. The tolerance leaves room for a few samples.
  EXPECT_NEAR(extra, 11025, 5);
  const auto [low, high] = std::minmax_element(plain.begin(), plain.end());
  // 128 is the mid level of unsigned 8-bit samples, so the signal runs from 28 to 228.
  EXPECT_EQ(*high - 128, 100);
  EXPECT_EQ(128 - *low, 100);
}

// Sign changes around the mid level: 16 for a 1 bit (8 fast cycles), 8 for a 0 bit.
long Crossings(const Bytes& samples) {
  long count = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    // A sample of exactly 128 counts as the upper half, so a flat stretch at the mid level adds no
    // crossings.
    if ((samples[i - 1] >= 128) != (samples[i] >= 128)) ++count;
  }
  return count;
}

// Each frame's parity bit is 1 in exactly one of the two senses: with odd parity, bytes with an
// even number of 1 bits gain a 1 bit, the others lose one.
TEST_F(ProgramEncoderTest, OddParityFlipsTheParityBitOfEveryFrame) {
  const Bytes bytes = encoder::EncodeProgramBytes(LongText(), tokens_, tokens::DefaultLeadingBytes());
  long even_bytes = 0;
  // 0x2B has four 1 bits and counts as even; 0x37 has five and counts as odd.
  for (const std::uint8_t byte : bytes) even_bytes += std::popcount(byte) % 2 == 0 ? 1 : 0;
  const long odd_bytes = static_cast<long>(bytes.size()) - even_bytes;
  encoder::EncodeOptions odd;
  odd.parity = format::ParitySense::kOdd;
  const long difference = Crossings(encoder::EncodeProgramSamples(LongText(), tokens_, odd)) -
                          Crossings(encoder::EncodeProgramSamples(LongText(), tokens_));
  // Turning a 0 bit into a 1 bit adds 16 - 8 = 8 crossings, and the reverse takes 8 away. The
  // lead-in and the data bits are the same in both signals and cancel out, so the match can be
  // exact.
  EXPECT_EQ(difference, 8 * (even_bytes - odd_bytes));
}

// The tape as a worn deck plays it: noise on a lower level, 3 % fast.
TEST_F(ProgramEncoderTest, NoisyPlaybackDecodesToTheSameText) {
  // Goes through the synthesizer directly, starting from the encoder's own default options, to
  // reach the noise and speed settings. The fixed seed gives the same noise on every run.
  synth::SynthOptions tape = encoder::SynthOptionsFor({});
  tape.amplitude = 60;
  tape.noise = 4;
  tape.noise_seed = 14;
  tape.speed = 1.03;
  const Bytes samples = synth::SynthesizeSamples(
      encoder::EncodeProgramBytes(NoisyText(), tokens_, tokens::DefaultLeadingBytes()), tape);
  EXPECT_EQ(Decode(samples, tokens_).result.program_text, NoisyText());
}

// Here the header is read from the written file and the samples come from disk, where the other
// round trips make up a header and stay in memory.
TEST_F(ProgramEncoderTest, WritesAnEightBitRecordingThatReadsBack) {
  testing::TempDir dir;
  const auto file = dir / "hello.wav";
  encoder::WriteProgramRecording(file, HelloText(), tokens_);
  const wave::WaveHeader header = wave::ReadWaveHeader(file);
  ASSERT_EQ(header.status, wave::HeaderStatus::kOk);
  EXPECT_EQ(header.bits_per_sample, 8);
  EXPECT_EQ(header.channels, 1);
  EXPECT_EQ(header.sample_rate, 11025u);
  wave::SampleFile sample_file;
  faithful_decoder::AnalyseState state;
  const analysis::AnalyseResult result = analysis::Analyse(file, header, kTriggerLevel, tokens_, sample_file, state);
  EXPECT_EQ(result.program_text, HelloText());
}

// All the attempts share one path, and the check at the end covers them together: input has to be
// refused before the output file is created.
TEST_F(ProgramEncoderTest, BadInputWritesNoFile) {
  testing::TempDir dir;
  const auto file = dir / "out.wav";
  EXPECT_THROW(encoder::WriteProgramRecording(file, "P0 \nFOO \n", tokens_), tokens::ProgramTextError);
  // The quote is opened and never closed.
  EXPECT_THROW(encoder::WriteProgramRecording(file, "P0 \"AB\n", tokens_), tokens::ProgramTextError);
  encoder::EncodeOptions to_alpha;
  // 2B is the quote mark's code. The bytes parse without complaint here; it is the encoder that
  // refuses them.
  to_alpha.leading = tokens::ParseLeadingBytes("2B 00 00 00 00 00 00 01");
  EXPECT_THROW(encoder::WriteProgramRecording(file, HelloText(), tokens_, to_alpha),
               tokens::LeadingBytesError);
  // Levels from 1 to 127 are allowed: two values below the range and the first whole number above
  // it.
  for (const double level : {0.0, -5.0, 128.0}) {
    encoder::EncodeOptions bad;
    bad.level = level;
    EXPECT_THROW(encoder::WriteProgramRecording(file, HelloText(), tokens_, bad),
                 std::invalid_argument);
  }
  encoder::EncodeOptions no_lead_in;
  // Below the shortest lead-in allowed, 0.1 seconds.
  no_lead_in.lead_in_seconds = 0;
  EXPECT_THROW(encoder::WriteProgramRecording(file, HelloText(), tokens_, no_lead_in),
               std::invalid_argument);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace taperix
