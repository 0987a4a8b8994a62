// Fuzzes the token table loader on texts in memory: the only failure it may report is a
// TokenFileError with a readable message, it fills no table but the one asked for, and every text
// it stores comes from the file's own bytes before its first zero byte. On a share of the inputs
// the same bytes are loaded from a file too, which must give the same tables and the same error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "tokens/token_file.h"
#include "tokens/token_table.h"

namespace taperix::fuzz {
namespace {

// A quoted field stands for its text with every quote doubled; a plain one for the text itself.
bool ComesFrom(std::string_view text, std::string_view source) {
  if (source.find(text) != std::string_view::npos) return true;
  std::string quoted;
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return source.find(quoted) != std::string_view::npos;
}

}  // namespace
}  // namespace taperix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace taperix;
  using namespace taperix::fuzz;
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  const std::string_view text = whole.substr(0, whole.find('\0'));

  // Both tables, as start-up loads them: the code table from this file into table 0, and table 1
  // must stay as it was.
  const auto tokens = std::make_unique<tokens::TokenTables>();
  std::string message;
  try {
    tokens::LoadTokenText(whole, *tokens, format::kCodeTable);
  } catch (const tokens::TokenFileError& error) {
    message = error.what();
    Check(!message.empty(), "empty error message");
    Check(IsValidUtf8(message), "error message is not valid UTF-8");
  }

  if (OnShare(Input(data, size), 16)) {
    static const ScratchFile file("tokens");
    file.Write(Input(data, size));
    const auto from_file = std::make_unique<tokens::TokenTables>();
    std::string file_message;
    const int free_before = LowestFreeDescriptor();
    try {
      tokens::LoadTokenFile(file.path(), *from_file, format::kCodeTable);
    } catch (const tokens::TokenFileError& error) {
      file_message = error.what();
    }
    Check(LowestFreeDescriptor() == free_before, "LoadTokenFile left a handle open");
    Check(*from_file == *tokens, "the file's tables differ from memory's");
    Check(file_message == message, "the file's error differs from memory's", file_message);
  }

  for (const auto& entry : *tokens) {
    Check(entry[format::kAlphaTable] == tokens::TokenEntry{}, "a table that was not asked for changed");
    const tokens::TokenEntry& loaded = entry[format::kCodeTable];
    Check(ComesFrom(loaded.text, text), "a token text that is not in the file", loaded.text);
    Check(!loaded.new_line || text.find('x') != std::string_view::npos,
          "a line-break mark without an x in the file");
  }
  return 0;
}
