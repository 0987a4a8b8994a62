// The recordings shipped in wav/ decode to their programs through the shipped token tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/analysis.h"
#include "tokens/token_file.h"
#include "wave/format_check.h"
#include "wave/wave_header.h"

namespace taperix {
namespace {

const std::filesystem::path kSource = TAPERIX_SOURCE_DIR;

struct Decoded {
  analysis::AnalyseResult result;
  std::string text;
};

// The checks are EXPECT because gtest's ASSERT macros need a function that returns void, so the
// analysis still runs after a failed check. Both token files load into the same tables, which must
// be filled before the analysis takes them.
Decoded Decode(const std::string& name) {
  tokens::TokenTables tokens{};
  tokens::LoadTokenFile(kSource / "Daten" / "code.csv", tokens, format::kCodeTable);
  tokens::LoadTokenFile(kSource / "Daten" / "Alpha.csv", tokens, format::kAlphaTable);
  const std::filesystem::path file = kSource / "wav" / name;
  const wave::WaveHeader header = wave::ReadWaveHeader(file);
  EXPECT_EQ(header.status, wave::HeaderStatus::kOk);
  EXPECT_EQ(wave::CheckWaveFormat(header), std::nullopt);
  wave::SampleFile sample_file;
  faithful_decoder::AnalyseState state;
  Decoded decoded;
  decoded.result = analysis::Analyse(file, header, 30, tokens, sample_file, state);
  // A recording without text gives this marker, so the text comparison fails with a readable
  // message.
  decoded.text = decoded.result.program_text.value_or("<no text>");
  return decoded;
}

TEST(SampleRecordingsTest, HelloDecodesToItsProgram) {
  const Decoded decoded = Decode("hello.wav");
  EXPECT_TRUE(decoded.result.lead_in_found);
  EXPECT_EQ(decoded.result.last_step, 22);  // 20 program steps, then 0xFF 0x00
  EXPECT_EQ(decoded.text, "P0 \n\"HELLO WORLD\" HLT \n2 × 3 = EXE \n");
}

TEST(SampleRecordingsTest, LongDecodesToNineProgramAreas) {
  const Decoded decoded = Decode("long.wav");
  EXPECT_TRUE(decoded.result.lead_in_found);
  EXPECT_GT(decoded.result.last_step, 200);
  // 48 is the length of the expected start, 4 + 15 + 29 characters for its pieces split at the
  // line ends, so number and literal change together.
  EXPECT_EQ(decoded.text.substr(0, 48), "P1 \n\"AREA 1\" LBL1 \nMR01 + 1 2 = Min01 PAUSE DSZ ");
  EXPECT_NE(decoded.text.find("P9 \n\"AREA 9\" LBL9 \nMR09 + 1 0 8 = Min09 PAUSE DSZ x=0 GOTO9 \n"
                              "HLT \nEXE \n"),
            std::string::npos);
  // Covers the areas between the first and the last, by title alone.
  for (char area = '1'; area <= '9'; ++area) {
    EXPECT_NE(decoded.text.find(std::string("\"AREA ") + area + "\""), std::string::npos);
  }
}

TEST(SampleRecordingsTest, NoisyDecodesDespiteTheNoise) {
  const Decoded decoded = Decode("noisy.wav");
  EXPECT_TRUE(decoded.result.lead_in_found);
  // The whole text must match, so a single step misread through the noise fails the test.
  EXPECT_EQ(decoded.text,
            "P5 \n\"SINE\" LBL0 \nMR00 + 1 5 = Min00 sin × 1 0 0 = HLT \n"
            "MR00 log ÷ 2 − . 5 = HLT \nGOTO0 \n");
}

}  // namespace
}  // namespace taperix
