// The bad token file table through the loader: each file loads what it holds up to its defined
// end, or stops with its message, fills no other table and leaves no handle open.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/bad_token_files.h"
#include "tests/support/open_handles.h"
#include "tests/support/temp_dir.h"
#include "tokens/token_file.h"
#include "tokens/token_table.h"

namespace taperix::testing {
namespace {

// Puts the bytes of each row in BadTokenFiles() into a temporary code.csv and checks what the
// loader makes of them. One test compares the error text, the open handles and each code's entry
// with the row. The other loads the same content from the file and from memory and requires equal
// errors and equal tables. Each load fills a newly made set of tables, so no row sees entries left
// by another.
class BadTokenFileTest : public ::testing::TestWithParam<BadTokenFile> {};

TEST_P(BadTokenFileTest, LoadsWhatItHoldsOrStopsWithItsMessage) {
  const BadTokenFile& row = GetParam();
  const TempDir dir;
  const auto file = dir.Write("code.csv", row.content);
  const auto tokens = std::make_unique<tokens::TokenTables>();
  // Taken after the file is written and before the load, so the later comparison sees only handles
  // that the load itself left open.
  const int free_before = LowestFreeDescriptor();

  std::optional<std::string> error;
  try {
    tokens::LoadTokenFile(file, *tokens, format::kCodeTable);
  } catch (const tokens::TokenFileError& caught) {
    error = caught.what();
  }
  EXPECT_EQ(LowestFreeDescriptor(), free_before) << "a handle was left open";
  // Both sides may be empty: a row without an error demands that nothing was thrown, a row with
  // one demands that exact message.
  EXPECT_EQ(error, row.error);

  // Runs after a throw too, so entries loaded before the failing line are checked as well. A code
  // the row does not list must have empty text.
  for (int code = 0; code < tokens::kTokenCodes; ++code) {
    const auto& entry = (*tokens)[static_cast<std::size_t>(code)];
    const auto want = row.loaded.find(code);
    EXPECT_EQ(entry[format::kCodeTable].text, want == row.loaded.end() ? "" : want->second)
        << "code " << code;
    EXPECT_FALSE(entry[format::kCodeTable].new_line) << "code " << code;
    EXPECT_EQ(entry[format::kAlphaTable], tokens::TokenEntry{}) << "code " << code;
  }
}

TEST_P(BadTokenFileTest, LoadsFromTextAsFromTheFile) {
  const BadTokenFile& row = GetParam();
  const TempDir dir;
  const auto file = dir.Write("code.csv", row.content);
  const auto from_file = std::make_unique<tokens::TokenTables>();
  const auto from_text = std::make_unique<tokens::TokenTables>();
  std::optional<std::string> file_error;
  std::optional<std::string> text_error;
  try {
    tokens::LoadTokenFile(file, *from_file, format::kCodeTable);
  } catch (const tokens::TokenFileError& caught) {
    file_error = caught.what();
  }
  try {
    tokens::LoadTokenText(row.content, *from_text, format::kCodeTable);
  } catch (const tokens::TokenFileError& caught) {
    text_error = caught.what();
  }
  EXPECT_EQ(text_error, file_error);
  EXPECT_TRUE(*from_text == *from_file);
}

INSTANTIATE_TEST_SUITE_P(Table, BadTokenFileTest, ::testing::ValuesIn(BadTokenFiles()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace taperix::testing
