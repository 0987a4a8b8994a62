// The JSON line of a tape scan, the same for `taperix-cli scan --json` and the web page.
//
// The line can be written one program at a time, so that a long tape never needs all of its JSON
// in memory: FormatScanJsonHead, then each program's FormatScanProgramJson with a comma between
// two, then kScanJsonTail give the same bytes as FormatScanJsonLine.
#ifndef TAPERIX_JSON_SCAN_JSON_H_
#define TAPERIX_JSON_SCAN_JSON_H_

#include <string>
#include <string_view>

#include "json/json_line.h"
#include "scan/scan_file.h"

namespace taperix::json {

// What closes the list of programs, the object and the line.
inline constexpr std::string_view kScanJsonTail = "]}\n";

// One JSON object on one line, ending in a line feed: the file, its format, the channel and
// every program with its positions, speed, parity, status, file_name, file_number (null where
// the leading bytes hold none), text and bytes.
std::string FormatScanJsonLine(std::string_view file, const scan::ScanFileResult& result);

// The line up to and with the bracket that opens the list of programs; result.programs is not
// read, so a result from ScanSourceInto gives the same head.
std::string FormatScanJsonHead(std::string_view file, const scan::ScanFileResult& result);

// One program's object in the list.
std::string FormatScanProgramJson(const scan::ScannedProgram& scanned);

// The same object as a value, for writers that add to it (json/merge_json.h).
Json ScanProgramJson(const scan::ScannedProgram& scanned);

}  // namespace taperix::json

#endif  // TAPERIX_JSON_SCAN_JSON_H_
