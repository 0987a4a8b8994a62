// The JSON line of a tape scan, the same for `taperix-cli scan --json` and the web page.
#ifndef TAPERIX_JSON_SCAN_JSON_H_
#define TAPERIX_JSON_SCAN_JSON_H_

#include <string>
#include <string_view>

#include "json/json_line.h"
#include "scan/scan_file.h"

namespace taperix::json {

// One JSON object on one line, ending in a line feed: the file, its format, the channel and
// every program with its positions, speed, parity, status, file_name, file_number (null where
// the leading bytes hold none), text and bytes.
std::string FormatScanJsonLine(std::string_view file, const scan::ScanFileResult& result);

// One program of that line: its positions, speed, parity, status, verdict, breaks, leading
// bytes, file name or number, text and bytes; rate turns positions into seconds.
Json ScanProgramJson(const scan::ScannedProgram& scanned, double rate);

}  // namespace taperix::json

#endif  // TAPERIX_JSON_SCAN_JSON_H_
