// Turning the scan of one recording into the text the scan command prints.
#ifndef TAPERIX_CLI_SCAN_OUTPUT_H_
#define TAPERIX_CLI_SCAN_OUTPUT_H_

#include <cstddef>
#include <string>

#include "scan/scan_file.h"

namespace taperix::cli {

// Program `number` (from 1) of a recording: the heading line ("Program 1: start 0.100 s, speed
// 1.000, parity even, ended, 20 bytes, 0 not ok", then ', file name "ABab12"' or ', file number
// 123' when the leading bytes hold one), then (listing) the leading bytes' meaning and the
// listing, then (text) the program text, with a blank line between the parts. Every program
// after the first starts with a blank line, which parts it from the one before.
std::string FormatScanProgramText(std::size_t number, const scan::ScannedProgram& scanned,
                                  bool listing, bool text);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_SCAN_OUTPUT_H_
