// taperix_convert_recording IN OUT: rewrites a recording in the format OUT's name ends in
// (.flac 16-bit, .ogg Vorbis, .opus Ogg Opus, .mp3 MPEG layer III, .wav 16-bit), through
// libsndfile, keeping rate and channels. The web page's tests make their compressed recordings
// with it from recordings the encoder wrote; nothing else here writes MP3 or Opus.
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/audio_file.h"
#include "synth/sound_file_writer.h"

int main(int argc, char** argv) {
  using taperix::synth::SoundContainer;
  using taperix::synth::SoundEncoding;
  if (argc != 3) {
    std::fprintf(stderr, "usage: taperix_convert_recording IN OUT.{flac,ogg,opus,mp3,wav}\n");
    return 2;
  }
  const std::map<std::string, taperix::synth::SoundFileType> types = {
      {".flac", {SoundContainer::kFlac, SoundEncoding::kPcm16}},
      {".ogg", {SoundContainer::kOgg, SoundEncoding::kVorbis}},
      {".opus", {SoundContainer::kOgg, SoundEncoding::kOpus}},
      {".mp3", {SoundContainer::kMpeg, SoundEncoding::kMp3}},
      {".wav", {SoundContainer::kWav, SoundEncoding::kPcm16}},
  };
  const std::filesystem::path out = argv[2];
  const auto type = types.find(out.extension().string());
  if (type == types.end()) {
    std::fprintf(stderr, "%s: unknown extension\n", argv[2]);
    return 2;
  }
  try {
    taperix::audio::AudioFile in{std::filesystem::path(argv[1])};
    const auto channels = static_cast<std::size_t>(in.format().channels);
    std::vector<float> all;
    std::vector<float> block(65536 * channels);
    while (const std::size_t frames = in.ReadFrames(block)) {
      all.insert(all.end(), block.begin(),
                 block.begin() + static_cast<std::ptrdiff_t>(frames * channels));
    }
    taperix::synth::WriteSoundFile(out, all, in.format().channels, in.format().sample_rate,
                                   type->second);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
