// Measures the scan on recordings made through the air (tests/support/air_recordings.h): for each
// condition, bytes right, bytes ok, repaired and how many of those right, bytes not ok, and wrong
// bytes called ok, over many synthesized recordings whose every byte is known; then how well the
// confidence of the bytes called ok or repaired matches the share of them that were right.
//
//   taperix_air [--recordings N] [--only TEXT] [--calibration FILE] [--verbose]
//   [--echo-equalizer] [--no-tone-balance] [--raw-confidence] [--first-recording N]
//   [--bytes FILE] [--fit-calibration]
//
// Prints Markdown tables; --calibration writes the confidence bins for
// scripts/plot-calibration.sh. --raw-confidence reports the model's chance itself
// (ScanOptions::calibrate_confidence off), --no-tone-balance reads every bit by the stronger
// tone (ScanOptions::balance_tones off), --bytes writes each byte's confidence, whether it was
// right and its status, --fit-calibration prints the knots of confidence_calibration.cc fitted to
// the raw chances; --first-recording takes other recordings (fit on some, measure on others).
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "robust_decoder/tape_scanner.h"
#include "tests/support/air_recordings.h"

namespace {

using taperix::testing::AirCondition;
using taperix::testing::AirScore;

// Fits the map of confidence_calibration.cc to bytes judged with --raw-confidence: the bytes in
// bins of their chance, each bin's share right (one right and one wrong more, so that no share
// is 0 or 1), pooled where a bin is right less often than the one below it (pool adjacent
// violators), one knot per pool at its mean chance. Prints the knots as the table's C++ text.
void PrintCalibrationFit(std::vector<AirScore::Judged> judged) {
  std::sort(judged.begin(), judged.end(),
            [](const auto& a, const auto& b) { return a.confidence < b.confidence; });
  const std::vector<double> edges = {0.05,  0.1,   0.2,    0.3,     0.4,  0.5,    0.6,
                                     0.7,   0.8,   0.85,   0.9,     0.95, 0.98,   0.99,
                                     0.995, 0.999, 0.9995, 0.9999,  0.99999, 2};
  struct Pool {
    double chance_sum = 0;
    double right = 0;
    double count = 0;
    double Share() const { return (right + 1) / (count + 2); }
  };
  std::vector<Pool> pools;
  std::size_t next = 0;
  for (const double edge : edges) {
    Pool pool;
    while (next < judged.size() && judged[next].confidence < edge) {
      pool.chance_sum += judged[next].confidence;
      pool.right += judged[next].right;
      pool.count += 1;
      ++next;
    }
    if (pool.count == 0) continue;
    pools.push_back(pool);
    while (pools.size() >= 2 && pools[pools.size() - 2].Share() >= pools.back().Share()) {
      Pool& below = pools[pools.size() - 2];
      below.chance_sum += pools.back().chance_sum;
      below.right += pools.back().right;
      below.count += pools.back().count;
      pools.pop_back();
    }
  }
  std::printf("\nconstexpr Knot kKnots[] = {\n");
  for (const Pool& pool : pools) {
    std::printf("    {%.9g, %.9g},  // %.0f bytes\n", pool.chance_sum / pool.count, pool.Share(),
                pool.count);
  }
  std::printf("};\n");
}

double Percent(long long part, long long whole) {
  return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int recordings = 10;
  std::string only;
  std::string calibration_file;
  std::string bytes_file;
  int first_recording = 0;
  bool verbose = false;
  bool fit_calibration = false;
  taperix::robust_decoder::ScanOptions scan_options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--verbose") {
      verbose = true;
    } else if (option == "--echo-equalizer") {
      scan_options.equalize_echoes = true;
    } else if (option == "--no-tone-balance") {
      scan_options.balance_tones = false;
    } else if (option == "--raw-confidence") {
      scan_options.calibrate_confidence = false;
    } else if (option == "--fit-calibration") {
      scan_options.calibrate_confidence = false;
      fit_calibration = true;
    } else if (i + 1 < argc && option == "--first-recording") {
      first_recording = std::atoi(argv[++i]);
    } else if (i + 1 < argc && option == "--bytes") {
      bytes_file = argv[++i];
    } else if (i + 1 < argc && option == "--recordings") {
      recordings = std::atoi(argv[++i]);
    } else if (i + 1 < argc && option == "--only") {
      only = argv[++i];
    } else if (i + 1 < argc && option == "--calibration") {
      calibration_file = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: taperix_air [--recordings N] [--only TEXT] [--calibration FILE] "
                   "[--verbose] [--echo-equalizer] [--no-tone-balance] [--raw-confidence] "
                   "[--first-recording N] "
                   "[--bytes FILE] [--fit-calibration]\n");
      return 2;
    }
  }
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("taperix-air-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);

  std::printf(
      "| condition | programs found (split, lost) | bytes right | bytes repaired (right) | bytes "
      "not ok | wrong bytes called ok |\n");
  std::printf("|---|---|---|---|---|---|\n");
  AirScore all;
  for (const AirCondition& condition : taperix::testing::AirConditions()) {
    if (!only.empty() && condition.name.find(only) == std::string::npos) continue;
    AirScore score;
    for (int r = first_recording; r < first_recording + recordings; ++r) {
      const auto recording = taperix::testing::MakeAirRecording(
          condition, static_cast<std::uint32_t>(1000 * r + 17), scratch);
      const auto found =
          taperix::robust_decoder::ScanSamples(recording.samples, recording.rate, scan_options);
      const AirScore one = taperix::testing::ScoreAirScan(recording, found);
      if (verbose) {
        for (const std::string& problem : one.problems) {
          std::fprintf(stderr, "%s, recording %d: %s\n", condition.name.c_str(), r,
                       problem.c_str());
        }
      }
      score.Add(one);
    }
    all.Add(score);
    std::printf("| %s | %d of %d (%d, %d) | %.1f %% | %lld (%lld) | %lld | %lld |\n",
                condition.name.c_str(), score.programs - score.programs_lost, score.programs,
                score.programs_split, score.programs_lost, Percent(score.right, score.bytes),
                score.repaired, score.repaired_right, score.not_ok, score.wrong_ok);
    std::fflush(stdout);
  }
  // The bytes in tenths of confidence (the last holding 1 itself): how many, how many right, and
  // their mean confidence.
  std::array<double, 11> confidence_sum{};
  for (const AirScore::Judged& judged : all.judged) {
    confidence_sum[static_cast<std::size_t>(std::clamp(judged.confidence, 0.0, 1.0) * 10)] +=
        judged.confidence;
  }
  std::printf("\n| confidence | bytes read | mean confidence | right |\n|---|---|---|---|\n");
  std::ofstream calibration;
  if (!calibration_file.empty()) {
    calibration.open(calibration_file);
    calibration << "# confidence_from bytes right share_right mean_confidence\n";
  }
  for (std::size_t k = 0; k < all.confidence_bytes.size(); ++k) {
    if (all.confidence_bytes[k] == 0) continue;
    const auto bytes = static_cast<double>(all.confidence_bytes[k]);
    const double share = static_cast<double>(all.confidence_right[k]) / bytes;
    const double mean = confidence_sum[k] / bytes;
    std::printf("| %.1f to %.1f | %lld | %.4f | %.4f |\n", static_cast<double>(k) / 10,
                static_cast<double>(k + 1) / 10, all.confidence_bytes[k], mean, share);
    if (calibration.is_open()) {
      calibration << static_cast<double>(k) / 10 << ' ' << all.confidence_bytes[k] << ' '
                  << all.confidence_right[k] << ' ' << share << ' ' << mean << '\n';
    }
  }
  if (fit_calibration) PrintCalibrationFit(all.judged);
  if (!bytes_file.empty()) {
    std::ofstream bytes(bytes_file);
    for (const AirScore::Judged& judged : all.judged) {
      bytes << judged.confidence << ' ' << judged.right << ' '
            << taperix::format::ToString(judged.status) << '\n';
    }
  }
  std::filesystem::remove_all(scratch);
  return 0;
}
