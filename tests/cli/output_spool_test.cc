// The spool that holds a file's output while it waits: what comes out is what went in, in order,
// whether it stayed in memory, went to the temporary file, or was split between the two.
#include "cli/output_spool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace taperix::cli {
namespace {

std::string Collect(const OutputSpool& spool) {
  std::string out;
  spool.WriteTo([&out](std::string_view piece) { out.append(piece); });
  return out;
}

struct SpoolCase {
  const char* name;
  std::size_t memory_limit;
  std::vector<std::string> pieces;
};

class OutputSpoolTest : public ::testing::TestWithParam<SpoolCase> {};

TEST_P(OutputSpoolTest, GivesBackWhatWasAppendedInOrder) {
  const SpoolCase& c = GetParam();
  OutputSpool spool(c.memory_limit);
  std::string want;
  for (const std::string& piece : c.pieces) {
    spool.Append(piece);
    want += piece;
  }
  EXPECT_EQ(spool.empty(), want.empty());
  EXPECT_EQ(Collect(spool), want);
  // Writing does not use the text up, and what is added afterwards follows it.
  EXPECT_EQ(Collect(spool), want);
  spool.Append("tail");
  EXPECT_EQ(Collect(spool), want + "tail");
}

// A piece longer than the reading buffer, with every byte value, so that no byte is lost or
// altered on its way through the file.
std::string LongPiece() {
  std::string piece;
  for (int k = 0; k < 200000; ++k) piece += static_cast<char>(k * 7 % 256);
  return piece;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, OutputSpoolTest,
    ::testing::Values(SpoolCase{"Nothing", 16, {}},
                      SpoolCase{"InMemory", 1 << 20, {"{\"a\":", "1", "}\n"}},
                      SpoolCase{"EveryPieceToTheFile", 0, {"ab", "", "cde", "f"}},
                      SpoolCase{"SplitBetweenFileAndMemory", 5, {"abc", "de", "fghij", "k", "l"}},
                      SpoolCase{"LongPieces", 1000, {LongPiece(), "x", LongPiece()}}),
    [](const ::testing::TestParamInfo<SpoolCase>& info) { return std::string(info.param.name); });

// Sets an environment variable for its lifetime and then puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (before_) {
      setenv(name_, before_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

TEST(OutputSpoolErrorTest, ATemporaryFileThatCannotBeMadeIsAnErrorNotLostText) {
  const ScopedEnvironment tmpdir("TMPDIR", "/nonexistent-taperix-folder");
  OutputSpool spool(4);
  spool.Append("abc");  // still in memory
  try {
    spool.Append("de");
    ADD_FAILURE() << "the text was taken without a place to keep it";
  } catch (const SpoolError& error) {
    EXPECT_NE(std::string(error.what()).find("temporary file"), std::string::npos);
  }
}

}  // namespace
}  // namespace taperix::cli
