// The bad-recording table through the core: the header reader's Status, the format check, and
// the Analyse command, which must give the row's result within a bounded number of sample reads
// and leave no handle open; and the same bytes read from memory, which must give what the file
// gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "analysis/analysis.h"
#include "synth/tape_synth.h"
#include "tests/support/bad_recordings.h"
#include "tests/support/counting_reader.h"
#include "tests/support/golden.h"
#include "tests/support/open_handles.h"
#include "tests/support/temp_dir.h"
#include "tokens/listing.h"
#include "wave/format_check.h"
#include "wave/memory_sample_reader.h"
#include "wave/sample_file.h"
#include "wave/wave_header.h"

namespace taperix::testing {
namespace {

constexpr std::int32_t kTriggerLevel = 30;
constexpr std::size_t kMaxStepLines = 1031;

class BadRecordingTest : public ::testing::TestWithParam<BadRecording> {
 protected:
  TempDir dir_;
  tokens::TokenTables tokens_ = MakeGoldenTokens();
};

TEST_P(BadRecordingTest, GivesItsDefinedResultInBoundedReads) {
  const BadRecording& row = GetParam();
  const std::filesystem::path file = row.make(dir_);
  const int free_before = LowestFreeDescriptor();

  const wave::WaveHeader header = wave::ReadWaveHeader(file);
  ASSERT_EQ(header.status, row.header_status);
  if (header.status == wave::HeaderStatus::kOk) {
    EXPECT_EQ(wave::CheckWaveFormat(header), row.rejected);
  }

  // The decoder runs on whatever header the Open command kept, rejected or not.
  wave::SampleFile sample_file;
  const auto state = std::make_unique<faithful_decoder::AnalyseState>();
  const analysis::AnalyseResult result = analysis::Analyse(file, header, kTriggerLevel, tokens_, sample_file, *state);
  EXPECT_FALSE(sample_file.IsOpen());
  EXPECT_EQ(LowestFreeDescriptor(), free_before) << "a handle was left open";
  ASSERT_FALSE(result.listing.empty());
  EXPECT_EQ(result.listing[0], tokens::kListingHeader);
  EXPECT_LE(result.listing.size(), kMaxStepLines + 1);

  if (row.decoding == Decoding::kFileNotFound) {
    EXPECT_FALSE(result.file_found);
    EXPECT_EQ(result.listing.size(), 1u);
    EXPECT_FALSE(result.program_text.has_value());
    return;
  }
  ASSERT_TRUE(result.file_found);

  // The same decoding again through a counting reader: bounded by what the file really holds,
  // whatever its header claims.
  const std::uint64_t length = std::filesystem::file_size(file);
  ASSERT_TRUE(sample_file.Open(file));
  CountingReader reader(sample_file);
  const auto again = std::make_unique<faithful_decoder::AnalyseState>();
  const analysis::AnalyseResult counted = analysis::AnalyseSamples(reader, header, kTriggerLevel, tokens_, *again);
  sample_file.Close();
  EXPECT_EQ(counted.listing, result.listing);
  EXPECT_LE(reader.reads(), DecodingReadBound(length));

  switch (row.decoding) {
    case Decoding::kNoProgram:
      EXPECT_FALSE(result.lead_in_found);
      EXPECT_EQ(result.listing.size(), 1u);
      // Nothing decoded, so no earlier analysis's text may stand as this one's.
      EXPECT_EQ(result.program_text, std::optional<std::string>(""));
      EXPECT_LE(reader.reads(), LeadInReadBound(length));
      break;
    case Decoding::kProgram: {
      const GoldenDecoding golden = ExpectedDecoding(row.program, tokens_);
      EXPECT_TRUE(result.lead_in_found);
      EXPECT_EQ(result.listing, golden.listing);
      EXPECT_EQ(result.program_text, golden.program_text);
      break;
    }
    case Decoding::kRunsOffTheEnd: {
      // The frames held in the file decode as recorded; past its end nothing is read but the mid
      // level, which never forms an end marker.
      const GoldenDecoding golden = ExpectedDecoding(row.program, tokens_);
      EXPECT_TRUE(result.lead_in_found);
      ASSERT_EQ(result.listing.size(), kMaxStepLines + 1);
      for (std::size_t line = 1; line <= 9; ++line) {
        EXPECT_EQ(result.listing[line], golden.listing[line]);
      }
      EXPECT_EQ(result.last_step, 1023);
      break;
    }
    case Decoding::kAnything:
    case Decoding::kFileNotFound:
      break;
  }
}

TEST_P(BadRecordingTest, ReadsFromMemoryAsFromTheFile) {
  const BadRecording& row = GetParam();
  const std::filesystem::path file = row.make(dir_);
  if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << "no file to read into memory";
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});

  const wave::WaveHeader header = wave::ReadWaveHeader(file);
  EXPECT_EQ(wave::ReadWaveHeader(bytes), header);

  wave::SampleFile sample_file;
  const auto state = std::make_unique<faithful_decoder::AnalyseState>();
  const analysis::AnalyseResult from_file =
      analysis::Analyse(file, header, kTriggerLevel, tokens_, sample_file, *state);
  wave::MemorySampleReader memory(bytes);
  const auto again = std::make_unique<faithful_decoder::AnalyseState>();
  const analysis::AnalyseResult from_memory = analysis::AnalyseSamples(memory, header, kTriggerLevel, tokens_, *again);
  EXPECT_EQ(from_memory.listing, from_file.listing);
  EXPECT_EQ(from_memory.program_text, from_file.program_text);
  EXPECT_EQ(from_memory.trigger_start, from_file.trigger_start);
}

// Every length a header can be cut to, inside each field too, and a format chunk whose size wraps.
TEST(WaveHeaderFromMemoryTest, EveryCutOfAHeaderReadsAsTheFileCutThere) {
  const TempDir dir;
  synth::WaveFormat wrapping;
  wrapping.fmt_size = 0xFFFFFFF0u;
  const std::vector<std::uint8_t> samples(64, 200);
  for (const auto& whole : {synth::MakeWaveFile(samples), synth::MakeWaveFile(samples, wrapping)}) {
    for (std::size_t length = 0; length <= whole.size(); ++length) {
      const std::span<const std::uint8_t> cut(whole.data(), length);
      const auto file = dir.Write("cut.wav", cut);
      EXPECT_EQ(wave::ReadWaveHeader(cut), wave::ReadWaveHeader(file)) << length << " bytes";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadRecordingTest, ::testing::ValuesIn(BadRecordings()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace taperix::testing
