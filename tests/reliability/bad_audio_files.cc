/*
 * Builds audio files with damaged, extreme or false contents and writes them to a folder or
 * returns their bytes. The FLAC and float files start from ProgramSignal, go through
 * WriteSoundFile, are read back with FileBytes, altered in memory and written under a second name.
 * The headers that the sound writer is not asked for come from MakeWaveFile or are put together
 * byte by byte. Random damage uses fixed seeds.
 */
#include "tests/reliability/bad_audio_files.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string_view>

#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_synth.h"
#include "tests/support/bad_recordings.h"

namespace taperix::testing {

using synth::SoundContainer;
using synth::SoundEncoding;
using Bytes = std::vector<std::uint8_t>;

std::vector<float> ProgramSignal(double trailer) {
  synth::SignalOptions options;
  options.sample_rate = kBadAudioRate;
  options.amplitude = 0.5;
  options.lead_in_seconds = 1.0;
  options.trailer_seconds = trailer;
  return synth::SynthesizeSignal(TableProgram(), options).samples;
}

// Stream buffer iterators take the raw bytes, whitespace included. A file that cannot be opened
// gives an empty vector.
Bytes FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes WaveWithFormat(std::uint16_t channels, std::uint32_t rate) {
  synth::WaveFormat format;
  format.channels = channels;
  format.sample_rate = rate;
  format.bits_per_sample = 16;
  // The 4000 zero bytes are the same for any format, so more channels mean fewer frames: two
  // channels make 1000.
  return synth::MakeWaveFile(Bytes(4000, 0), format);
}

Bytes Rf64Claiming(std::uint64_t frames, std::size_t real_frames) {
  Bytes out;
  // Byte by byte: GCC 12 warns of an overflow, wrongly, where a range goes into the empty vector.
  auto tag = [&](std::string_view text) {
    for (const char c : text) out.push_back(static_cast<std::uint8_t>(c));
  };
  auto number = [&](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  tag("RF64");
  // All ones in a 32-bit size field says that the real length stands in the ds64 chunk. The data
  // chunk below does the same.
  number(0xFFFFFFFF, 4);
  tag("WAVE");
  tag("ds64");
  number(28, 4);
  // Behind the first eight bytes come WAVE (4), ds64 (36), fmt (24) and the data header (8),
  // together 72, and then two bytes per claimed frame.
  number(frames * 2 + 36 + 36, 8);  // RIFF size
  number(frames * 2, 8);            // data size
  number(frames, 8);                // sample count
  number(0, 4);                     // no table
  tag("fmt ");
  number(16, 4);
  number(1, 2);  // PCM
  number(1, 2);  // mono
  number(kBadAudioRate, 4);
  number(kBadAudioRate * 2, 4);
  number(2, 2);
  number(16, 2);
  tag("data");
  number(0xFFFFFFFF, 4);
  // Samples climb by 97 and wrap at 16 bits: frame 676 is 65572 - 65536 = 36.
  for (std::size_t i = 0; i < real_frames; ++i) number(static_cast<std::uint16_t>(i * 97), 2);
  return out;
}

std::filesystem::path WriteDamagedFlac(const TempDir& dir, bool inside_program) {
  // The two-second trailer leaves room for damage behind the program, while the short one puts the
  // program's end into the last quarter of the file.
  synth::WriteSoundFile(dir / "tape.flac", ProgramSignal(inside_program ? 0.1 : 2.0), 1,
                        kBadAudioRate, {SoundContainer::kFlac, SoundEncoding::kPcm16});
  Bytes bytes = FileBytes(dir / "tape.flac");
  std::mt19937 random(inside_program ? 6 : 5);
  if (inside_program) {
    for (std::size_t i = bytes.size() * 3 / 4; i < bytes.size(); i += 7) {
      bytes[i] = static_cast<std::uint8_t>(random());
    }
  } else {
    // The file needs at least 5000 bytes for the 500 to fit into its last tenth.
    for (std::size_t i = bytes.size() * 9 / 10; i < bytes.size() * 9 / 10 + 500; ++i) {
      bytes[i] = static_cast<std::uint8_t>(random());
    }
  }
  return dir.Write("damaged.flac", bytes);
}

std::filesystem::path WriteOddFloats(const TempDir& dir) {
  std::vector<float> signal = ProgramSignal();
  const float odd[] = {
      std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(), -1e-40f};
  for (std::size_t i = 0; i < signal.size(); i += 4001) {
    // The five values take turns: NaN at 0, infinity at 4001, and NaN again at 20005.
    signal[i] = odd[(i / 4001) % std::size(odd)];
  }
  // The writer clips; the raw floats go over its data by hand.
  synth::WriteSoundFile(dir / "tape.wav", signal, 1, kBadAudioRate,
                        {SoundContainer::kWav, SoundEncoding::kFloat});
  Bytes bytes = FileBytes(dir / "tape.wav");
  // The samples are taken to be the last bytes of the file, four per mono float, so the header
  // length need not be known.
  const std::size_t data = bytes.size() - signal.size() * 4;
  std::memcpy(bytes.data() + data, signal.data(), signal.size() * 4);
  return dir.Write("odd.wav", bytes);
}

std::filesystem::path WriteSparseSilence(const TempDir& dir) {
  synth::WaveFormat format;
  format.channels = kSparseChannels;
  format.sample_rate = 192000;
  format.bits_per_sample = 16;
  format.data_size = static_cast<std::uint32_t>(kSparseDataBytes);
  format.riff_size = static_cast<std::uint32_t>(kSparseDataBytes + 36);
  const auto file = dir.Write("silence.wav", synth::MakeWaveFile({}, format));
  // Growing the file adds zeros, which read as silence, so no sample data has to be held in
  // memory. The header already claims this length, with 36 more in the RIFF size for the rest of
  // the 44-byte header behind its first eight bytes.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) + kSparseDataBytes);
  return file;
}

}  // namespace taperix::testing
