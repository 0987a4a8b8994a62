// The own WAVE reader against libsndfile: for every sample format both read, the same format
// description, the same floats and the same verdict on files cut short.
#include "audio/wave_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/audio_error.h"
#include "audio/audio_file.h"
#include "audio/byte_source.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_synth.h"
#include "tests/core/audio/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace taperix::audio {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads from the source's present position until a read gives 0 frames. Only the frames given are
// copied, as the last block is seldom full and its tail still holds older samples.
std::vector<float> ReadAll(FrameSource& source) {
  std::vector<float> all;
  // An odd block size, so that blocks end in the middle of a second's worth of frames.
  std::vector<float> block(1001 * static_cast<std::size_t>(source.format().channels));
  while (const std::size_t frames = source.ReadFrames(block)) {
    all.insert(all.end(), block.begin(),
               block.begin() + static_cast<std::ptrdiff_t>(
                                   frames * static_cast<std::size_t>(source.format().channels)));
  }
  return all;
}

// Reads bytes through both readers and expects the same in every respect.
void ExpectSameAsLibsndfile(const std::vector<std::uint8_t>& bytes) {
  // Both readers get the same bytes, with libsndfile's answer as the measure. An ASSERT in here
  // leaves only this helper, not the test that called it.
  AudioFile reference(bytes, "reference");
  MemoryByteSource memory(bytes);
  WaveSource wave(memory, "wave");
  EXPECT_EQ(wave.format(), reference.format());
  const std::vector<float> expected = ReadAll(reference);
  const std::vector<float> got = ReadAll(wave);
  // The sizes must agree before the loop, which indexes both vectors by the length of one.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    // Exact equality, not nearness. A NaN let through by either reader fails here as well, since
    // NaN equals nothing, itself included.
    ASSERT_EQ(got[k], expected[k]) << "sample " << k;
  }
  EXPECT_EQ(wave.truncated(), reference.truncated());
  // After a rewind the same frames come again.
  wave.Rewind();
  // Compared with the reader's own first pass, so this also shows that Rewind works after the end
  // was reached.
  EXPECT_EQ(ReadAll(wave), got);
}

class WaveSourceTest : public ::testing::TestWithParam<synth::SoundFileType> {};

// One run for each container and encoding in the list below. The signal is written by the synth
// writer, read back as bytes and given to both readers.
TEST_P(WaveSourceTest, ReadsWhatLibsndfileReads) {
  const synth::SoundFileType type = GetParam();
  const std::vector<float> mono = testing::TapeSignal(testing::TapeProgram(), 22050);
  // Two channels, the second quieter and with samples beyond full scale, which both bound.
  std::vector<float> stereo = testing::Spread(mono, 2, 0, testing::OtherChannels::kQuietNoise);
  // The samples are interleaved, so an odd k is in the second channel and an even k in the first.
  // The odd step of 97 alternates between them: 1 and 195 get 1.7, 98 and 292 get -1.3.
  for (std::size_t k = 1; k < stereo.size(); k += 97) stereo[k] = k % 2 ? 1.7f : -1.3f;
  const bool float_samples = type.encoding == synth::SoundEncoding::kFloat ||
                             type.encoding == synth::SoundEncoding::kDouble;
  // Index 3 is the second channel of frame 1. Only the float encodings can carry a NaN into the
  // file; integer samples have no such value.
  if (float_samples) stereo[3] = std::nanf("");
  testing::TempDir dir;
  const std::filesystem::path path = dir / "signal.wav";
  synth::WriteSoundFile(path, stereo, 2, 22050, type);
  ExpectSameAsLibsndfile(ReadBytes(path));
}

INSTANTIATE_TEST_SUITE_P(
    EverySampleFormat, WaveSourceTest,
    ::testing::Values(
        synth::SoundFileType{synth::SoundContainer::kWav, synth::SoundEncoding::kPcmU8},
        synth::SoundFileType{synth::SoundContainer::kWav, synth::SoundEncoding::kPcm16},
        synth::SoundFileType{synth::SoundContainer::kWav, synth::SoundEncoding::kPcm24},
        synth::SoundFileType{synth::SoundContainer::kWav, synth::SoundEncoding::kPcm32},
        synth::SoundFileType{synth::SoundContainer::kWav, synth::SoundEncoding::kFloat},
        synth::SoundFileType{synth::SoundContainer::kWav, synth::SoundEncoding::kDouble},
        synth::SoundFileType{synth::SoundContainer::kWavex, synth::SoundEncoding::kPcm16},
        synth::SoundFileType{synth::SoundContainer::kWavex, synth::SoundEncoding::kFloat}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in a parameter's name, so everything
      // else becomes an underscore. The results must still differ from each other. The cast is
      // needed because isalnum is undefined for negative char values.
      std::string name = synth::ToString(info.param);
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Each of the 256 byte values appears once, so the whole decoding table is compared for both laws.
TEST(WaveSource, DecodesEveryALawAndMuLawCodeAsLibsndfileDoes) {
  std::vector<std::uint8_t> codes(256);
  for (int k = 0; k < 256; ++k) codes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k);
  // In a WAVE format chunk, tag 6 is A-law and tag 7 is mu-law.
  for (const std::uint16_t tag : {6, 7}) {
    SCOPED_TRACE(tag);
    synth::WaveFormat format;
    format.format_tag = tag;
    // 18 is the 16 bytes of the plain format chunk and the two-byte length of an extension, which
    // formats other than PCM carry.
    format.fmt_size = 18;
    ExpectSameAsLibsndfile(synth::MakeWaveFile(codes, format));
  }
}

TEST(WaveSource, FileShorterThanItsDataChunkIsReadAsFarAsItGoesAndTruncated) {
  const std::vector<std::uint8_t> samples(3000, 140);
  synth::WaveFormat format;
  // The header claims 8000 bytes of samples where 3000 follow. The format is expected to count the
  // 3000 that are there, one byte to a frame, not the 8000 claimed.
  format.data_size = 8000;
  const std::vector<std::uint8_t> bytes = synth::MakeWaveFile(samples, format);
  ExpectSameAsLibsndfile(bytes);
  MemoryByteSource memory(bytes);
  WaveSource wave(memory, "short.wav");
  EXPECT_EQ(wave.format().frames, 3000u);
  // The floats are not looked at; the read runs to the end before truncated() is asked, as in the
  // comparison above.
  ReadAll(wave);
  EXPECT_TRUE(wave.truncated());
}

// The refusal has to come from the constructor, before any frame is read, and each kind of bad
// input has its own reason.
TEST(WaveSource, RefusesWhatItCannotRead) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    AudioError::Reason reason;
  };
  synth::WaveFormat adpcm;
  adpcm.format_tag = 2;
  adpcm.bits_per_sample = 4;
  synth::WaveFormat no_rate;
  no_rate.sample_rate = 0;
  const std::string text = "P3 \"SUM\" 1 + 2 = HLT, not a recording at all";
  // The header-only case is a well-formed RIFF start whose size of 4 covers just "WAVE". With no
  // chunk after it, it counts as not audio, whereas no bytes at all count as empty.
  const std::vector<Case> cases = {
      {"empty", {}, AudioError::Reason::kEmpty},
      {"text", std::vector<std::uint8_t>(text.begin(), text.end()), AudioError::Reason::kNotAudio},
      {"header only", std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
       AudioError::Reason::kNotAudio},
      {"ADPCM", synth::MakeWaveFile(std::vector<std::uint8_t>(100), adpcm),
       AudioError::Reason::kUnsupportedEncoding},
      {"rate 0", synth::MakeWaveFile(std::vector<std::uint8_t>(100), no_rate),
       AudioError::Reason::kImpossibleFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryByteSource memory(c.bytes);
    try {
      WaveSource wave(memory, "x.wav");
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const AudioError& error) {
      EXPECT_EQ(error.reason(), c.reason) << error.what();
      // rfind from position 0 can match only at the very start, so this asks that the message
      // begin with the file's name.
      EXPECT_EQ(std::string(error.what()).rfind("x.wav: ", 0), 0u) << error.what();
    }
  }
}

}  // namespace
}  // namespace taperix::audio
