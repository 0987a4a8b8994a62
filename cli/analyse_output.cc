#include "cli/analyse_output.h"

#include "cli/header_fields.h"
#include "cli/json_writer.h"

namespace taperix::cli {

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
  // The decoded steps run from -7 on, one token text each, as the listing shows them.
  const auto& token_texts = recording.result.token_texts;
  for (std::size_t k = 0; k < token_texts.size(); ++k) {
    const int step = static_cast<int>(k) + StepTable::kFirstStep + 1;
    const Step& entry = recording.steps[step];
    json.BeginObject();
    json.Key("step");
    json.Number(step);
    json.Key("code");
    json.Number(entry.code);
    json.Key("table");
    json.Number(entry.table);
    json.Key("token");
    json.String(token_texts[k]);
    json.EndObject();
  }
  json.EndArray();

  json.Key("text");
  json.String(recording.program_text);
  json.EndObject();
  return json.str() + '\n';
}

}  // namespace taperix::cli
