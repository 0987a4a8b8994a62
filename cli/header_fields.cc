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

std::vector<HeaderField> HeaderFields(const TWaveHeader& header) {
  return {
      Tag("RiffId", header.RiffId),
      Number("RiffSize", header.RiffSize),
      Tag("WaveId", header.WaveId),
      Tag("FmtId", header.FmtId),
      Number("FmtSize", header.FmtSize),
      Number("FormatTag", header.FormatTag),
      Number("Channels", header.Channels),
      Number("SampleRate", header.SampleRate),
      Number("ByteRate", header.ByteRate),
      Number("BlockAlign", header.BlockAlign),
      Number("BitsPerSample", header.BitsPerSample),
      Number("Status", header.Status),
      Tag("DataId", header.DataId),
      Number("DataSize", header.DataSize),
      Number("DataStart", header.DataStart),
      Number("DataEnd", header.DataEnd),
  };
}

std::string VisibleTag(std::string_view bytes) {
  constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string out = "\"";
  for (char c : bytes) {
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
