// How fast a long recording (16-bit stereo 44.1 kHz, tape signal on the right, programs with
// quiet gaps) is read, has its channel chosen, and is converted to the native form.
//
// Run: build/bench/taperix_audio_bench. On the 2-core build machine (RelWithDebInfo, shared with
// other builds, so CPU time is the measure) for 3 minutes of recording: reading all frames
// 33 ms (5400x real time), `auto` over its 30 s 14 ms, the right channel as mono blocks 37 ms,
// the whole conversion to 8-bit 11025 Hz (two reads, DC blocker, libsoxr) 165 ms (1090x real
// time: an hour in about 3.3 s).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "audio/audio_file.h"
#include "audio/channel_selector.h"
#include "audio/convert_to_native.h"
#include "audio/mono_reader.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_synth.h"

namespace taperix::audio {
namespace {

constexpr std::uint32_t kRate = 44100;
constexpr double kMinutes = 3.0;

// Written once per run: holding ten minutes of float frames to write them would cost more memory
// than the machine's other work can spare, and the rates scale with the length.
class LongRecording {
 public:
  LongRecording() {
    std::vector<std::uint8_t> bytes;
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<std::uint8_t>(random() & 0x7F));
    synth::SynthOptions options;
    options.sample_rate = kRate;
    const std::vector<std::uint8_t> program = synth::SynthesizeSamples(bytes, options);
    const auto total = static_cast<std::size_t>(kMinutes * 60 * kRate);
    std::normal_distribution<float> hiss(0.0f, 0.003f);
    std::vector<float> frames;
    frames.reserve(2 * total);
    std::size_t at = 0;
    while (at < total) {
      for (std::size_t i = 0; i < program.size() && at < total; ++i, ++at) {
        frames.push_back(hiss(random));
        frames.push_back((static_cast<float>(program[i]) - 128.0f) / 160.0f + hiss(random));
      }
      for (std::size_t i = 0; i < 10 * kRate && at < total; ++i, ++at) {
        frames.push_back(hiss(random));
        frames.push_back(hiss(random));
      }
    }
    path_ = std::filesystem::temp_directory_path() /
            ("taperix-audio-bench-" + std::to_string(std::random_device{}()) + ".wav");
    synth::WriteSoundFile(path_, frames, 2, kRate,
                          {synth::SoundContainer::kWav, synth::SoundEncoding::kPcm16});
  }
  ~LongRecording() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const LongRecording& Recording() {
  static const LongRecording recording;
  return recording;
}

void ReportFrames(benchmark::State& state, std::uint64_t frames) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
  state.counters["x_real_time"] = benchmark::Counter(
      static_cast<double>(state.iterations() * frames) / kRate, benchmark::Counter::kIsRate);
}

void BM_ReadInterleaved(benchmark::State& state) {
  std::uint64_t frames = 0;
  const std::filesystem::path& path = Recording().path();  // made before the timing starts
  std::vector<float> block(2 * kMaxBlockFrames);
  for (auto _ : state) {
    AudioFile file(path);
    while (file.ReadFrames(block) > 0) {
    }
    frames = file.position();
    benchmark::DoNotOptimize(block.data());
  }
  ReportFrames(state, frames);
}
BENCHMARK(BM_ReadInterleaved)->Unit(benchmark::kMillisecond);

void BM_ChooseChannelAuto(benchmark::State& state) {
  AudioFile file(Recording().path());
  for (auto _ : state) {
    const ChosenChannel chosen = ChooseChannel(file, ChannelChoice::Auto());
    if (chosen.channel != 1) state.SkipWithError("auto did not find the right channel");
  }
  // Auto listens to the first kAutoListenSeconds, whatever the length.
  ReportFrames(state, static_cast<std::uint64_t>(kAutoListenSeconds * kRate));
}
BENCHMARK(BM_ChooseChannelAuto)->Unit(benchmark::kMillisecond);

void BM_MonoReaderRight(benchmark::State& state) {
  const std::filesystem::path& path = Recording().path();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    AudioFile file(path);
    ChosenChannel right;
    right.channel = 1;
    MonoReader reader(file, right);
    while (!reader.Next().samples.empty()) {
    }
    frames = reader.frames_read();
  }
  ReportFrames(state, frames);
}
BENCHMARK(BM_MonoReaderRight)->Unit(benchmark::kMillisecond);

void BM_ConvertToNative(benchmark::State& state) {
  const std::filesystem::path& path = Recording().path();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    AudioFile file(path);
    const auto native = ConvertToNative(file, ChannelChoice::Auto());
    if (!native || native->channel.channel != 1) {
      state.SkipWithError("conversion failed");
      break;
    }
    frames = file.format().frames;
    benchmark::DoNotOptimize(native->samples.data());
  }
  ReportFrames(state, frames);
}
BENCHMARK(BM_ConvertToNative)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace taperix::audio
