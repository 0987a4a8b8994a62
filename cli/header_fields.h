// The fields of a wave header by name, in the order the header record declares them.
#ifndef TAPERIX_CLI_HEADER_FIELDS_H_
#define TAPERIX_CLI_HEADER_FIELDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wave/wave_header.h"

namespace taperix::cli {

struct HeaderField {
  std::string_view name;  // the field's name in the header record, e.g. "SampleRate"
  bool is_tag = false;
  std::string tag{};         // when is_tag: the bytes as read
  std::uint32_t number = 0;  // otherwise
};

std::vector<HeaderField> HeaderFields(const wave::WaveHeader& header);

// A tag shown so that every byte is visible: in double quotes, printable ASCII as it is, a quote
// or backslash after a backslash, any other byte as \xNN. "fmt " keeps its blank visible.
std::string VisibleTag(std::string_view bytes);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_HEADER_FIELDS_H_
