/*
 * Runs a job over many files on worker threads while the calling thread prints the reports in file
 * order. RunBatch picks the number of threads and supplies the printing, MapInOrder shares out the
 * files, and RunJob turns a job's exceptions into reports. One mutex guards the report slots and
 * both counters, and one condition variable wakes workers and writer alike. Printing and the exit
 * status stay on the calling thread and need no lock.
 */
#include "cli/batch_runner.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "cli/console.h"
#include "cli/progress_line.h"

namespace taperix::cli {
namespace {

// A job's report, or a report of what it threw: a worker thread must not end by an exception.
FileReport RunJob(const FileJob& job, std::string_view file, const FileProgress& progress) {
  std::string message;
  // bad_alloc must be caught before std::exception, its base class, or its own message would never
  // be used.
  try {
    return job(file, progress);
  } catch (const std::bad_alloc&) {
    message = "out of memory";
  } catch (const std::exception& error) {
    message = error.what();
  }
  FileReport report;
  report.exit_status = kExitFailure;
  report.shown = false;
  report.problems.push_back(std::string(file) + ": " + message);
  return report;
}

// Works on the files on `jobs` threads and hands each report to write in the order of files, as
// soon as it and all before it are done. Workers wait while 2 * jobs reports are ahead of the
// writer, so that finished reports, and so memory, stay bounded by the jobs.
template <typename Write>
void MapInOrder(std::span<const std::string> files, int jobs, const FileJob& job,
                ProgressLine& progress, Write write) {
  std::vector<std::optional<FileReport>> reports(files.size());
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next_file = 0;
  std::size_t next_written = 0;
  // With 3 jobs this is 6: files 0 to 5 may start at once, and file 6 waits until file 0 has been
  // written.
  const std::size_t ahead = 2 * static_cast<std::size_t>(jobs);

  const auto work = [&] {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock,
                     [&] { return next_file >= files.size() || next_file < next_written + ahead; });
        if (next_file >= files.size()) return;
        index = next_file++;
      }
      const std::string_view file = files[index];
      progress.Start(file);
      FileReport report =
          RunJob(job, file, [&progress, file](double share) { progress.Show(file, share); });
      {
        const std::lock_guard lock(mutex);
        reports[index] = std::move(report);
      }
      // Workers and writer wait on the same variable for different conditions, so waking just one
      // could pick a thread that cannot go on.
      changed.notify_all();
    }
  };

  // Declared after everything the workers refer to, so that the jthreads are joined before the
  // mutex and the slots are destroyed.
  std::vector<std::jthread> workers;
  for (int k = 0; k < jobs; ++k) workers.emplace_back(work);
  while (next_written < files.size()) {
    FileReport report;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return reports[next_written].has_value(); });
      report = std::move(*reports[next_written]);
      reports[next_written].reset();
    }
    // Writing happens without the lock, so slow output does not stop workers from storing reports.
    // The counter moves only afterwards, so a report being written still counts towards the bound.
    write(next_written, report);
    {
      const std::lock_guard lock(mutex);
      ++next_written;
    }
    changed.notify_all();
  }
}

}  // namespace

// Zero or less asks for one job per hardware thread; hardware_concurrency may return 0, hence the
// floor of 1. Asking for 8 jobs with 3 files gives 3.
int JobsFor(int requested, std::size_t files) {
  int jobs = requested;
  if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min<int>(jobs, static_cast<int>(files)));
}

int RunBatch(std::span<const std::string> files, const BatchOptions& options, const FileJob& job) {
  ProgressLine progress(options.progress_verb, isatty(STDERR_FILENO) != 0);
  int exit_status = kExitOk;
  bool first_block = true;
  MapInOrder(files, JobsFor(options.jobs, files.size()), job, progress,
             [&](std::size_t index, const FileReport& report) {
               progress.Clear();
               exit_status = std::max(exit_status, report.exit_status);
               if (report.shown) {
                 std::string heading;
                 if (options.headed) {
                   // Only shown reports clear first_block, so a skipped first file leaves no stray
                   // blank line at the top.
                   if (!first_block) heading += '\n';
                   heading += "==> " + files[index] + " <==\n";
                 }
                 WriteOut(heading + report.head);
                 // A body that cannot be read back costs only its own file: the error is printed,
                 // the status raised, and the batch goes on. The heading and head are already out
                 // by then.
                 try {
                   report.body.WriteTo(WriteOut);
                 } catch (const SpoolError& error) {
                   exit_status = kExitFailure;
                   PrintError(files[index] + ": " + error.what());
                 }
                 first_block = false;
               }
               for (const std::string& problem : report.problems) PrintError(problem);
             });
  progress.Clear();
  return exit_status;
}

}  // namespace taperix::cli
