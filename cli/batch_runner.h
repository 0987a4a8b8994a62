// Running one command over many files: an ordered parallel map. Each file is worked on by a job
// on one of up to N threads; its output is written whole and in the order the files were given,
// so the output is the same for any number of threads. The runner also writes the '==> FILE <=='
// headings, the messages after each file's output, a progress line, and folds the files' exit
// statuses into the command's.
#ifndef TAPERIX_CLI_BATCH_RUNNER_H_
#define TAPERIX_CLI_BATCH_RUNNER_H_

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"
#include "cli/output_spool.h"

namespace taperix::cli {

// What a job gives for one file.
struct FileReport {
  int exit_status = kExitOk;
  // false: the file gives only its messages, no heading and no output (it could not be read).
  bool shown = true;
  // The output: head, then body. The body may grow while the file is worked on; the head is for
  // what is known only at the end but comes first.
  std::string head;
  OutputSpool body;
  // Whole messages for standard error, written after the file's output.
  std::vector<std::string> problems;
};

// Called by a job now and then with the share of its file done, 0..1.
using FileProgress = std::function<void(double)>;

// Works on one file. Called on several threads at once: it may share only what it reads.
using FileJob = std::function<FileReport(std::string_view file, const FileProgress& progress)>;

struct BatchOptions {
  int jobs = 1;         // the most files worked on at once; 0: the number of cores
  bool headed = false;  // each shown file's output starts with '==> FILE <==', blank line between
  std::string_view progress_verb;  // "scanning": the progress line's word; empty: no line
};

// Runs job over files and writes what they give; returns the highest exit status of them. A job
// that throws gives a file that is not shown, with the exception's message and kExitFailure.
int RunBatch(std::span<const std::string> files, const BatchOptions& options, const FileJob& job);

// The number of jobs to run for a --jobs value (0: one per core), never more than files.
int JobsFor(int requested, std::size_t files);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_BATCH_RUNNER_H_
