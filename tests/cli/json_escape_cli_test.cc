// The JSON lines of analyse and scan write control characters in one readable form, whatever
// the file names hold.
#include <gtest/gtest.h>

#include <string>

#include "synth/tape_synth.h"
#include "tests/cli/cli_fixture.h"

namespace taperix::testing {
namespace {

TEST_F(CliTest, JsonEscapesControlsAndReplacesBrokenUtf8InNames) {
  const std::string name = std::string("n\x08\x0C\x7F\xC2\x85\xC2\x9F\"\\\xFF\xC3\xA4") + ".wav";
  Record(name, MakeProgram({1, 2, 3, 4, 5, 6, 7, 8}));
  const std::string escaped =
      "\"n\\u0008\\u000c\\u007f\\u0085\\u009f\\\"\\\\\xEF\xBF\xBD\xC3\xA4.wav\"";
  for (const char* command : {"analyse", "scan"}) {
    const ProcessResult result = Run({command, "--json", name});
    EXPECT_EQ(result.exit_status, 0) << command << result.err;
    EXPECT_TRUE(result.out.starts_with(std::string("{\"file\":") + escaped + ","))
        << command << ": " << result.out.substr(0, 80);
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1);
  }
}

}  // namespace
}  // namespace taperix::testing
