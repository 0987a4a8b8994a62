// How fast the tape scan runs: a whole hour at 44.1 kHz with programs spread over it (one minute
// of tape, fed sixty times), and the cost of each stage on its own.
//
//   taperix_scan_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "format/block.h"
#include "format/tones.h"
#include "robust_decoder/decimator.h"
#include "robust_decoder/frame_reader.h"
#include "robust_decoder/high_pass.h"
#include "robust_decoder/lead_in_detector.h"
#include "robust_decoder/tape_scanner.h"
#include "robust_decoder/tone_correlator.h"
#include "synth/signal_synth.h"
#include "synth/tape_builder.h"
#include "synth/tape_effects.h"

namespace taperix::robust_decoder {
namespace {

constexpr double kRate = 44100;
constexpr double kWorkingRate = 11025;

// One minute of tape: a program of 250 bytes (about 12 s with its lead-in), the rest hiss.
const std::vector<float>& Minute() {
  static const std::vector<float> minute = [] {
    synth::TapeBuilder tape(kRate);
    std::mt19937 random(1);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 250; ++i) bytes.push_back(static_cast<std::uint8_t>(random() | 1));
    bytes.push_back(format::kProgramEndCode);
    bytes.push_back(format::kEndMarkerZero);
    tape.AddGap(20, 0.01, 5, 0.3, 2);
    tape.AddProgram(bytes, {});
    tape.AddGap(60 - static_cast<double>(tape.samples().size()) / kRate, 0.01, 5, 0.3, 3);
    synth::TapeEffects effects;
    effects.white_noise = 0.05;
    effects.level = 0.5;
    synth::ApplyTapeEffects(tape.samples(), kRate, effects);
    return std::move(tape.samples());
  }();
  return minute;
}

std::vector<float> Noise(double seconds, double rate) {
  return synth::WhiteNoise(static_cast<std::size_t>(seconds * rate), 0.1, 4);
}

void SetRealTime(benchmark::State& state, double seconds_per_iteration) {
  state.counters["x_real_time"] = benchmark::Counter(
      seconds_per_iteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ScanOneHour(benchmark::State& state) {
  const std::vector<float>& minute = Minute();
  std::size_t programs = 0;
  for (auto _ : state) {
    TapeScanner scanner(kRate);
    // Fed in blocks of 4096 samples, as a file reader would.
    for (int m = 0; m < 60; ++m) {
      for (std::size_t i = 0; i < minute.size(); i += 4096) {
        scanner.Feed(std::span(minute).subspan(i, std::min<std::size_t>(4096, minute.size() - i)));
      }
      programs += scanner.TakePrograms().size();
    }
    programs += scanner.Finish().size();
  }
  if (programs != 60 * static_cast<std::size_t>(state.iterations())) {
    state.SkipWithError("not every program was found");
  }
  SetRealTime(state, 3600);
}
BENCHMARK(BM_ScanOneHour)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same minute fed as it is: the cost per second of tape, programs included.
void BM_ScanMinute(benchmark::State& state) {
  const std::vector<float>& minute = Minute();
  for (auto _ : state) benchmark::DoNotOptimize(ScanSamples(minute, kRate));
  SetRealTime(state, 60);
}
BENCHMARK(BM_ScanMinute)->Unit(benchmark::kMillisecond);

// Only hiss: what most of an hour of tape is.
void BM_ScanNoise(benchmark::State& state) {
  const std::vector<float> noise = Noise(60, kRate);
  for (auto _ : state) benchmark::DoNotOptimize(ScanSamples(noise, kRate));
  SetRealTime(state, 60);
}
BENCHMARK(BM_ScanNoise)->Unit(benchmark::kMillisecond);

void BM_StageDecimate(benchmark::State& state) {
  const std::vector<float> noise = Noise(60, kRate);
  std::vector<float> out;
  for (auto _ : state) {
    Decimator decimator(kRate);
    out.clear();
    for (std::size_t i = 0; i < noise.size(); i += 16384) {
      decimator.Process(std::span(noise).subspan(i, std::min<std::size_t>(16384, noise.size() - i)),
                        out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetRealTime(state, 60);
}
BENCHMARK(BM_StageDecimate)->Unit(benchmark::kMillisecond);

void BM_StageHighPass(benchmark::State& state) {
  std::vector<float> noise = Noise(60, kWorkingRate);
  HighPass high_pass(kWorkingRate, 400);
  for (auto _ : state) {
    high_pass.Process(noise);
    benchmark::DoNotOptimize(noise.data());
  }
  SetRealTime(state, 60);
}
BENCHMARK(BM_StageHighPass)->Unit(benchmark::kMillisecond);

void BM_StageLeadInSearch(benchmark::State& state) {
  const std::vector<float> noise = Noise(60, kWorkingRate);
  for (auto _ : state) {
    LeadInDetector detector(kWorkingRate, 0.5, 1920, 2880);
    benchmark::DoNotOptimize(detector.Consume(noise));
  }
  SetRealTime(state, 60);
}
BENCHMARK(BM_StageLeadInSearch)->Unit(benchmark::kMillisecond);

// Reading one frame once the timing is known: loading the tones and searching the start.
void BM_StageReadFrame(benchmark::State& state) {
  synth::SignalOptions options;
  options.sample_rate = kWorkingRate;
  const std::vector<std::uint8_t> bytes(40, 0x5A);
  const synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
  const double bit = 8 * kWorkingRate / format::kNominalHighHz;
  ToneCorrelator tones;
  std::size_t frame = 0;
  for (auto _ : state) {
    const double start = static_cast<double>(signal.frames[frame % bytes.size()].first_sample);
    const auto from = static_cast<std::int64_t>(start - 2 * bit);
    const auto to = static_cast<std::int64_t>(start + 13 * bit);
    tones.Load(std::span(signal.samples)
                   .subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
               from, kWorkingRate, {});
    benchmark::DoNotOptimize(FindFrame(tones, start, bit, 0.2 * bit));
    ++frame;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StageReadFrame);

}  // namespace
}  // namespace taperix::robust_decoder
