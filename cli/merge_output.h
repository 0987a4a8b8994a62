// Turning a merge of takes into the text the merge command prints.
#ifndef TAPERIX_CLI_MERGE_OUTPUT_H_
#define TAPERIX_CLI_MERGE_OUTPUT_H_

#include <string>
#include <string_view>

#include "merge/merged_scan.h"

namespace taperix::cli {

// The listing's first line: the scan's, with the take each byte came from before its status.
inline constexpr std::string_view kMergeListingHeader =
    "Step: Bin      Hex Code         Time  Take  Status";

// A line for each take ("Take 2: b.wav, program 1, damaged, start 0.100 s, speed 1.030,
// 248 bytes, 1 not ok"), the merged program's heading line ("Merged program: ok, parity even,
// ended, 248 bytes, 0 not ok, 0 disputed", then the file name or number the leading bytes hold),
// a line for each break, then (listing) the leading bytes' meaning and the listing, with each
// byte's time in its own recording, its take, and its status when not ok (a disputed byte with
// every code read, "disputed 0C/22"), then (text) the program text; a blank line between the
// parts.
std::string FormatMergeText(const merge::MergedScan& merged, bool listing, bool text);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_MERGE_OUTPUT_H_
