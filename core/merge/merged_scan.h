// Merging the scans of whole recordings for the front ends: every program a recording holds is
// a take (a recording with two saves of a program gives two), and the takes of all recordings
// are merged into one program with its token texts, text and leading-bytes description.
//
// Contract
// - recordings are scans (scan/scan_file.h) with the names the user gave them, in that order;
//   takes are numbered in the same order, each recording's programs in theirs.
// - MergeScans throws DifferentPrograms (merge/take_merger.h, its take indexes into takes) when
//   one take is not of the program the others hold, std::invalid_argument when there is no take.
// - program is the merged program described as the scan describes one, with the sample rate of
//   its main take: positions of bytes from other takes count samples of their own recordings,
//   and SecondsOf gives each byte's time in its own recording.
#ifndef TAPERIX_MERGE_MERGED_SCAN_H_
#define TAPERIX_MERGE_MERGED_SCAN_H_

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "merge/take_merger.h"
#include "scan/scan_file.h"
#include "tokens/token_table.h"

namespace taperix::merge {

struct NamedScan {
  std::string name;
  scan::ScanFileResult result;
};

struct ScannedTake {
  std::string recording;           // the recording's name
  std::size_t program_number = 1;  // its place among the recording's programs, from 1
  double sample_rate = 0;
  std::string channel;  // the channel decoded, as audio::ChosenChannel::Describe gives it
  scan::ScannedProgram scanned;
};

struct MergedScan {
  std::vector<ScannedTake> takes;
  MergedProgram merged;          // where each byte came from
  scan::ScannedProgram program;  // merged.program, described
};

MergedScan MergeScans(std::span<const NamedScan> recordings, const tokens::TokenTables& tokens);

// The time of byte k of the merged program in the recording it came from.
double SecondsOf(const MergedScan& merged, std::size_t k);

// How many of the merged program's steps the takes read differently (status disputed).
int CountDisputed(const MergedScan& merged);

// The codes the takes read for byte k, as "0C/22"; empty where they agree.
std::string DisputedCodesText(const MergedScan& merged, std::size_t k);

}  // namespace taperix::merge

#endif  // TAPERIX_MERGE_MERGED_SCAN_H_
