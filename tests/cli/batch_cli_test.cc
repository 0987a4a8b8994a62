// analyse and info over many files at once: any number of jobs gives the serial output, each
// file whole and in order, and the command's exit status is the worst of its files'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/tape_synth.h"
#include "tests/cli/cli_fixture.h"

namespace taperix::testing {
namespace {

class BatchCliTest : public CliTest {
 protected:
  // A dozen files: recordings of programs of different lengths (so that jobs end out of order),
  // a silent recording, a missing file, a cut header and a folder.
  std::vector<std::string> MixedFiles() {
    std::vector<std::string> files;
    for (int k = 0; k < 8; ++k) {
      // The fixture's leading bytes, a body of 4 to 84 steps, the end marker again.
      std::vector<std::uint8_t> bytes = MakeProgram({});
      bytes.resize(bytes.size() - 2);
      for (int i = 0; i < 4 + 40 * (k % 3); ++i) bytes.push_back(static_cast<std::uint8_t>(k + i));
      bytes.push_back(255);
      bytes.push_back(0);
      files.push_back(Record("p" + std::to_string(k) + ".wav", bytes));
    }
    synth::WriteFileBytes(dir_ / "silent.wav",
                          synth::MakeWaveFile(std::vector<std::uint8_t>(4000, 128)));
    dir_.Write("short.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16));
    std::filesystem::create_directory(dir_ / "folder.wav");
    files.insert(files.begin() + 2, "silent.wav");
    files.insert(files.begin() + 4, "missing.wav");
    files.insert(files.begin() + 6, "short.wav");
    files.push_back("folder.wav");
    return files;
  }

  ProcessResult RunOn(std::vector<std::string> args, const std::vector<std::string>& files) {
    args.insert(args.end(), files.begin(), files.end());
    return Run(args);
  }
};

TEST_F(BatchCliTest, ParallelJobsGiveTheSerialOutputExactly) {
  const std::vector<std::string> files = MixedFiles();
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"analyse"}, {"analyse", "--json"}, {"info"}}) {
    SCOPED_TRACE(command.back());
    std::vector<std::string> serial = command;
    serial.insert(serial.end(), {"--jobs", "1"});
    std::vector<std::string> parallel = command;
    parallel.insert(parallel.end(), {"--jobs", "3"});
    const ProcessResult one = RunOn(serial, files);
    const ProcessResult three = RunOn(parallel, files);
    EXPECT_EQ(three.out, one.out);
    EXPECT_EQ(three.err, one.err);
    EXPECT_EQ(three.exit_status, one.exit_status);
    // Every readable file shows, in the order given; the unreadable ones only on error.
    std::size_t at = 0;
    for (const std::string& file : files) {
      const std::size_t found = one.out.find(file, at);
      const bool shown = file.starts_with("p") || file == "silent.wav" ||
                         (command.front() == "info" && file == "short.wav");
      if (shown) {
        ASSERT_NE(found, std::string::npos) << file;
        at = found;
      } else {
        EXPECT_EQ(one.out.find(file), std::string::npos) << file;
        EXPECT_NE(one.err.find("taperix-cli: " + file + ": "), std::string::npos) << file;
      }
    }
  }
}

TEST_F(BatchCliTest, TheWorstFileDecidesTheExitStatus) {
  (void)MixedFiles();
  struct Case {
    std::vector<std::string> args;
    int exit_status;
  };
  for (const Case& c : std::vector<Case>{
           {{"analyse", "--jobs", "2", "p0.wav", "p1.wav", "p2.wav"}, 0},
           {{"analyse", "--jobs", "2", "p0.wav", "silent.wav", "p1.wav"}, 1},
           {{"analyse", "--jobs", "2", "silent.wav", "p0.wav", "missing.wav"}, 2},
           {{"analyse", "--jobs", "2", "p0.wav", "p1.wav", "short.wav"}, 2},
           {{"info", "--jobs", "2", "p0.wav", "silent.wav"}, 0},
           {{"info", "--jobs", "2", "p0.wav", "short.wav", "p1.wav"}, 2},
           {{"info", "--jobs", "2", "folder.wav", "p1.wav"}, 2},
       }) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(c.args).exit_status, c.exit_status);
  }
  EXPECT_EQ(Run({"info", "--jobs", "0", "p0.wav"}).exit_status, 2);
  EXPECT_EQ(Run({"analyse", "--jobs", "x", "p0.wav"}).exit_status, 2);
}

}  // namespace
}  // namespace taperix::testing
