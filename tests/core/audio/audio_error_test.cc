// Every way a recording can fail to open gives an AudioError with the reason and the file name.
#include "audio/audio_error.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_file.h"
#include "synth/tape_synth.h"
#include "tests/support/temp_dir.h"

namespace taperix::audio {
namespace {

using Reason = AudioError::Reason;
using testing::TempDir;

// The format changes only what the header says; the data is always 4000 bytes at the 8-bit mid
// level. A refusal therefore comes from the header fields.
std::vector<std::uint8_t> WaveWith(synth::WaveFormat format) {
  return synth::MakeWaveFile(std::vector<std::uint8_t>(4000, 128), format);
}

struct ErrorCase {
  const char* name;
  // Makes the thing to open below dir and returns its path.
  std::function<std::filesystem::path(const TempDir&)> make;
  Reason reason;
  const char* says;  // a part of the message
};

std::filesystem::path WriteBytes(const TempDir& dir, std::vector<std::uint8_t> bytes) {
  return dir.Write("rec.wav", bytes);
}

std::vector<ErrorCase> Cases() {
  // Turns a change of the header into a function that writes the file. The change is captured by
  // value because the returned function is called after this one has ended.
  auto wave = [](auto change) {
    return [change](const TempDir& dir) {
      synth::WaveFormat format;
      change(format);
      return WriteBytes(dir, WaveWith(format));
    };
  };
  return {
      {"not audio", [](const TempDir& dir) { return dir.Write("rec.wav", "Step: Bin Hex Code\n"); },
       Reason::kNotAudio, "not an audio file"},
      {"empty", [](const TempDir& dir) { return dir.Write("rec.wav", ""); }, Reason::kEmpty,
       "empty"},
      {"missing", [](const TempDir& dir) { return dir / "rec.wav"; }, Reason::kMissing,
       "does not exist"},
      {"folder",
       [](const TempDir& dir) {
         std::filesystem::create_directory(dir / "rec.wav");
         return dir / "rec.wav";
       },
       Reason::kNotRegularFile, "folder"},
      {"named pipe",
       [](const TempDir& dir) {
         ::mkfifo((dir / "rec.wav").c_str(), 0600);
         // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait
         // forever and hang the test instead of failing it.
         return dir / "rec.wav";
       },
       Reason::kNotRegularFile, "named pipe"},
      {"header only",
       [](const TempDir& dir) {
         // The file ends within the size field after RIFF. It has bytes, so the reason must be
         // kNotAudio and not kEmpty.
         return WriteBytes(dir, {'R', 'I', 'F', 'F', 0, 0});
       },
       Reason::kNotAudio, "not an audio file"},
      {"rate 4 Hz", wave([](synth::WaveFormat& f) { f.sample_rate = 4; }),
       Reason::kImpossibleFormat, "4 Hz"},
      {"rate 1 Hz", wave([](synth::WaveFormat& f) { f.sample_rate = 1; }),
       Reason::kImpossibleFormat, "cannot be real"},
      {"rate 400 kHz", wave([](synth::WaveFormat& f) { f.sample_rate = 400000; }),
       Reason::kImpossibleFormat, "400000 Hz"},
      {"1000 channels", wave([](synth::WaveFormat& f) {
         // With 8-bit samples a frame of 1000 channels takes 1000 bytes. Setting both fields keeps
         // the header consistent, so that the channel count is what gets refused.
         f.channels = 1000;
         f.block_align = 1000;
       }),
       Reason::kImpossibleFormat, "1000 channels"},
      {"rate 0", wave([](synth::WaveFormat& f) { f.sample_rate = 0; }), Reason::kImpossibleFormat,
       "cannot be real"},
      {"rate 4 GHz", wave([](synth::WaveFormat& f) { f.sample_rate = 4000000000u; }),
       Reason::kImpossibleFormat, "cannot be real"},
      {"0 channels", wave([](synth::WaveFormat& f) { f.channels = 0; }), Reason::kImpossibleFormat,
       "cannot be real"},
      {"64-bit integers", wave([](synth::WaveFormat& f) { f.bits_per_sample = 64; }),
       Reason::kUnsupportedEncoding, "encoding"},
  };
}

TEST(AudioError, EveryFailureNamesTheFileAndSaysWhy) {
  for (const ErrorCase& c : Cases()) {
    // Each case writes to the same name, rec.wav, so it needs a scratch folder of its own.
    TempDir dir;
    const std::filesystem::path path = c.make(dir);
    try {
      AudioFile file(path);
      // ADD_FAILURE notes the failure and lets the loop go on, so one run reports every case that
      // opened by mistake.
      ADD_FAILURE() << c.name << ": opened";
    } catch (const AudioError& error) {
      const std::string what = error.what();
      EXPECT_EQ(error.reason(), c.reason) << c.name << ": " << what;
      EXPECT_EQ(error.file_name(), path.string()) << c.name;
      // The message must start with the full path and a colon; finding the path further along
      // would not pass.
      EXPECT_EQ(what.rfind(path.string() + ": ", 0), 0u) << c.name << ": " << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
    }
  }
}

// The descriptors the process holds open (Linux lists them there).
std::ptrdiff_t OpenDescriptors() {
  // The count includes the descriptor that the iterator opens to list the folder. It is there in
  // every call, so only the difference between two counts means something.
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                       std::filesystem::directory_iterator());
}

TEST(AudioError, AFailureLeavesNoFileOpen) {
  if (!std::filesystem::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd";
  for (const ErrorCase& c : Cases()) {
    TempDir dir;
    const std::filesystem::path path = c.make(dir);
    // Counted after the file has been made, so that only what AudioFile opens can change the
    // number.
    const std::ptrdiff_t before = OpenDescriptors();
    // The object needs a name: AudioFile(path); alone would declare a variable called path instead
    // of opening the file.
    EXPECT_THROW(AudioFile file(path), AudioError) << c.name;
    EXPECT_EQ(OpenDescriptors(), before) << c.name;
  }
}

TEST(AudioError, MemoryBuffersFailAsTheirFilesDo) {
  for (const ErrorCase& c : Cases()) {
    TempDir dir;
    const std::filesystem::path path = c.make(dir);
    // These cases have no bytes to load, and file_size would throw for the missing file and the
    // folder.
    if (c.reason == Reason::kMissing || c.reason == Reason::kNotRegularFile) continue;
    std::vector<std::uint8_t> bytes;
    // For the empty file the vector stays empty, and the buffer must then be refused with kEmpty
    // just as the file is.
    if (std::filesystem::file_size(path) > 0) {
      std::FILE* file = std::fopen(path.c_str(), "rb");
      bytes.resize(std::filesystem::file_size(path));
      ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
      std::fclose(file);
    }
    try {
      AudioFile file(bytes, "buffer");
      ADD_FAILURE() << c.name << ": opened";
    } catch (const AudioError& error) {
      EXPECT_EQ(error.reason(), c.reason) << c.name << ": " << error.what();
      // A buffer has no path, so the name given to the constructor takes its place at the start of
      // the message.
      EXPECT_EQ(std::string(error.what()).rfind("buffer: ", 0), 0u) << error.what();
    }
  }
}

}  // namespace
}  // namespace taperix::audio
