// The bad-recording table for the tape scan: recordings of any format, broken in the ways real
// files are, read through audio/ and decoded by the robust decoder. Each gives its defined result
// or an AudioError naming the file; none crashes, hangs, or makes memory grow with what its
// header claims.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "audio/audio_error.h"
#include "audio/audio_file.h"
#include "audio/channel_selector.h"
#include "audio/mono_reader.h"
#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_synth.h"
#include "robust_decoder/tape_scanner.h"
#include "tests/reliability/bad_audio_files.h"
#include "tests/support/bad_recordings.h"
#include "tests/support/temp_dir.h"
#include "tokens/token_file.h"
#include "wave/wave_header.h"

namespace taperix::testing {
namespace {

using audio::AudioError;
using audio::AudioFile;
using Reason = AudioError::Reason;
using synth::SoundContainer;
using synth::SoundEncoding;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kRate = kBadAudioRate;

struct ScanOutcome {
  std::optional<AudioError> error;
  std::vector<format::DecodedProgram> programs;
  std::uint64_t frames = 0;
  bool truncated = false;
};

// The scan as both front ends run it: the channel `auto` picks, block by block through the
// decoder. between_blocks runs after each block (to change the file under the reader).
ScanOutcome Scan(const std::filesystem::path& file_name,
                 const std::function<void()>& between_blocks = {}) {
  ScanOutcome outcome;
  try {
    AudioFile file(file_name);
    const audio::ChosenChannel channel = ChooseChannel(file, audio::ChannelChoice::Auto());
    audio::MonoReader reader(file, channel);
    robust_decoder::TapeScanner scanner(file.format().sample_rate);
    for (audio::MonoBlock block = reader.Next(); !block.samples.empty(); block = reader.Next()) {
      for (const float sample : block.samples) {
        if (!(std::isfinite(sample) && sample >= -1 && sample <= 1)) {
          ADD_FAILURE() << "sample " << sample << " reached the decoder";
          break;
        }
      }
      scanner.Feed(block.samples);
      if (between_blocks) between_blocks();
    }
    outcome.programs = scanner.Finish();
    outcome.frames = file.position();
    outcome.truncated = file.truncated();
  } catch (const AudioError& error) {
    outcome.error = error;
  }
  return outcome;
}

void ExpectTheTableProgram(const ScanOutcome& outcome) {
  ASSERT_EQ(outcome.programs.size(), 1u);
  const format::DecodedProgram& program = outcome.programs[0];
  EXPECT_EQ(program.end, format::BlockEnd::kEnded);
  const Bytes want = TableProgram();
  ASSERT_EQ(program.bytes.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(program.bytes[i].code, want[i]) << i;
}

void ExpectErrorNaming(const ScanOutcome& outcome, const std::filesystem::path& file,
                       std::initializer_list<Reason> reasons) {
  ASSERT_TRUE(outcome.error.has_value()) << "opened although it cannot be a recording";
  const std::string message = outcome.error->what();
  EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
  EXPECT_GT(message.size(), file.string().size() + 2) << message;
  EXPECT_NE(std::find(reasons.begin(), reasons.end(), outcome.error->reason()), reasons.end())
      << message;
}

struct FormatRow {
  std::string name;
  std::uint16_t channels;
  std::uint32_t rate;
};

class ImpossibleFormatTest : public ::testing::TestWithParam<FormatRow> {};

TEST_P(ImpossibleFormatTest, IsRefusedNamingTheFile) {
  const TempDir dir;
  const auto file = dir.Write("format.wav", WaveWithFormat(GetParam().channels, GetParam().rate));
  ExpectErrorNaming(Scan(file), file, {Reason::kNotAudio, Reason::kImpossibleFormat});
}

INSTANTIATE_TEST_SUITE_P(Table, ImpossibleFormatTest,
                         ::testing::Values(FormatRow{"NoChannels", 0, kRate},
                                           FormatRow{"ThousandChannels", 1000, kRate},
                                           FormatRow{"RateZero", 1, 0},
                                           FormatRow{"RateOneHertz", 1, 1},
                                           FormatRow{"RateFourGigahertz", 1, 4000000000u}),
                         [](const auto& info) { return info.param.name; });

TEST(BadAudioTest, DamagedFlacFramesAfterTheProgramLeaveItWhole) {
  const TempDir dir;
  const ScanOutcome outcome = Scan(WriteDamagedFlac(dir, false));
  ASSERT_FALSE(outcome.error.has_value()) << outcome.error->what();
  ExpectTheTableProgram(outcome);
}

TEST(BadAudioTest, DamagedFlacFramesInsideTheProgramEndItWithoutACrash) {
  const TempDir dir;
  const ScanOutcome outcome = Scan(WriteDamagedFlac(dir, true));
  ASSERT_FALSE(outcome.error.has_value()) << outcome.error->what();
  EXPECT_TRUE(outcome.truncated);
  for (const format::DecodedProgram& program : outcome.programs) {
    // Whatever was found lies inside what could be read.
    EXPECT_LT(program.data_last, static_cast<std::int64_t>(outcome.frames));
  }
}

TEST(BadAudioTest, AFrameCountOfTwoToTheFortyInAShortFileReadsWhatIsThere) {
  const TempDir dir;
  const auto file = dir.Write("claims.rf64", Rf64Claiming(std::uint64_t{1} << 40, 3000));
  const ScanOutcome outcome = Scan(file);
  if (outcome.error) {
    ExpectErrorNaming(outcome, file, {Reason::kNotAudio, Reason::kUnsupportedEncoding});
    return;
  }
  EXPECT_EQ(outcome.frames, 3000u);
  EXPECT_TRUE(outcome.programs.empty());
  // The length believed is only what the file can hold.
  AudioFile opened(file);
  EXPECT_LE(opened.format().frames, 3000u);
}

TEST(BadAudioTest, NonFiniteAndDenormalFloatsReadAsNothingWorse) {
  const TempDir dir;
  const auto file = WriteOddFloats(dir);
  const ScanOutcome outcome = Scan(file);
  ASSERT_FALSE(outcome.error.has_value()) << outcome.error->what();
  EXPECT_EQ(outcome.frames, ProgramSignal().size());
  ExpectTheTableProgram(outcome);

  // Nothing but NaN: nothing reaches the decoder but silence.
  Bytes bytes = FileBytes(file);
  const std::size_t data = bytes.size() - ProgramSignal().size() * 4;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (std::size_t at = data; at + 4 <= bytes.size(); at += 4) std::memcpy(&bytes[at], &nan, 4);
  const ScanOutcome nothing = Scan(dir.Write("nan.wav", bytes));
  ASSERT_FALSE(nothing.error.has_value());
  EXPECT_TRUE(nothing.programs.empty());
}

TEST(BadAudioTest, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  const TempDir dir;
  const auto pipe = dir / "pipe.wav";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for reading would block until a writer came: each reader must refuse it first.
  ExpectErrorNaming(Scan(pipe), pipe, {Reason::kNotRegularFile});
  EXPECT_EQ(wave::ReadWaveHeader(pipe).status, wave::HeaderStatus::kNoFile);
  tokens::TokenTables tokens;
  EXPECT_THROW(tokens::LoadTokenFile(pipe, tokens, format::kCodeTable), tokens::TokenFileError);
}

TEST(BadAudioTest, AFileCutShortWhileBeingScannedEndsWhereTheCutIs) {
  const TempDir dir;
  const std::vector<float> signal = ProgramSignal();
  synth::WriteSoundFile(dir / "tape.wav", signal, 1, kRate,
                        {SoundContainer::kWav, SoundEncoding::kPcm16});
  const std::uintmax_t whole = std::filesystem::file_size(dir / "tape.wav");
  bool cut = false;
  const ScanOutcome outcome = Scan(dir / "tape.wav", [&] {
    if (cut) return;
    // After the first block, inside the lead-in: the program's frames are gone.
    std::filesystem::resize_file(dir / "tape.wav", whole * 2 / 3 + 1);
    cut = true;
  });
  ASSERT_FALSE(outcome.error.has_value()) << outcome.error->what();
  EXPECT_TRUE(outcome.truncated);
  EXPECT_LT(outcome.frames, signal.size());
  for (const format::DecodedProgram& program : outcome.programs) {
    EXPECT_EQ(program.end, format::BlockEnd::kCutOff);
  }
}

// Found by fuzz_tape_scan: a good frame after a broken one began on the broken frame's last
// sample, because that frame's end was only predicted. Frames never share a sample.
TEST(BadAudioTest, FramesAfterABrokenFrameNeverOverlapIt) {
  for (const double rate : {8000.0, 11025.0, 44100.0}) {
    for (const double speed : {0.9, 0.97, 1.0, 1.03, 1.1}) {
      synth::SignalOptions options;
      options.sample_rate = rate;
      options.lead_in_seconds = 0.6;
      options.motion.speed = speed;
      options.wrong_stop = {6, 7, 12};
      const std::vector<format::DecodedProgram> programs =
          robust_decoder::ScanSamples(synth::SynthesizeSignal(TableProgram(), options).samples, rate);
      for (const format::DecodedProgram& program : programs) {
        for (std::size_t i = 1; i < program.bytes.size(); ++i) {
          EXPECT_GT(program.bytes[i].first_sample, program.bytes[i - 1].last_sample)
              << rate << " Hz, speed " << speed << ", byte " << i;
        }
      }
    }
  }
}

// 2 GiB of 16-bit silence over 64 channels at 192 kHz: every byte is read, the decoder sees
// 87 s of one channel. Run in a child process so that its peak memory can be measured alone.
TEST(BadAudioTest, TwoGibibytesOfSparseSilenceScanWithinTheMemoryBound) {
  const TempDir dir;
  const auto file = WriteSparseSilence(dir);

  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const ScanOutcome outcome = Scan(file);
    const bool right = !outcome.error && outcome.programs.empty() && !outcome.truncated &&
                       outcome.frames == kSparseDataBytes / (2 * kSparseChannels);
    _exit(right ? 0 : 1);
  }
  int status = 0;
  rusage used{};
  ASSERT_EQ(wait4(child, &status, 0, &used), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the scan failed or found something in silence";
  // ru_maxrss is in KiB; the child starts with this process's pages.
  const long grown_kib = used.ru_maxrss - before.ru_maxrss;
  EXPECT_LT(grown_kib, 64 * 1024) << "peak memory grew by " << grown_kib << " KiB";
}

}  // namespace
}  // namespace taperix::testing
