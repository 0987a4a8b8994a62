/*
 * Builds the printed form of one analysed recording, as plain text or as a single JSON line. Both
 * functions only read the record and return a new string, so the caller decides when and where it
 * is written.
 */
#include "cli/analyse_output.h"

#include "cli/header_fields.h"
#include "json/json_line.h"

namespace taperix::cli {

using json::BytesAsUtf8;
using json::Json;
using json::JsonLine;
using json::ValidUtf8;

std::string FormatListingAndText(const DecodedRecording& recording, bool listing, bool text) {
  std::string out;
  if (listing) {
    for (const std::string& line : recording.result.listing) {
      out += line;
      out += '\n';
    }
  }
  // The blank line only separates two parts. An empty program text still gets its own line feed,
  // so a listing is then followed by two empty lines.
  if (listing && text) out += '\n';
  if (text) {
    out += recording.program_text;
    out += '\n';
  }
  return out;
}

std::string FormatJsonLine(const DecodedRecording& recording) {
  Json header = Json::object();
  for (const HeaderField& field : HeaderFields(recording.header)) {
    const std::string name(field.name);
    if (field.is_tag) {
      header[name] = BytesAsUtf8(field.tag);
    } else {
      header[name] = field.number;
    }
  }

  // Starting from an array makes a recording without a program give an empty list, not null.
  Json steps = Json::array();
  // The decoded steps run from -7 on, one token text each, as the listing shows them.
  if (const auto& program = recording.result.program) {
    const auto& token_texts = recording.result.token_texts;
    // Both lists share the index k, so token_texts must hold at least as many entries as the
    // program has bytes.
    for (std::size_t k = 0; k < program->bytes.size(); ++k) {
      const format::DecodedByte& byte = program->bytes[k];
      steps.push_back({{"step", byte.step},
                       {"code", byte.code},
                       {"table", byte.table},
                       {"token", ValidUtf8(token_texts[k])}});
    }
  }

  return JsonLine({{"file", ValidUtf8(recording.file)},
                   {"header", std::move(header)},
                   {"trigger_level", recording.trigger_level},
                   {"trigger_start", recording.result.trigger_start},
                   {"lead_in_found", recording.result.lead_in_found},
                   {"steps", std::move(steps)},
                   {"text", ValidUtf8(recording.program_text)}});
}

}  // namespace taperix::cli
