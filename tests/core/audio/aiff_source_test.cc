// The own AIFF reader against libsndfile: for every sample format both read, the same format
// description, the same floats and the same verdict on a file cut short.
#include "audio/aiff_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/audio_error.h"
#include "audio/audio_file.h"
#include "audio/byte_source.h"
#include "synth/sound_file_writer.h"
#include "tests/core/audio/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace taperix::audio {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> ReadAll(FrameSource& source) {
  std::vector<float> all;
  // The buffer is sized in floats but ReadFrames returns frames: 1001 stereo frames need 2002
  // floats. The last block is usually shorter, so only the part just filled is appended; a return
  // of 0 ends the loop.
  std::vector<float> block(1001 * static_cast<std::size_t>(source.format().channels));
  while (const std::size_t frames = source.ReadFrames(block)) {
    all.insert(all.end(), block.begin(),
               block.begin() + static_cast<std::ptrdiff_t>(
                                   frames * static_cast<std::size_t>(source.format().channels)));
  }
  return all;
}

// Both readers get the same bytes from memory, and samples must be equal exactly, with no
// tolerance. The truncated flags are compared after both have read to the end.
void ExpectSameAsLibsndfile(const std::vector<std::uint8_t>& bytes) {
  AudioFile reference(bytes, "reference");
  MemoryByteSource memory(bytes);
  ASSERT_TRUE(AiffSource::LooksLikeAiff(memory));
  AiffSource aiff(memory, "aiff");
  EXPECT_EQ(aiff.format(), reference.format());
  const std::vector<float> expected = ReadAll(reference);
  const std::vector<float> got = ReadAll(aiff);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k], expected[k]) << "sample " << k;
  EXPECT_EQ(aiff.truncated(), reference.truncated());
  // A second pass after Rewind must give the same samples, so no position or leftover data from
  // the first may remain.
  aiff.Rewind();
  EXPECT_EQ(ReadAll(aiff), got);
}

TEST(AiffSource, ReadsEverySampleFormatAsLibsndfileDoes) {
  const std::vector<float> mono = testing::TapeSignal(testing::TapeProgram(), 22050);
  std::vector<float> stereo = testing::Spread(mono, 2, 0, testing::OtherChannels::kQuietNoise);
  // Puts in values beyond full scale. The step of 97 is odd, so k = 1, 98, 195 alternates between
  // the channels of the interleaved signal: channel 1 gets 1.7 and channel 0 gets -1.3.
  for (std::size_t k = 1; k < stereo.size(); k += 97) stereo[k] = k % 2 ? 1.7f : -1.3f;
  for (const synth::SoundEncoding encoding :
       {synth::SoundEncoding::kPcmS8, synth::SoundEncoding::kPcm16, synth::SoundEncoding::kPcm24,
        synth::SoundEncoding::kPcm32, synth::SoundEncoding::kFloat,
        synth::SoundEncoding::kDouble}) {
    const synth::SoundFileType type{synth::SoundContainer::kAiff, encoding};
    SCOPED_TRACE(synth::ToString(type));
    testing::TempDir dir;
    const std::filesystem::path path = dir / "signal.aiff";
    synth::WriteSoundFile(path, stereo, 2, 22050, type);
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    // The whole file comes first, then one 1001 bytes shorter. Stereo frames take 2 to 16 bytes
    // here, always an even number, so an odd cut cannot remove whole frames only.
    ExpectSameAsLibsndfile(bytes);
    // Cut off in the middle of its samples.
    ExpectSameAsLibsndfile(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1001));
  }
}

TEST(AiffSource, RefusesWhatIsNoAiffAndAHeaderWithoutSamples) {
  const std::vector<std::uint8_t> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  MemoryByteSource not_aiff(wave);
  EXPECT_FALSE(AiffSource::LooksLikeAiff(not_aiff));
  // The big-endian size 4 covers just the word AIFF, so no chunk follows. That is enough for
  // LooksLikeAiff, but the constructor must throw.
  const std::vector<std::uint8_t> bare = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'};
  MemoryByteSource header_only(bare);
  EXPECT_TRUE(AiffSource::LooksLikeAiff(header_only));
  try {
    AiffSource aiff(header_only, "bare.aiff");
    FAIL() << "read a file without samples";
  } catch (const AudioError& error) {
    EXPECT_EQ(error.reason(), AudioError::Reason::kNotAudio);
  }
}

}  // namespace
}  // namespace taperix::audio
