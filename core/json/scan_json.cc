/*
 * Turns a scan result into JSON text, whole or in pieces. FormatScanJsonLine joins the same pieces
 * a caller can write one by one: a head that leaves the list of programs open, the programs'
 * objects, and a tail that closes it all. Each object is built as a value by ScanProgramJson,
 * which a caller may also extend before dumping it.
 */
#include "json/scan_json.h"

#include "json/json_line.h"

namespace taperix::json {

std::string FormatScanJsonLine(std::string_view file, const scan::ScanFileResult& result) {
  std::string line = FormatScanJsonHead(file, result);
  for (std::size_t k = 0; k < result.programs.size(); ++k) {
    // The comma goes before each program but the first, so no program at all gives an empty list
    // that is still valid.
    if (k > 0) line += ',';
    line += FormatScanProgramJson(result.programs[k]);
  }
  line += kScanJsonTail;
  return line;
}

std::string FormatScanJsonHead(std::string_view file, const scan::ScanFileResult& result) {
  // The keys keep the order they are inserted in. Setting bits to null here fixes its place, and
  // it stays null when the format gives no bit count.
  Json format = {{"rate", result.format.sample_rate},
                 {"channels", result.format.channels},
                 {"container", result.format.container},
                 {"sample_format", result.format.sample_format},
                 {"bits", nullptr},
                 {"frames", result.format.frames}};
  if (result.format.bits_per_sample) format["bits"] = *result.format.bits_per_sample;
  const Json head = {{"file", ValidUtf8(file)},
                     {"format", std::move(format)},
                     {"channel", result.channel.Describe()},
                     {"truncated", result.truncated},
                     {"programs", Json::array()}};
  // The compact text ends in the empty list's "]" and the object's "}": what stays opens the
  // list for the programs that follow.
  std::string text = JsonText(head);
  // Cutting two characters is right only while programs is the last key and its list is empty: a
  // text ending in "programs":[]} then ends in "programs":[ and takes the first object directly.
  text.resize(text.size() - 2);
  return text;
}

std::string FormatScanProgramJson(const scan::ScannedProgram& scanned) {
  return JsonText(ScanProgramJson(scanned));
}

Json ScanProgramJson(const scan::ScannedProgram& scanned) {
  const format::DecodedProgram& program = scanned.program;
  // Made an array explicitly: a default Json is null, and a program without bytes would then be
  // written as null instead of an empty list.
  Json bytes = Json::array();
  // The tokens are looked up with the byte's index, so scanned must hold a token for each byte.
  for (std::size_t k = 0; k < program.bytes.size(); ++k) {
    const format::DecodedByte& byte = program.bytes[k];
    bytes.push_back({{"step", byte.step},
                     {"code", byte.code},
                     {"table", byte.table},
                     {"first_sample", byte.first_sample},
                     {"last_sample", byte.last_sample},
                     {"seconds", static_cast<double>(byte.first_sample) / scanned.sample_rate},
                     {"confidence", byte.confidence},
                     {"status", format::ToString(byte.status)},
                     {"token", ValidUtf8(scanned.tokens[k])}});
  }
  Json breaks = Json::array();
  for (const format::BlockBreak& found : program.breaks) {
    breaks.push_back({{"first_step", found.first_step},
                      {"steps", found.steps},
                      {"count_known", found.count_known}});
  }
  // The three nulls hold the places of values that may be absent and are filled in below. The key
  // status tells how the block ended, while verdict also takes the bytes and breaks into account.
  Json entry = {{"start_sample", program.lead_in_first},
                {"end_sample", program.data_last},
                {"start_seconds", scanned.start_seconds},
                {"end_seconds", scanned.end_seconds},
                {"lead_in_first", program.lead_in_first},
                {"lead_in_last", program.lead_in_last},
                {"data_first", program.data_first},
                {"data_last", program.data_last},
                {"speed", program.speed},
                {"parity", format::ToString(program.parity)},
                {"status", format::ToString(program.end)},
                {"verdict", format::ToString(format::VerdictOf(program))},
                {"not_ok", scanned.not_ok},
                {"breaks", std::move(breaks)},
                {"leading_bytes", scanned.leading_description},
                {"file_name", nullptr},
                {"file_number", nullptr},
                {"text", nullptr},
                {"bytes", std::move(bytes)}};
  if (scanned.text) entry["text"] = ValidUtf8(*scanned.text);
  if (scanned.file_label.name) entry["file_name"] = ValidUtf8(*scanned.file_label.name);
  // A number is written only when the label holds one, so a file number of 0 stays distinct from
  // null.
  if (scanned.file_label.number) entry["file_number"] = *scanned.file_label.number;
  return entry;
}

}  // namespace taperix::json
