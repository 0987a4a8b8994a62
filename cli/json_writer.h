// Writing one JSON value into a string, with the escaping that keeps any input valid JSON.
#ifndef TAPERIX_CLI_JSON_WRITER_H_
#define TAPERIX_CLI_JSON_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace taperix::cli {

// Builds compact JSON on one line. The caller nests BeginObject/EndObject and
// BeginArray/EndArray correctly and gives each member of an object a Key first; the writer adds
// the commas and colons.
class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view name);

  // Text in UTF-8. Bytes that are not valid UTF-8 become U+FFFD, so the output stays valid.
  void String(std::string_view utf8);
  // Raw bytes, each taken as the character of the same code (U+0000 to U+00FF): for values such
  // as the tags of a wave header, which may hold any byte.
  void ByteString(std::string_view bytes);
  void Number(std::int64_t value);
  void Bool(bool value);

  const std::string& str() const { return out_; }

 private:
  void BeforeValue();
  void AppendEscapedCodePoint(std::uint32_t code_point);

  std::string out_;
  // One entry per open object or array: whether it still has no element.
  std::vector<bool> empty_;
  bool after_key_ = false;
};

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_JSON_WRITER_H_
