/*
 * Gathers the programs of all recordings into one list of takes, merges them and describes the
 * result. The functions after MergeScans read that result, following a byte's source back to its
 * take where its origin matters.
 */
#include "merge/merged_scan.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace taperix::merge {

MergedScan MergeScans(std::span<const NamedScan> recordings, const tokens::TokenTables& tokens) {
  MergedScan merged;
  std::vector<format::DecodedProgram> programs;
  for (const NamedScan& recording : recordings) {
    const scan::ScanFileResult& result = recording.result;
    for (std::size_t k = 0; k < result.programs.size(); ++k) {
      // takes and programs grow together, so a take index that MergeTakes returns is valid in
      // both.
      merged.takes.push_back({recording.name, k + 1, static_cast<double>(result.format.sample_rate),
                              result.channel.Describe(), result.programs[k]});
      programs.push_back(result.programs[k].program);
    }
  }
  // Also reached when there are recordings but none of them holds a program.
  if (programs.empty()) throw std::invalid_argument("no take to merge");
  merged.merged = MergeTakes(programs);
  merged.program = scan::DescribeProgram(merged.merged.program,
                                         merged.takes[merged.merged.main_take].sample_rate, tokens);
  return merged;
}

double SecondsOf(const MergedScan& merged, std::size_t k) {
  // Two lookups: byte k gives its source, and the source gives the take whose rate its sample
  // position counts in.
  const ScannedTake& take = merged.takes[merged.merged.sources[k].take];
  return static_cast<double>(merged.merged.program.bytes[k].first_sample) / take.sample_rate;
}

int CountDisputed(const MergedScan& merged) {
  const std::vector<format::DecodedByte>& bytes = merged.program.program.bytes;
  return static_cast<int>(
      std::count_if(bytes.begin(), bytes.end(), [](const format::DecodedByte& byte) {
        return byte.status == format::ByteStatus::kDisputed;
      }));
}

std::string DisputedCodesText(const MergedScan& merged, std::size_t k) {
  std::string text;
  for (const std::uint8_t code : merged.merged.sources[k].disputed_codes) {
    // Two hex digits and the closing zero fit, as a code is at most FF.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", code);
    if (!text.empty()) text += '/';
    text += hex;
  }
  return text;
}

}  // namespace taperix::merge
