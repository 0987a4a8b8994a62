#include "json/json_line.h"

#include "tokens/utf8.h"

namespace taperix::json {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char kHex[] = "0123456789abcdef";

void AppendEscape(unsigned code, std::string& out) {
  out += "\\u00";
  out += kHex[code >> 4];
  out += kHex[code & 0xF];
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t code_point = 0;
    std::size_t length = tokens::DecodeUtf8(text, code_point);
    if (length == 0) {
      tokens::AppendUtf8(kReplacementCharacter, out);
      length = 1;
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

std::string BytesAsUtf8(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) tokens::AppendUtf8(static_cast<unsigned char>(c), out);
  return out;
}

std::string JsonText(const Json& value) {
  // Every string was made valid UTF-8 before, so nothing is replaced here. Outside strings the
  // dump holds no backslash and no byte from 0x7F up, so each one found belongs to a string.
  const std::string dumped = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string out;
  out.reserve(dumped.size() + 1);
  for (std::size_t k = 0; k < dumped.size(); ++k) {
    const auto byte = static_cast<unsigned char>(dumped[k]);
    const auto next = k + 1 < dumped.size() ? static_cast<unsigned char>(dumped[k + 1]) : 0;
    if (byte == '\\') {
      // An escape: nlohmann writes backspace and form feed in their short forms.
      const char escaped = k + 1 < dumped.size() ? dumped[k + 1] : '\0';
      if (escaped == 'b') {
        AppendEscape(0x08, out);
      } else if (escaped == 'f') {
        AppendEscape(0x0C, out);
      } else {
        out += '\\';
        out += escaped;
      }
      ++k;
    } else if (byte == 0x7F) {
      AppendEscape(byte, out);
    } else if (byte == 0xC2 && next >= 0x80 && next < 0xA0) {
      AppendEscape(next, out);
      ++k;
    } else {
      out += dumped[k];
    }
  }
  return out;
}

std::string JsonLine(const Json& value) { return JsonText(value) + '\n'; }

}  // namespace taperix::json
