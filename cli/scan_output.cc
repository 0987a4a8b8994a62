#include "cli/scan_output.h"

#include <cstdio>

#include "cli/json_line.h"

namespace taperix::cli {
namespace {

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// ", file name ABab12" or ", file number 123"; nothing when the leading bytes tell neither.
std::string LabelText(const FileLabel& label) {
  if (label.number) return ", file number " + std::to_string(*label.number);
  if (label.name) return ", file name \"" + *label.name + "\"";
  return "";
}

std::string Heading(std::size_t number, const scan::ScannedProgram& scanned) {
  const tape::TapeProgram& program = scanned.program;
  return "Program " + std::to_string(number) + ": " +
         std::string(tape::ToString(tape::VerdictOf(program))) + ", start " +
         scan::FormatSeconds(scanned.start_seconds) + " s, speed " + Fixed(program.speed, 3) +
         ", parity " + std::string(tape::ToString(program.parity)) + ", " +
         std::string(tape::ToString(program.end)) + ", " + std::to_string(program.bytes.size()) +
         " bytes, " + std::to_string(scanned.not_ok) + " not ok" + LabelText(scanned.file_label) +
         "\n";
}

// One line for each break inside the program.
std::string BreakLines(const tape::TapeProgram& program) {
  std::string lines;
  for (const tape::BlockBreak& found : program.breaks) {
    lines += "Break at step " + std::to_string(found.first_step) + ": " +
             std::to_string(found.steps) + (found.steps == 1 ? " step" : " steps") + " not read";
    if (!found.count_known) {
      lines +=
          " (a guess: the frames after it are off the timing before it, as where tape was "
          "cut out; later steps may be numbered off)";
    }
    lines += '\n';
  }
  return lines;
}

}  // namespace

std::string FormatScanText(const scan::ScanFileResult& result, bool listing, bool text) {
  std::string out;
  for (std::size_t k = 0; k < result.programs.size(); ++k) {
    const scan::ScannedProgram& scanned = result.programs[k];
    if (k > 0) out += '\n';
    out += Heading(k + 1, scanned);
    out += BreakLines(scanned.program);
    if (listing) {
      for (const std::string& line : scanned.leading_description) out += line + '\n';
      out += '\n';
      for (const std::string& line : scanned.listing) out += line + '\n';
    }
    if (text) {
      if (listing) out += '\n';
      out += scanned.text.value_or("");
      out += '\n';
    }
  }
  return out;
}

std::string FormatScanJsonLine(std::string_view file, const scan::ScanFileResult& result) {
  const double rate = result.format.sample_rate;
  Json format = {{"rate", result.format.sample_rate},
                 {"channels", result.format.channels},
                 {"container", result.format.container},
                 {"sample_format", result.format.sample_format},
                 {"bits", nullptr},
                 {"frames", result.format.frames}};
  if (result.format.bits_per_sample) format["bits"] = *result.format.bits_per_sample;

  Json programs = Json::array();
  for (const scan::ScannedProgram& scanned : result.programs) {
    const tape::TapeProgram& program = scanned.program;
    Json bytes = Json::array();
    for (std::size_t k = 0; k < program.bytes.size(); ++k) {
      const tape::TapeByte& byte = program.bytes[k];
      bytes.push_back({{"step", byte.step},
                       {"code", byte.code},
                       {"table", byte.table},
                       {"first_sample", byte.first_sample},
                       {"last_sample", byte.last_sample},
                       {"seconds", static_cast<double>(byte.first_sample) / rate},
                       {"confidence", byte.confidence},
                       {"status", tape::ToString(byte.status)},
                       {"token", ValidUtf8(scanned.tokens[k])}});
    }
    Json breaks = Json::array();
    for (const tape::BlockBreak& found : program.breaks) {
      breaks.push_back({{"first_step", found.first_step},
                        {"steps", found.steps},
                        {"count_known", found.count_known}});
    }
    Json entry = {{"start_sample", program.lead_in_first},
                  {"end_sample", program.data_last},
                  {"start_seconds", scanned.start_seconds},
                  {"end_seconds", scanned.end_seconds},
                  {"lead_in_first", program.lead_in_first},
                  {"lead_in_last", program.lead_in_last},
                  {"data_first", program.data_first},
                  {"data_last", program.data_last},
                  {"speed", program.speed},
                  {"parity", tape::ToString(program.parity)},
                  {"status", tape::ToString(program.end)},
                  {"verdict", tape::ToString(tape::VerdictOf(program))},
                  {"not_ok", scanned.not_ok},
                  {"breaks", std::move(breaks)},
                  {"leading_bytes", scanned.leading_description},
                  {"file_name", nullptr},
                  {"file_number", nullptr},
                  {"text", nullptr},
                  {"bytes", std::move(bytes)}};
    if (scanned.text) entry["text"] = ValidUtf8(*scanned.text);
    if (scanned.file_label.name) entry["file_name"] = ValidUtf8(*scanned.file_label.name);
    if (scanned.file_label.number) entry["file_number"] = *scanned.file_label.number;
    programs.push_back(std::move(entry));
  }
  const Json line = {{"file", ValidUtf8(file)},
                     {"format", std::move(format)},
                     {"channel", result.channel.Describe()},
                     {"truncated", result.truncated},
                     {"programs", std::move(programs)}};
  return JsonLine(line);
}

}  // namespace taperix::cli
