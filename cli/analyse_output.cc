#include "cli/analyse_output.h"

#include <stdexcept>

#include "cli/header_fields.h"
#include "cli/json_writer.h"

namespace taperix::cli {
namespace {

// The token text of a listing line: what follows the step number, bits and hexadecimal value.
// Taking it from the listing keeps the JSON identical to what the window lists.
std::string TokenTextOfLine(const std::string& line, int step, std::uint16_t code) {
  const std::string prefix = FormatListingLine(step, code, "");
  if (line.compare(0, prefix.size(), prefix) != 0) {
    throw std::logic_error("listing line for step " + std::to_string(step) +
                           " does not match its step entry");
  }
  return line.substr(prefix.size());
}

}  // namespace

std::string FormatListingAndText(const DecodedRecording& recording, bool listing, bool text) {
  std::string out;
  if (listing) {
    for (const std::string& line : recording.result.listing) {
      out += line;
      out += '\n';
    }
  }
  if (listing && text) out += '\n';
  if (text) {
    out += recording.program_text;
    out += '\n';
  }
  return out;
}

std::string FormatJsonLine(const DecodedRecording& recording) {
  JsonWriter json;
  json.BeginObject();
  json.Key("file");
  json.String(recording.file);

  json.Key("header");
  json.BeginObject();
  for (const HeaderField& field : HeaderFields(recording.header)) {
    json.Key(field.name);
    if (field.is_tag) {
      json.ByteString(field.tag);
    } else {
      json.Number(field.number);
    }
  }
  json.EndObject();

  json.Key("trigger_level");
  json.Number(recording.trigger_level);
  json.Key("trigger_start");
  json.Number(recording.result.trigger_start);
  json.Key("lead_in_found");
  json.Bool(recording.result.lead_in_found);

  json.Key("steps");
  json.BeginArray();
  const auto& listing = recording.result.listing;
  // listing[0] is the header line; line k belongs to step k - 8.
  for (std::size_t k = 1; k < listing.size(); ++k) {
    const int step = static_cast<int>(k) + StepTable::kFirstStep;
    if (step > StepTable::kLastStep)
      throw std::logic_error("the listing has more lines than steps");
    const TStepEntry& entry = recording.steps[step];
    json.BeginObject();
    json.Key("step");
    json.Number(step);
    json.Key("code");
    json.Number(entry.Code);
    json.Key("table");
    json.Number(entry.Table);
    json.Key("token");
    json.String(TokenTextOfLine(listing[k], step, entry.Code));
    json.EndObject();
  }
  json.EndArray();

  json.Key("text");
  json.String(recording.program_text);
  json.EndObject();
  return json.str() + '\n';
}

}  // namespace taperix::cli
