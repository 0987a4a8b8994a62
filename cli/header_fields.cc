/*
 * Flattens a header record into a list of named values, so that a caller can print it in one loop
 * without knowing the record. Each entry is either a tag or a number, and is_tag tells which
 * member holds the value; VisibleTag then makes a tag's raw bytes printable.
 */
#include "cli/header_fields.h"

#include <array>

namespace taperix::cli {
namespace {

HeaderField Tag(std::string_view name, const std::string& value) {
  return HeaderField{.name = name, .is_tag = true, .tag = value};
}

HeaderField Number(std::string_view name, std::uint32_t value) {
  return HeaderField{.name = name, .number = value};
}

}  // namespace

std::vector<HeaderField> HeaderFields(const wave::WaveHeader& header) {
  return {
      Tag("RiffId", header.riff_id),
      Number("RiffSize", header.riff_size),
      Tag("WaveId", header.wave_id),
      Tag("FmtId", header.fmt_id),
      Number("FmtSize", header.fmt_size),
      Number("FormatTag", header.format_tag),
      Number("Channels", header.channels),
      Number("SampleRate", header.sample_rate),
      Number("ByteRate", header.byte_rate),
      Number("BlockAlign", header.block_align),
      Number("BitsPerSample", header.bits_per_sample),
      Number("Status", static_cast<std::uint32_t>(header.status)),
      Tag("DataId", header.data_id),
      Number("DataSize", header.data_size),
      Number("DataStart", header.data_start),
      Number("DataEnd", header.data_end),
  };
}

std::string VisibleTag(std::string_view bytes) {
  constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string out = "\"";
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative and its shifted value would
    // index outside kHex. As unsigned it splits into 14 and 9, which gives \xE9.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  out += '"';
  return out;
}

}  // namespace taperix::cli
