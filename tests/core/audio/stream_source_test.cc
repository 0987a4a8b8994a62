// A recording read from a stream as it arrives, in pieces of any size: the same floats as the
// file reader, raw samples as the WAVE file's data, the one rewind the channel choice needs,
// and `auto` on a live stream deciding as soon as a channel is clearly heard.
#include "audio/stream_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/audio_error.h"
#include "audio/audio_file.h"
#include "audio/channel_selector.h"
#include "synth/sound_file_writer.h"
#include "tests/core/audio/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace taperix::audio {
namespace {

// Bytes handed out in pieces of 1 to 7 bytes, as a pipe may give them.
class PieceStream final : public ByteStream {
 public:
  explicit PieceStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(std::span<std::uint8_t> out) override {
    const std::size_t piece = 1 + reads_++ % 7;
    const std::size_t n = std::min({out.size(), piece, bytes_.size() - at_});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, out.begin());
    at_ += n;
    read_ = std::max(read_, at_);
    return n;
  }
  std::size_t read() const { return read_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::size_t reads_ = 0;
  std::size_t read_ = 0;
};

std::vector<float> ReadAll(FrameSource& source) {
  std::vector<float> all;
  std::vector<float> block(1001 * static_cast<std::size_t>(source.format().channels));
  while (const std::size_t frames = source.ReadFrames(block)) {
    all.insert(all.end(), block.begin(),
               block.begin() + static_cast<std::ptrdiff_t>(
                                   frames * static_cast<std::size_t>(source.format().channels)));
  }
  return all;
}

std::vector<std::uint8_t> WaveBytes(const std::vector<float>& interleaved, int channels,
                                    synth::SoundEncoding encoding) {
  testing::TempDir dir;
  const std::filesystem::path path = dir / "signal.wav";
  synth::WriteSoundFile(path, interleaved, channels, 22050,
                        {synth::SoundContainer::kWav, encoding});
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> Stereo() {
  const std::vector<float> mono = testing::TapeSignal(testing::TapeProgram(), 22050);
  return testing::Spread(mono, 2, 1, testing::OtherChannels::kQuietNoise);
}

TEST(StreamSource, AWaveStreamGivesTheFileReadersFloatsInEveryEncoding) {
  const std::vector<float> stereo = Stereo();
  for (const auto encoding :
       {synth::SoundEncoding::kPcmU8, synth::SoundEncoding::kPcm16, synth::SoundEncoding::kPcm24,
        synth::SoundEncoding::kPcm32, synth::SoundEncoding::kFloat}) {
    const std::vector<std::uint8_t> bytes = WaveBytes(stereo, 2, encoding);
    AudioFile file(bytes, "file");
    PieceStream pieces(bytes);
    StreamSource stream(pieces, "stream");
    EXPECT_EQ(stream.format().sample_rate, 22050u);
    EXPECT_EQ(stream.format().channels, 2);
    EXPECT_EQ(stream.format().sample_format, file.format().sample_format);
    EXPECT_EQ(stream.format().bits_per_sample, file.format().bits_per_sample);
    EXPECT_EQ(stream.format().frames, 0u);  // a stream's length is not known
    const std::vector<float> expected = ReadAll(file);
    EXPECT_EQ(ReadAll(stream), expected) << file.format().sample_format;
    EXPECT_FALSE(stream.truncated());
  }
}

TEST(StreamSource, RawSamplesAreTheWaveDataAndAStreamCutInsideAFrameIsTruncated) {
  const std::vector<std::uint8_t> bytes = WaveBytes(Stereo(), 2, synth::SoundEncoding::kPcm24);
  AudioFile file(bytes, "file");
  const std::vector<float> expected = ReadAll(file);
  // The data chunk is last in the file libsndfile writes: its samples are the file's tail.
  std::vector<std::uint8_t> raw(bytes.end() - static_cast<std::ptrdiff_t>(expected.size() * 3),
                                bytes.end());
  raw.push_back(0);  // a frame begun and not finished
  PieceStream pieces(raw);
  StreamSource stream(pieces, "raw",
                      {.sample_rate = 22050, .encoding = PcmEncoding::kPcm24, .channels = 2});
  EXPECT_EQ(stream.format().container, "RAW");
  EXPECT_EQ(ReadAll(stream), expected);
  EXPECT_TRUE(stream.truncated());
}

TEST(StreamSource, GoesBackOnceOverWhatItReadAndNoMore) {
  const std::vector<std::uint8_t> bytes = WaveBytes(Stereo(), 2, synth::SoundEncoding::kPcm16);
  PieceStream pieces(bytes);
  StreamSource stream(pieces, "stream");
  std::vector<float> head(2 * 5000);
  std::size_t frames = 0;
  while (frames < 5000) {
    frames += stream.ReadFrames(std::span(head).subspan(2 * frames));
  }
  stream.Rewind();
  EXPECT_EQ(stream.position(), 0u);
  AudioFile file(bytes, "file");
  EXPECT_EQ(ReadAll(stream), ReadAll(file));
  EXPECT_THROW(stream.Rewind(), AudioError);
}

TEST(StreamSource, AutoOnALiveStreamStopsListeningOnceAChannelIsClearlyHeard) {
  // Ten seconds of the signal on the second channel: `auto` takes it after about a second of the
  // stream, where on a file it listens to all of it.
  const std::vector<float> mono = testing::TapeSignal(testing::TapeProgram(), 22050);
  std::vector<float> long_mono;
  while (long_mono.size() < 10 * 22050) long_mono.insert(long_mono.end(), mono.begin(), mono.end());
  const std::vector<std::uint8_t> bytes =
      WaveBytes(testing::Spread(long_mono, 2, 1), 2, synth::SoundEncoding::kPcm16);
  PieceStream pieces(bytes);
  StreamSource stream(pieces, "stream");
  const ChosenChannel chosen = ChooseChannel(stream, ChannelChoice::Auto());
  EXPECT_EQ(chosen.channel, 1);
  EXPECT_LT(pieces.read(), bytes.size() / 3);
  EXPECT_EQ(stream.position(), 0u);

  AudioFile file(bytes, "file");
  EXPECT_EQ(ChooseChannel(file, ChannelChoice::Auto()).channel, 1);
  EXPECT_EQ(ReadAll(stream), ReadAll(file));
}

TEST(StreamSource, RefusesWhatIsNotAWaveStream) {
  const auto reason_for = [](std::string text) {
    PieceStream pieces(std::vector<std::uint8_t>(text.begin(), text.end()));
    try {
      StreamSource stream(pieces, "stream");
    } catch (const AudioError& error) {
      return error.reason();
    }
    return AudioError::Reason::kReadFailed;  // not refused
  };
  EXPECT_EQ(reason_for(""), AudioError::Reason::kEmpty);
  EXPECT_EQ(reason_for("P1\n1 + 2 = HLT\n"), AudioError::Reason::kNotAudio);
  EXPECT_EQ(reason_for(std::string("RIFF\xff\xff\xff\xffWAVEdata\0\0\0\0", 20)),
            AudioError::Reason::kNotAudio);
}

}  // namespace
}  // namespace taperix::audio
