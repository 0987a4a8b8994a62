/*
 * Writes a merge as one JSON line. The takes are listed first; then ScanProgramJson builds the
 * merged program's object, and each of its bytes is extended in place with the take and step it
 * came from.
 */
#include "json/merge_json.h"

#include "json/json_line.h"
#include "json/scan_json.h"

namespace taperix::json {

std::string FormatMergeJsonLine(const merge::MergedScan& merged) {
  Json takes = Json::array();
  for (std::size_t k = 0; k < merged.takes.size(); ++k) {
    const merge::ScannedTake& take = merged.takes[k];
    const format::DecodedProgram& program = take.scanned.program;
    takes.push_back({{"take", k + 1},
                     {"recording", ValidUtf8(take.recording)},
                     {"channel", take.channel},
                     {"program", take.program_number},
                     {"rate", take.sample_rate},
                     {"start_sample", program.lead_in_first},
                     {"start_seconds", take.scanned.start_seconds},
                     {"speed", program.speed},
                     {"verdict", format::ToString(format::VerdictOf(program))},
                     {"bytes", program.bytes.size()},
                     {"not_ok", take.scanned.not_ok}});
  }
  Json program = ScanProgramJson(merged.program);
  Json& bytes = program["bytes"];
  // The JSON bytes, the merged bytes and sources share the index k, so there must be a source for
  // each byte.
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const merge::ByteSource& source = merged.merged.sources[k];
    Json& byte = bytes[k];
    // Replaces the value ScanProgramJson worked out with the main take's rate: sample 96000 of a
    // 48000 Hz take is at 2 s, not the 2.18 s that 44100 Hz would give.
    byte["seconds"] = merge::SecondsOf(merged, k);
    byte["take"] = source.take + 1;
    byte["take_step"] = source.take_step;
    if (!source.disputed_codes.empty()) byte["codes"] = source.disputed_codes;
  }
  const Json line = {{"takes", std::move(takes)},
                     {"main_take", merged.merged.main_take + 1},
                     {"program", std::move(program)}};
  return JsonLine(line);
}

}  // namespace taperix::json
