/*
 * Checks AudioFile by writing recordings, reading them back as interleaved floats and comparing
 * the two. The usual path runs from TwoTones through WriteSoundFile into a TempDir, then into an
 * AudioFile opened from the path or from the bytes that FileBytes loads, and ends in ReadAll.
 * Tests that need a damaged, shortened or mislabelled recording edit the byte vector or the file
 * on disk in between. They look at truncated() after the reading has ended, because a missing tail
 * shows only when the reader gets there.
 */
#include "audio/audio_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "synth/sound_file_writer.h"
#include "synth/tape_synth.h"
#include "tests/support/temp_dir.h"

namespace taperix::audio {
namespace {

using synth::SoundContainer;
using synth::SoundEncoding;
using synth::SoundFileType;
using testing::TempDir;

constexpr std::uint32_t kRate = 22050;
constexpr int kChannels = 2;

// Two channels that differ (a tone and a slower one at another level), so that a mixed-up
// channel or a frame shift shows; both stay inside -1..1.
std::vector<float> TwoTones(std::size_t frames) {
  // Frame i lands at indexes 2 * i and 2 * i + 1, so the result holds 2 * frames floats. At 22050
  // Hz the first tone takes about 9.2 frames per cycle and the second 73.5.
  std::vector<float> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    samples.push_back(static_cast<float>(0.9 * std::sin(2 * std::numbers::pi * 2400 * t)));
    samples.push_back(static_cast<float>(-0.4 * std::sin(2 * std::numbers::pi * 300 * t)));
  }
  return samples;
}

// Drains the file from its current position until ReadFrames returns 0. The result counts samples,
// not frames: 5000 stereo frames give 10000 floats. Nothing is rewound here, so reading the same
// file twice needs a Rewind() in between.
std::vector<float> ReadAll(AudioFile& file, std::size_t block_frames = 1000) {
  std::vector<float> all;
  std::vector<float> block(block_frames * static_cast<std::size_t>(file.format().channels));
  while (const std::size_t frames = file.ReadFrames(block)) {
    // ReadFrames counts frames, and a short last block fills only the front of the buffer. Copying
    // the whole buffer would append stale samples: with 30000 frames in full blocks of 777, the
    // last block holds just 474.
    all.insert(all.end(), block.begin(),
               block.begin() + static_cast<std::ptrdiff_t>(frames) * file.format().channels);
  }
  return all;
}

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The stream buffer iterators skip no whitespace, so each byte arrives as stored. A file that
  // cannot be opened gives an empty vector, not an exception.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One round trip: the type to write, and what AudioFile must report and return for it.
struct FormatCase {
  SoundFileType type;
  const char* container;
  const char* sample_format;
  // Empty for Vorbis, which has no fixed sample width.
  std::optional<int> bits;
  // 0.0 asks for exact equality, except in the Vorbis row, which returns before this limit is
  // used.
  double tolerance;  // largest difference a sample may show after the round trip
};

class WriterFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WriterFormats, ReadBackWithItsFormatAndSamples) {
  const FormatCase& c = GetParam();
  // libsndfile can be built without some codecs, so a missing one skips its row instead of failing
  // it. GTEST_SKIP also returns from the test body.
  if (!synth::CanWrite(c.type, kChannels, kRate)) {
    GTEST_SKIP() << ToString(c.type) << " is not built into this libsndfile";
  }
  TempDir dir;
  // The name has no extension, so it gives no hint of the container.
  const auto path = dir / "tones";
  const std::vector<float> written = TwoTones(30000);
  synth::WriteSoundFile(path, written, kChannels, kRate, c.type);

  AudioFile file(path);
  EXPECT_EQ(file.format().container, c.container);
  EXPECT_EQ(file.format().sample_format, c.sample_format);
  EXPECT_EQ(file.format().bits_per_sample, c.bits);
  EXPECT_EQ(file.format().sample_rate, kRate);
  EXPECT_EQ(file.format().channels, kChannels);
  EXPECT_EQ(file.format().frames, 30000u);
  const std::vector<float> read = ReadAll(file, 777);  // blocks that do not divide the length
  EXPECT_FALSE(file.truncated());
  // An ASSERT, because the loops below index both vectors with the same i.
  ASSERT_EQ(read.size(), written.size());
  if (c.type.encoding == SoundEncoding::kVorbis) {
    // Lossy: the signal must come back as itself, not sample for sample.
    double error = 0, energy = 0;
    for (std::size_t i = 0; i < read.size(); ++i) {
      // Compares the energy of the error with that of the signal. The limit of 0.01 still catches
      // misplaced samples: a shift by a single frame would give a ratio of about 0.38, nearly all
      // of it from the 2400 Hz tone.
      error += (read[i] - written[i]) * (read[i] - written[i]);
      energy += written[i] * written[i];
    }
    EXPECT_LT(error / energy, 0.01);
    return;
  }
  double worst = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    worst = std::max(worst, std::fabs(static_cast<double>(read[i]) - written[i]));
  }
  EXPECT_LE(worst, c.tolerance);
}

// The tolerances follow the sample width: one step for 8 and 16 bits (1/128 and 1/32768) and about
// eight steps for 24 bits. For 32 bits the limit is set by float rounding, as neighbouring floats
// near 0.9 lie about 6e-8 apart. FLOAT and DOUBLE can hold the written floats exactly, hence 0.0.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, WriterFormats,
    ::testing::Values(
        FormatCase{{SoundContainer::kWav, SoundEncoding::kPcmU8}, "WAV", "PCM_U8", 8, 1.0 / 128},
        FormatCase{{SoundContainer::kWav, SoundEncoding::kPcm16}, "WAV", "PCM_16", 16, 1.0 / 32768},
        FormatCase{{SoundContainer::kWav, SoundEncoding::kPcm24}, "WAV", "PCM_24", 24, 1e-6},
        FormatCase{{SoundContainer::kWav, SoundEncoding::kPcm32}, "WAV", "PCM_32", 32, 1e-7},
        FormatCase{{SoundContainer::kWav, SoundEncoding::kFloat}, "WAV", "FLOAT", 32, 0.0},
        FormatCase{{SoundContainer::kWav, SoundEncoding::kDouble}, "WAV", "DOUBLE", 64, 0.0},
        FormatCase{
            {SoundContainer::kWavex, SoundEncoding::kPcm16}, "WAVEX", "PCM_16", 16, 1.0 / 32768},
        FormatCase{{SoundContainer::kWavex, SoundEncoding::kFloat}, "WAVEX", "FLOAT", 32, 0.0},
        FormatCase{{SoundContainer::kAiff, SoundEncoding::kPcmS8}, "AIFF", "PCM_S8", 8, 1.0 / 128},
        FormatCase{
            {SoundContainer::kAiff, SoundEncoding::kPcm16}, "AIFF", "PCM_16", 16, 1.0 / 32768},
        FormatCase{{SoundContainer::kAiff, SoundEncoding::kFloat}, "AIFF", "FLOAT", 32, 0.0},
        FormatCase{
            {SoundContainer::kFlac, SoundEncoding::kPcm16}, "FLAC", "PCM_16", 16, 1.0 / 32768},
        FormatCase{{SoundContainer::kFlac, SoundEncoding::kPcm24}, "FLAC", "PCM_24", 24, 1e-6},
        FormatCase{
            {SoundContainer::kOgg, SoundEncoding::kVorbis}, "OGG", "VORBIS", std::nullopt, 0.0}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
      // GoogleTest takes only ASCII letters, digits and underscores in these names and needs them
      // to be unique, so spaces are replaced.
      std::string name = synth::ToString(info.param.type);
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

TEST(AudioFile, MemoryReadsExactlyAsTheFile) {
  TempDir dir;
  const std::vector<float> written = TwoTones(20000);
  for (const SoundFileType type : {SoundFileType{SoundContainer::kWav, SoundEncoding::kPcm24},
                                   SoundFileType{SoundContainer::kFlac, SoundEncoding::kPcm16}}) {
    const auto path = dir / "tones";
    synth::WriteSoundFile(path, written, kChannels, kRate, type);
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    AudioFile from_file(path);
    AudioFile from_memory(bytes, "tones in memory");
    EXPECT_EQ(from_memory.format(), from_file.format()) << ToString(type);
    EXPECT_EQ(from_memory.name(), "tones in memory");
    // The two sides use different block sizes on purpose: equal results also show that the samples
    // do not depend on how the reading is divided.
    EXPECT_EQ(ReadAll(from_memory, 4096), ReadAll(from_file, 333)) << ToString(type);
  }
}

TEST(AudioFile, RewindReadsTheSameAgain) {
  TempDir dir;
  synth::WriteSoundFile(dir / "t", TwoTones(5000), kChannels, kRate,
                        {SoundContainer::kFlac, SoundEncoding::kPcm16});
  AudioFile file(dir / "t");
  const std::vector<float> first = ReadAll(file);
  // position() counts frames, so it stands at 5000 although 10000 floats were read.
  EXPECT_EQ(file.position(), 5000u);
  file.Rewind();
  EXPECT_EQ(file.position(), 0u);
  EXPECT_EQ(ReadAll(file), first);
}

TEST(AudioFile, NonFiniteAndOutOfRangeFloatsAreTamed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float denormal = std::numeric_limits<float>::denorm_min();
  const std::vector<float> wild = {nan, inf, -inf, denormal, -denormal, 5.0f, -3.0f, 0.25f};
  // Matches wild entry by entry: NaN and denormals become 0, infinities and values beyond full
  // scale become 1 or -1, and 0.25 passes unchanged. The sign of a zero does not matter, since
  // -0.0f compares equal to 0.
  const std::vector<float> tamed = {0, 1, -1, 0, 0, 1, -1, 0.25f};
  TempDir dir;
  for (SoundEncoding encoding : {SoundEncoding::kFloat, SoundEncoding::kDouble}) {
    // The writer clips; a float file with wild values needs its samples written raw.
    synth::WriteSoundFile(dir / "f", std::vector<float>(wild.size(), 0.0f), 1, kRate,
                          {SoundContainer::kWav, encoding});
    std::vector<std::uint8_t> bytes = FileBytes(dir / "f");
    // Finds the samples by counting back from the end: eight values take 32 bytes as float and 64
    // as double. This holds only while no chunk follows the data.
    const std::size_t data =
        bytes.size() - wild.size() * (encoding == SoundEncoding::kFloat ? 4 : 8);
    for (std::size_t i = 0; i < wild.size(); ++i) {
      if (encoding == SoundEncoding::kFloat) {
        // memcpy, because the offset need not be aligned for a float. The host's byte order must
        // be little-endian, as WAV is.
        std::memcpy(&bytes[data + 4 * i], &wild[i], 4);
      } else {
        // A double holds each of these values exactly. denorm_min is an ordinary number there and
        // becomes denormal only when it is brought back to float.
        const double value = wild[i];
        std::memcpy(&bytes[data + 8 * i], &value, 8);
      }
    }
    AudioFile file(bytes, "wild");
    EXPECT_EQ(ReadAll(file), tamed);
  }
}

TEST(AudioFile, ACutShortFileGivesWhatIsThereAndSaysSo) {
  TempDir dir;
  const std::vector<float> written = TwoTones(40000);
  for (const SoundFileType type : {SoundFileType{SoundContainer::kWav, SoundEncoding::kPcm16},
                                   SoundFileType{SoundContainer::kAiff, SoundEncoding::kPcm16},
                                   SoundFileType{SoundContainer::kFlac, SoundEncoding::kPcm16}}) {
    synth::WriteSoundFile(dir / "whole", written, kChannels, kRate, type);
    std::vector<std::uint8_t> bytes = FileBytes(dir / "whole");
    {
      // The uncut bytes are read first, so that truncated() below can be put down to the cut
      // alone.
      AudioFile whole(bytes, "whole");
      ReadAll(whole);
      EXPECT_FALSE(whole.truncated()) << ToString(type);
    }
    bytes.resize(bytes.size() / 2 + 1);  // an odd cut: mid-frame for the PCM formats
    AudioFile cut(bytes, "cut");
    const std::vector<float> read = ReadAll(cut);
    EXPECT_TRUE(cut.truncated()) << ToString(type);
    // A 44-byte WAV header and 160000 data bytes are cut to 80023 bytes, which leaves 19994 whole
    // frames, or 39988 of 80000 samples. The bound is only a third because compressed FLAC bytes
    // need not be spread evenly over the signal.
    EXPECT_GT(read.size(), written.size() / 3) << ToString(type);
    EXPECT_LT(read.size(), written.size()) << ToString(type);
    for (std::size_t i = 0; i < read.size(); ++i) {
      // Allows two 16-bit steps. The ASSERT stops at the first wrong sample, where a shifted
      // signal would otherwise print thousands of failures.
      ASSERT_NEAR(read[i], written[i], 1.0 / 16384) << ToString(type) << " sample " << i;
    }
  }
}

TEST(AudioFile, AHeaderClaimingAHugeLengthReadsOnlyWhatIsThere) {
  // 128 is the mid level of unsigned 8-bit samples.
  const std::vector<std::uint8_t> silence(8000, 128);
  synth::WaveFormat format;
  // The header promises 4294967280 bytes where 8000 follow, so the promised length can serve
  // neither as a sample count nor as proof that the file is complete.
  format.data_size = 0xFFFFFFF0u;
  format.riff_size = 0xFFFFFFF8u;
  const std::vector<std::uint8_t> bytes = synth::MakeWaveFile(silence, format);
  AudioFile file(bytes, "liar");
  const std::vector<float> read = ReadAll(file, 65536);
  EXPECT_EQ(read.size(), silence.size());
  EXPECT_TRUE(file.truncated());
}

TEST(AudioFile, ARiffSizeThatIsMerelyOffIsNoCut) {
  const std::vector<std::uint8_t> silence(8000, 128);
  synth::WaveFormat format;
  // A RIFF size is the file size less 8, here 8000 + 36 with a 44-byte header. Only this outer
  // size is set 100 too high, and that alone must not count as truncation.
  format.riff_size = 8000 + 36 + 100;
  const std::vector<std::uint8_t> bytes = synth::MakeWaveFile(silence, format);
  AudioFile file(bytes, "sloppy");
  EXPECT_EQ(ReadAll(file).size(), silence.size());
  EXPECT_FALSE(file.truncated());
}

TEST(AudioFile, DamagedFlacFramesEndTheReadingWithoutACrash) {
  TempDir dir;
  const std::vector<float> written = TwoTones(40000);
  synth::WriteSoundFile(dir / "f.flac", written, kChannels, kRate,
                        {SoundContainer::kFlac, SoundEncoding::kPcm16});
  std::vector<std::uint8_t> bytes = FileBytes(dir / "f.flac");
  // Garbage over a stretch in the middle: frame headers and their checksums no longer match.
  std::mt19937 random(9);
  // The fixed seed gives the same garbage on each run. The file has to be longer than 6000 bytes
  // for the 3000 to fit into its second half.
  for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i) {
    bytes[i] = static_cast<std::uint8_t>(random());
  }
  AudioFile file(bytes, "damaged.flac");
  const std::vector<float> read = ReadAll(file, 4096);
  EXPECT_TRUE(file.truncated());
  EXPECT_LT(read.size(), written.size());
  // Written as a positive range check, so that a NaN fails it too.
  for (float x : read) ASSERT_TRUE(x >= -1.0f && x <= 1.0f);
}

TEST(AudioFile, AFileCutShortWhileBeingReadSaysSo) {
  TempDir dir;
  synth::WriteSoundFile(dir / "rec.wav", TwoTones(40000), kChannels, kRate,
                        {SoundContainer::kWav, SoundEncoding::kPcm16});
  AudioFile file(dir / "rec.wav");
  std::vector<float> block(2 * 1000);
  ASSERT_EQ(file.ReadFrames(block), 1000u);
  // Keeps the 44-byte header and 20000 frames of 4 bytes. The reader already has the file open,
  // with a header that promises 40000 frames.
  std::filesystem::resize_file(dir / "rec.wav", 44 + 4 * 20000);
  // Starts at 1000 for the block read before the cut.
  std::uint64_t frames = 1000;
  while (const std::size_t got = file.ReadFrames(block)) frames += got;
  EXPECT_TRUE(file.truncated());
  EXPECT_LT(frames, 40000u);
}

}  // namespace
}  // namespace taperix::audio
