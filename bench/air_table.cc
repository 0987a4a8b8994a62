// Measures the scan on recordings made through the air (tests/support/air_recordings.h): for each
// condition, bytes right, bytes ok, repaired and how many of those right, bytes not ok, and wrong
// bytes called ok, over many synthesized recordings whose every byte is known; then how well the
// confidence of the bytes called ok or repaired matches the share of them that were right.
//
//   taperix_air [--recordings N] [--only TEXT] [--calibration FILE] [--verbose]
//   [--echo-equalizer]
//
// Prints Markdown tables; --calibration writes the confidence bins for scripts/plot-air.sh.
#include <unistd.h>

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

double Percent(long long part, long long whole) {
  return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int recordings = 10;
  std::string only;
  std::string calibration_file;
  bool verbose = false;
  taperix::robust_decoder::ScanOptions scan_options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--verbose") {
      verbose = true;
    } else if (option == "--echo-equalizer") {
      scan_options.equalize_echoes = true;
    } else if (i + 1 < argc && option == "--recordings") {
      recordings = std::atoi(argv[++i]);
    } else if (i + 1 < argc && option == "--only") {
      only = argv[++i];
    } else if (i + 1 < argc && option == "--calibration") {
      calibration_file = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: taperix_air [--recordings N] [--only TEXT] [--calibration FILE] "
                   "[--verbose] [--echo-equalizer]\n");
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
    for (int r = 0; r < recordings; ++r) {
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
  std::printf("\n| confidence | bytes read | right |\n|---|---|---|\n");
  std::ofstream calibration;
  if (!calibration_file.empty()) {
    calibration.open(calibration_file);
    calibration << "# confidence_from bytes right share_right\n";
  }
  for (std::size_t k = 0; k < all.confidence_bytes.size(); ++k) {
    if (all.confidence_bytes[k] == 0) continue;
    std::printf("| %.1f to %.1f | %lld | %.4f |\n", static_cast<double>(k) / 10,
                static_cast<double>(k + 1) / 10, all.confidence_bytes[k],
                static_cast<double>(all.confidence_right[k]) /
                    static_cast<double>(all.confidence_bytes[k]));
    if (calibration.is_open()) {
      calibration << static_cast<double>(k) / 10 << ' ' << all.confidence_bytes[k] << ' '
                  << all.confidence_right[k] << ' '
                  << static_cast<double>(all.confidence_right[k]) /
                         static_cast<double>(all.confidence_bytes[k])
                  << '\n';
    }
  }
  std::filesystem::remove_all(scratch);
  return 0;
}
