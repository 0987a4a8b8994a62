// Measures the scan's bit error rate on the data bits in white Gaussian noise, against the bound
// of the best receiver that decides one bit at a time without knowing the tones' phase,
// 1/2 exp(-Eb / 2 N0), at 11025 and 44100 Hz.
//
//   taperix_ber [--bits N] [--data FILE] [--only DB] [--verbose] [--echo-equalizer]
//
// Prints a Markdown table; --data also writes the columns for scripts/plot-ber.sh. A frame that
// the scan lost (its block ended early or was not found) counts as 4 errors in its 8 data bits,
// as a guess would; a frame reported more than half a bit away from where it was recorded is a
// slip (and its bits are not compared). The table also gives the rate in the frames that the scan
// reported in their place alone: the quality of its bit decisions.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "format/block.h"
#include "robust_decoder/tape_scanner.h"
#include "synth/signal_synth.h"
#include "synth/tape_effects.h"

namespace {

using taperix::format::DecodedProgram;
using taperix::synth::SynthesizedSignal;

constexpr int kBytesPerProgram = 250;

struct Count {
  long long frames = 0;
  long long bits = 0;
  long long errors = 0;
  long long lost_frames = 0;
  long long slips = 0;
  long long read_bits = 0;  // in the frames the scan reported in their place
  long long read_errors = 0;
  double Rate() const { return bits > 0 ? static_cast<double>(errors) / bits : 0; }
  double ReadRate() const {
    return read_bits > 0 ? static_cast<double>(read_errors) / read_bits : 0;
  }
};

std::vector<std::uint8_t> Program(std::mt19937& random) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < kBytesPerProgram; ++i) {
    auto byte = static_cast<std::uint8_t>(random());
    // No end marker before the real one, which would end the block early.
    if (byte == 0 && !bytes.empty() && bytes.back() == taperix::format::kProgramEndCode) byte = 1;
    bytes.push_back(byte);
  }
  bytes.push_back(taperix::format::kProgramEndCode);
  bytes.push_back(taperix::format::kEndMarkerZero);
  return bytes;
}

bool verbose = false;
taperix::robust_decoder::ScanOptions scan_options;

void Measure(double rate, double ebn0_db, long long wanted_bits, Count& count) {
  // Eb / N0 = A^2 Tb fs / (4 sigma^2) for tones of amplitude A = 1 and bits of Tb = 1/300 s.
  const double ebn0 = std::pow(10.0, ebn0_db / 10);
  const double sigma = std::sqrt(rate / (1200 * ebn0));
  std::mt19937 random(static_cast<std::uint32_t>(rate + 100 * ebn0_db));
  while (count.bits < wanted_bits) {
    const std::vector<std::uint8_t> bytes = Program(random);
    taperix::synth::SignalOptions options;
    options.sample_rate = rate;
    options.lead_in_seconds = 1.0;
    SynthesizedSignal signal = taperix::synth::SynthesizeSignal(bytes, options);
    taperix::synth::TapeEffects effects;
    effects.white_noise = sigma;
    effects.seed = static_cast<std::uint32_t>(random());
    taperix::synth::ApplyTapeEffects(signal.samples, rate, effects);
    const std::vector<DecodedProgram> programs =
        taperix::robust_decoder::ScanSamples(signal.samples, rate, scan_options);

    const double half_bit = 4 * rate / options.high_hz;
    std::vector<bool> seen(bytes.size(), false);
    for (const DecodedProgram& program : programs) {
      for (const auto& byte : program.bytes) {
        const auto index = static_cast<std::size_t>(byte.step + 7);
        if (index >= bytes.size()) continue;
        if (std::abs(static_cast<double>(byte.first_sample - signal.frames[index].first_sample)) >
            half_bit) {
          ++count.slips;
          continue;
        }
        if (seen[index]) continue;
        seen[index] = true;
        const int wrong = std::popcount(static_cast<unsigned>(byte.code ^ bytes[index]));
        count.errors += wrong;
        count.read_errors += wrong;
        count.read_bits += 8;
      }
    }
    int lost = 0;
    for (bool frame_seen : seen) {
      if (!frame_seen) {
        ++lost;
        count.errors += 4;
      }
    }
    count.lost_frames += lost;
    if (verbose && lost > 0) {
      std::fprintf(stderr, "%.0f Hz %.0f dB program %lld: %d frames lost; found", rate, ebn0_db,
                   count.frames / static_cast<long long>(bytes.size()), lost);
      for (const DecodedProgram& program : programs) {
        std::fprintf(stderr, " [%zu bytes from %lld, lead-in from %lld]", program.bytes.size(),
                     static_cast<long long>(program.data_first),
                     static_cast<long long>(program.lead_in_first));
      }
      std::fprintf(stderr, "; recorded from %lld\n",
                   static_cast<long long>(signal.frames.front().first_sample));
    }
    count.frames += static_cast<long long>(bytes.size());
    count.bits += 8 * static_cast<long long>(bytes.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  long long wanted_bits = 400000;
  std::string data_file;
  int only = 0;
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--verbose") {
      verbose = true;
      --i;
    } else if (option == "--echo-equalizer") {
      scan_options.equalize_echoes = true;
      --i;
    } else if (i + 1 >= argc) {
      std::fprintf(stderr, "taperix_ber: %s needs a value\n", option.c_str());
      return 2;
    } else if (option == "--only") {
      only = std::atoi(argv[i + 1]);
    } else if (option == "--bits") {
      wanted_bits = std::atoll(argv[i + 1]);
    } else if (option == "--data") {
      data_file = argv[i + 1];
    } else {
      std::fprintf(stderr,
                   "usage: taperix_ber [--bits N] [--data FILE] [--only DB] [--verbose] "
                   "[--echo-equalizer]\n");
      return 2;
    }
  }
  std::ofstream data;
  if (!data_file.empty()) {
    data.open(data_file);
    data << "# Eb/N0(dB) bound BER@11025 BER@44100 (every frame), then of the frames read\n";
  }
  std::printf(
      "| Eb/N0 | bound | 11025 Hz | 44100 Hz | frames read: 11025 Hz | 44100 Hz | lost frames | "
      "slips |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (int db = 6; db <= 16; ++db) {
    if (only != 0 && db != only) continue;
    const double bound = 0.5 * std::exp(-std::pow(10.0, db / 10.0) / 2);
    Count low, high;
    Measure(11025, db, wanted_bits, low);
    Measure(44100, db, wanted_bits, high);
    std::printf(
        "| %d dB | %.2e | %.2e (%lld/%lld) | %.2e (%lld/%lld) | %.2e | %.2e | %lld, %lld | %lld, "
        "%lld |\n",
        db, bound, low.Rate(), low.errors, low.bits, high.Rate(), high.errors, high.bits,
        low.ReadRate(), high.ReadRate(), low.lost_frames, high.lost_frames, low.slips, high.slips);
    std::fflush(stdout);
    if (data.is_open()) {
      data << db << ' ' << bound << ' ' << low.Rate() << ' ' << high.Rate() << ' ' << low.ReadRate()
           << ' ' << high.ReadRate() << '\n';
    }
  }
  return 0;
}
