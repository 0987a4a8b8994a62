// One JSON value on one line, through nlohmann/json, with the escaping the command-line tool has
// always written: any input gives valid JSON that stays readable in a terminal. The tool and the
// web page both write their JSON through it.
#ifndef TAPERIX_JSON_JSON_LINE_H_
#define TAPERIX_JSON_JSON_LINE_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace taperix::json {

using Json = nlohmann::ordered_json;

// Text in UTF-8 as a JSON string's content: bytes that are not valid UTF-8 become U+FFFD.
std::string ValidUtf8(std::string_view text);

// Raw bytes, each taken as the character of the same code (U+0000 to U+00FF), in UTF-8: for
// values such as the tags of a wave header, which may hold any byte.
std::string BytesAsUtf8(std::string_view bytes);

// value compact on one line, without a line feed. Besides the control characters JSON requires,
// DEL and the C1 controls are written as \u00XX.
std::string JsonText(const Json& value);

// JsonText(value) and a line feed.
std::string JsonLine(const Json& value);

}  // namespace taperix::json

#endif  // TAPERIX_JSON_JSON_LINE_H_
