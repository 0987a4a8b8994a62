// Turning the scan of one recording into the text the scan command prints.
#ifndef TAPERIX_CLI_SCAN_OUTPUT_H_
#define TAPERIX_CLI_SCAN_OUTPUT_H_

#include <string>
#include <string_view>

#include "scan/scan_file.h"

namespace taperix::cli {

// Per program: the heading line ("Program 1: start 0.100 s, speed 1.000, parity even, ended,
// 20 bytes, 0 not ok", then ', file name "ABab12"' or ', file number 123' when the leading bytes
// hold one), then (listing) the leading bytes' meaning and the listing, then (text)
// the program text; a blank line between the parts and between programs.
std::string FormatScanText(const scan::ScanFileResult& result, bool listing, bool text);

// One JSON object on one line, ending in a line feed: the file, its format, the channel and
// every program with its positions, speed, parity, status, file_name, file_number (null where
// the leading bytes hold none), text and bytes.
std::string FormatScanJsonLine(std::string_view file, const scan::ScanFileResult& result);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_SCAN_OUTPUT_H_
