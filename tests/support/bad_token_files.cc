#include "tests/support/bad_token_files.h"

#include <string_view>

namespace taperix::testing {
namespace {

constexpr std::size_t kHuge = 1 << 20;

std::string NotAnInteger(std::string_view field_utf8) {
  return "'" + std::string(field_utf8) + "' ist kein gültiger Integerwert";
}

std::string NotATokenCode(std::string_view field) {
  return "'" + std::string(field) + "' ist kein gültiger Tokencode (0 bis 255)";
}

}  // namespace

std::vector<BadTokenFile> BadTokenFiles() {
  using namespace std::string_literals;
  const std::string huge_text(kHuge, 'A');
  const std::string huge_number(kHuge, '1');
  return {
      {"Empty", "", std::nullopt, {}},
      // A picture saved under the table's name: its first line is no number. The byte 89 of
      // the signature shows as the Windows-1252 character it stands for.
      {"Binary", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10"s, NotAnInteger("\xE2\x80\xB0PNG"), {}},
      // An editor's byte-order mark is no blank: it sticks to the first code.
      {"ByteOrderMark",
       "\xEF\xBB\xBF"
       "65,,A\r\n66,,B\r\n",
       NotAnInteger("\xEF\xBB\xBF"
                    "65"),
       {}},
      // The text ends at the first zero byte, even inside a field.
      {"NulBytes", "65,,A\r\n66,,B\0C\r\n67,,C\r\n"s, std::nullopt, {{65, "A"}, {66, "B"}}},
      {"HugeTextLine",
       "65,,\"" + huge_text + "\"\r\n66,,B\r\n",
       std::nullopt,
       {{65, huge_text}, {66, "B"}}},
      {"HugeNumberLine",
       "65,,A\r\n" + huge_number + ",,B\r\n",
       NotAnInteger(huge_number),
       {{65, "A"}}},
      // 128 Ki empty fields on one line, which is skipped.
      {"HugeLineOfCommas", std::string(kHuge / 8, ','), std::nullopt, {}},
      // Codes that are numbers but name no entry stop the load; earlier lines stay loaded.
      {"CodeAbove255", "65,,A\r\n256,,X\r\n67,,C\r\n", NotATokenCode("256"), {{65, "A"}}},
      {"NegativeCode", "65,,A\r\n-1,,X\r\n", NotATokenCode("-1"), {{65, "A"}}},
      {"HexCodeMeaningMinusOne", "$FFFFFFFF,,X\r\n", NotATokenCode("$FFFFFFFF"), {}},
      {"CodeBeyond32Bits", "65,,A\r\n4294967361,,X\r\n", NotAnInteger("4294967361"), {{65, "A"}}},
      {"HexCodeOfNineDigits", "$100000041,,X\r\n", NotAnInteger("$100000041"), {}},
  };
}

}  // namespace taperix::testing
