// Writes a long recording for measuring whole-tool runs: a cassette side of the given number of
// minutes at 44.1 kHz, 16-bit stereo, one program (or up to four) in each minute among hiss and
// clicks (each with its own bytes and a speed between 0.95 and 1.05), the signal on the left
// channel and hiss on the right. Written a minute at a time, so that an hour needs no more
// memory than a minute.
//
//   taperix_long_tape OUT.wav [MINUTES [PER_MINUTE]]     (default 60 minutes, 1 program each)
//
// Four programs a minute (about 13 s each at the slowest speed) fill the minute almost without
// a pause; they make the long tape with many programs that shows how output grows with them.
//
// Prints how many programs and bytes it wrote, for comparing with what a decoder finds.
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "format/block.h"
#include "synth/signal_synth.h"
#include "synth/tape_builder.h"
#include "synth/tape_effects.h"

namespace {

constexpr int kRate = 44100;
constexpr int kProgramBytes = 250;

constexpr int kMaxPerMinute = 4;

// One minute: per_minute slots of equal length, each hiss, a program of kProgramBytes bytes and
// its end marker, hiss up to the slot's end.
std::vector<float> Minute(int minute, int per_minute) {
  using namespace taperix::synth;
  TapeBuilder tape(kRate);
  std::mt19937 random(static_cast<std::uint32_t>(minute) + 1);
  const double slot_seconds = 60.0 / per_minute;
  for (int slot = 0; slot < per_minute; ++slot) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < kProgramBytes; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(random() | 1));
    }
    bytes.push_back(taperix::format::kProgramEndCode);
    bytes.push_back(taperix::format::kEndMarkerZero);
    SignalOptions options;
    options.motion.speed = 0.95 + 0.1 * std::uniform_real_distribution<double>(0, 1)(random);
    // One program a minute keeps the pauses the tape always had; more leave only short ones.
    const double pause = per_minute == 1 ? 5 + minute % 20 : 0.4 + 0.2 * (slot % 3);
    tape.AddGap(pause, 0.01, 5, 0.3, random());
    tape.AddProgram(bytes, options);
    const double slot_end = slot_seconds * (slot + 1);
    const double now = static_cast<double>(tape.samples().size()) / kRate;
    tape.AddGap(std::max(0.3, slot_end - now), 0.01, 5, 0.3, random());
  }
  TapeEffects effects;
  effects.white_noise = 0.05;
  effects.level = 0.5;
  effects.seed = random();
  ApplyTapeEffects(tape.samples(), kRate, effects);
  return std::move(tape.samples());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: taperix_long_tape OUT.wav [MINUTES [PER_MINUTE]]\n");
    return 2;
  }
  const int minutes = argc >= 3 ? std::atoi(argv[2]) : 60;
  if (minutes < 1 || minutes > 24 * 60) {
    std::fprintf(stderr, "taperix_long_tape: MINUTES must be 1 to 1440\n");
    return 2;
  }
  const int per_minute = argc == 4 ? std::atoi(argv[3]) : 1;
  if (per_minute < 1 || per_minute > kMaxPerMinute) {
    std::fprintf(stderr, "taperix_long_tape: PER_MINUTE must be 1 to %d\n", kMaxPerMinute);
    return 2;
  }
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(argv[1], SFM_WRITE, &info),
                                                         sf_close);
  if (file == nullptr) {
    std::fprintf(stderr, "taperix_long_tape: %s: %s\n", argv[1], sf_strerror(nullptr));
    return 1;
  }
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  for (int minute = 0; minute < minutes; ++minute) {
    const std::vector<float> left = Minute(minute, per_minute);
    const std::vector<float> right =
        taperix::synth::WhiteNoise(left.size(), 0.02, static_cast<std::uint32_t>(minute) + 1000);
    std::vector<float> frames(2 * left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
      frames[2 * i] = left[i];
      frames[2 * i + 1] = right[i];
    }
    const auto count = static_cast<sf_count_t>(left.size());
    if (sf_writef_float(file.get(), frames.data(), count) != count) {
      std::fprintf(stderr, "taperix_long_tape: %s: %s\n", argv[1], sf_strerror(file.get()));
      return 1;
    }
  }
  std::printf("%d programs of %d bytes\n", minutes * per_minute, kProgramBytes + 2);
  return 0;
}
