/*
 * Checks what WriteSoundFile leaves on disk, both when it fails and when it succeeds. Each test
 * works in its own TempDir and looks at the folder, the file size or the raw bytes instead of
 * reading the sound back through a library. A failed write must throw with the path in its
 * message, leave no stray file and keep an older file of the same name.
 */
#include "synth/sound_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace taperix::synth {
namespace {

using testing::TempDir;

// The order of a directory listing is not fixed, so compare the result only for folders with at
// most one entry, or sort it first.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(WriteSoundFile, AFailureLeavesNoFileAndNamesIt) {
  TempDir dir;
  const std::vector<float> samples(1000, 0.5f);
  const auto expect_failure = [&](const std::filesystem::path& path, int channels,
                                  std::uint32_t rate, SoundFileType type) {
    try {
      WriteSoundFile(path, samples, channels, rate, type);
      ADD_FAILURE() << path << " was written";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
  };
  // Vorbis has no place in WAV; U8 none in FLAC; 1000 samples are not whole frames of 3.
  expect_failure(dir / "a.wav", 1, 44100, {SoundContainer::kWav, SoundEncoding::kVorbis});
  expect_failure(dir / "b.flac", 1, 44100, {SoundContainer::kFlac, SoundEncoding::kPcmU8});
  expect_failure(dir / "c.wav", 3, 44100, {SoundContainer::kWav, SoundEncoding::kPcm16});
  EXPECT_TRUE(Names(dir.path()).empty());
  // The type is a valid one here, so the missing folder is the only reason left to fail.
  expect_failure(dir / "no folder" / "d.wav", 1, 44100, {});
}

TEST(WriteSoundFile, ReplacesAnOldFileOnlyWhenTheNewOneIsWhole) {
  TempDir dir;
  const auto path = dir.Write("rec.wav", "old");
  // FLAC holds no floating-point samples, so this write fails and the three bytes of the old file
  // must survive.
  EXPECT_THROW(WriteSoundFile(path, std::vector<float>(10, 0.0f), 1, 44100,
                              {SoundContainer::kFlac, SoundEncoding::kDouble}),
               std::runtime_error);
  EXPECT_EQ(std::filesystem::file_size(path), 3u);
  WriteSoundFile(path, std::vector<float>(10, 0.0f), 1, 44100, {});
  // A default type means 16-bit WAV: a 44-byte header and ten samples of two bytes.
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 20u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"rec.wav"});
}

TEST(WriteSoundFile, FullScaleClipsInsteadOfWrapping) {
  TempDir dir;
  WriteSoundFile(dir / "loud.wav", std::vector<float>{1.0f, -1.0f, 1.5f}, 1, 8000, {});
  std::ifstream in(dir / "loud.wav", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44u + 6u);
  const auto sample = [&](int i) {
    // The bytes go through uint8_t first, because a negative char would spread its sign over the
    // upper half of the sample.
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[44 + 2 * i]) |
                                     static_cast<std::uint8_t>(bytes[45 + 2 * i]) << 8);
  };
  // 1.0 scales to 32768, one more than 16 bits can hold. Wrapped, it would come out as -32768.
  EXPECT_EQ(sample(0), 32767);
  EXPECT_EQ(sample(1), -32768);
  EXPECT_EQ(sample(2), 32767);
}

}  // namespace
}  // namespace taperix::synth
