// The JSON line of a merge of takes (`taperix-cli merge --json`): the takes, then the merged
// program as the scan's JSON writes a program, each byte with the take it came from.
#ifndef TAPERIX_JSON_MERGE_JSON_H_
#define TAPERIX_JSON_MERGE_JSON_H_

#include <string>

#include "merge/merged_scan.h"

namespace taperix::json {

// One JSON object on one line, ending in a line feed:
// - takes: for each take, numbered from 1, its recording, channel, program (its place in the
//   recording, from 1), rate, start_sample, start_seconds, speed, verdict, bytes and not_ok;
// - main_take: the take the program's positions, speed and parity are from;
// - program: the scan's object for a program (ScanProgramJson), each byte with take and
//   take_step (where it came from; its samples and seconds are of that take's recording) and,
//   for a disputed byte, codes: every code the ok takes read there.
std::string FormatMergeJsonLine(const merge::MergedScan& merged);

}  // namespace taperix::json

#endif  // TAPERIX_JSON_MERGE_JSON_H_
