/*
 * Runs a program in a forked child and collects its exit status and output. RunProcess prepares
 * all strings and the argument vector before the fork, and ExecChild then ties the standard
 * streams to files and replaces the child with the program. The parent waits, translates the
 * status and reads the files back while the temporary folder still exists.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/temp_dir.h"

namespace taperix::testing {
namespace {

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// In the child after fork: only async-signal-safe calls until exec.
[[noreturn]] void ExecChild(const char* program, char* const argv[], const char* cwd,
                            const char* in, const char* out, const char* err) {
  // Opened before chdir, so a relative stdin path counts from the parent's folder, whereas execv
  // looks up a relative program path from cwd.
  const int in_fd = open(in, O_RDONLY);
  const int out_fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err_fd = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in_fd < 0 || out_fd < 0 || err_fd < 0 || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 ||
      dup2(err_fd, 2) < 0 || chdir(cwd) != 0) {
    // _exit leaves alone the stream buffers and exit handlers that the child copied from the
    // parent.
    _exit(126);
  }
  execv(program, argv);
  _exit(127);
}

}  // namespace

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd,
                         const std::optional<std::filesystem::path>& stdin_file) {
  // With files rather than pipes, the child cannot block on a full pipe while the parent only
  // waits.
  const TempDir capture;
  const std::string out_file = (capture / "stdout").string();
  const std::string err_file = (capture / "stderr").string();
  const std::string in_file = stdin_file ? stdin_file->string() : std::string("/dev/null");
  const std::string program_name = program.string();
  const std::string cwd_name = cwd.string();

  std::vector<std::string> argv_strings = {program_name};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argv_strings, which must stay unchanged until the exec.
  for (std::string& arg : argv_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ExecChild(program_name.c_str(), argv.data(), cwd_name.c_str(), in_file.c_str(),
              out_file.c_str(), err_file.c_str());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // An interrupted wait is no failure and is simply repeated.
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  ProcessResult result;
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // A child killed by signal 11 gives 139.
    result.exit_status = 128 + WTERMSIG(status);
  }
  result.out = ReadWholeFile(out_file);
  result.err = ReadWholeFile(err_file);
  return result;
}

}  // namespace taperix::testing
